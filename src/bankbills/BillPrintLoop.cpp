#include "bankbills/BillPrintLoop.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"

#include <QSqlError>
#include <QSqlQuery>

QList<BillPrintItem> BillPrintLoop::printableItems(const QString& kind, const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!Db::exec(q,
                  QStringLiteral("select CtlName, CtlType from NameDict where CheckTypeName = ? and PrintItem = 1 "
                                 "order by ShowOrd"),
                  {kind}))
        throw DbError(q.lastError().text());
    QList<BillPrintItem> items;
    while (q.next()) {
        BillPrintItem item;
        item.name = q.value(0).toString();
        item.type = upperAscii(q.value(1).toString());
        if (item.type.isEmpty())
            item.type = QStringLiteral("TEXT");
        items << item;
    }
    return items;
}

QList<BillPrintItem> BillPrintLoop::printableItems(const QString& kind)
{
    return printableItems(kind, AppCore::instance().database());
}

QString BillPrintLoop::textValue(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\n'), kLineSeparator);
    v.remove(QLatin1Char('\r'));
    return v;
}

int BillPrintLoop::run(const QList<BillPrintItem>& items, const ValueOf& valueOf, const PrintOne& print,
                       const Skip& skip)
{
    int handed = 0;
    for (const BillPrintItem& item : items) {
        if (skip && skip(item))
            continue;
        if (item.type == QLatin1String("TEXT")) {
            print(item.name, textValue(valueOf(item.name)), kLineSeparator);
            ++handed;
        } else if (item.type == QLatin1String("CHECKBOX")) {
            print(item.name, valueOf(item.name), QString());
            ++handed;
        }
    }
    return handed;
}
