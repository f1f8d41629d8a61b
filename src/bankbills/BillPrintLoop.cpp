/*
 * Turns the dictionary rows of a bill kind into print items and drives the print engine over them.
 * The first two printableItems overloads differ only in the connection they read from, and both
 * end in the third, which filters the rows; run then walks that list and reaches the form and the
 * engine only through the caller's callbacks. Nothing is kept between calls.
 */
#include "bankbills/BillPrintLoop.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"

#include <QSqlError>
#include <QSqlQuery>

QList<BillPrintItem> BillPrintLoop::printableItems(const QString& kind, const QSqlDatabase& db)
{
    return printableItems(TemplateRepository(db, QString()).dictItems(kind));
}

QList<BillPrintItem> BillPrintLoop::printableItems(const QString& kind)
{
    return printableItems(TemplateRepository().dictItems(kind));
}

QList<BillPrintItem> BillPrintLoop::printableItems(const QList<DictItem>& dict)
{
    QList<BillPrintItem> items;
    for (const DictItem& d : dict) {
        if (d.isPrinted())
            items << BillPrintItem{d.ctlName, d.type()};
    }
    return items;
}

QString BillPrintLoop::textValue(const QString& value)
{
    QString v = value;
    // "A\r\nB" becomes "A##B"; a carriage return standing alone vanishes without leaving a
    // separator.
    v.replace(QLatin1Char('\n'), kLineSeparator);
    v.remove(QLatin1Char('\r'));
    return v;
}

int BillPrintLoop::run(const QList<BillPrintItem>& items, const ValueOf& valueOf, const PrintOne& print,
                       const Skip& skip)
{
    int handed = 0;
    for (const BillPrintItem& item : items) {
        // An empty skip lets all items through, while valueOf and print are called untested and
        // must be set.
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
