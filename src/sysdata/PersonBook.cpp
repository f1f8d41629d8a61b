#include "sysdata/PersonBook.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "sysdata/PersonSearch.h"

#include <QSqlError>
#include <QSqlQuery>

const QString PersonBook::kTownPrompt = QStringLiteral("请直接输入");

void PersonBook::setDefaultDrawer(QSqlDatabase db, int id)
{
    if (!db.transaction())
        throw DbError(db.lastError().text());
    auto fail = [&db](const QSqlQuery& q) {
        const QString error = q.lastError().text();
        db.rollback();
        throw DbError(error);
    };
    QSqlQuery clear(db);
    if (!Db::exec(clear, QStringLiteral("update [CKPersonalInfoTable] set [分组] = '' where [分组] = ?"),
                  {PersonSearch::kDefaultDrawerGroup}))
        fail(clear);
    QSqlQuery set(db);
    if (!Db::exec(set,
                  QStringLiteral("update [CKPersonalInfoTable] set [分组] = ?, [单位类型] = ? where [ID] = ?"),
                  {PersonSearch::kDefaultDrawerGroup, QStringLiteral("我方单位"), id}))
        fail(set);
    // A party deleted meanwhile would leave no default drawer at all.
    if (set.numRowsAffected() != 1) {
        db.rollback();
        throw DbError(QStringLiteral("找不到要设置的单位资料(ID=%1)").arg(id));
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw DbError(error);
    }
}

int PersonBook::deleteParties(QSqlDatabase db, const QString& kind)
{
    const QString k = trimText(kind);
    QSqlQuery q(db);
    const bool ok = k.isEmpty()
                        ? Db::exec(q, QStringLiteral("delete from [CKPersonalInfoTable]"))
                        : Db::exec(q, QStringLiteral("delete from [CKPersonalInfoTable] where [单位类型] = ?"), {k});
    if (!ok)
        throw DbError(q.lastError().text());
    return q.numRowsAffected();
}

void PersonBook::townBeforeAddress(QString& town, QString& address)
{
    if (town == kTownPrompt)
        town.clear();
    if (!town.isEmpty() && !address.contains(town))
        address = town + address;
}
