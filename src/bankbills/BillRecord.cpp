/*
 * Decides whether a bill may be saved and writes its row. BillState holds the id and two marks
 * that decide what a save click does; BillStore then updates the row of that id or inserts a new
 * one, and the id it answers is what stored() takes to bring the state back in step. The two
 * classes do not call each other, so the caller has to pass the id between them.
 */
#include "bankbills/BillRecord.h"

#include "core/DbWrite.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>


QString BillTexts::dateFixQuestion(const QString& today)
{
    return QStringLiteral("票据的日期与当前日期不符！\r修正为当前日期吗？(修正后日期：") + today + QStringLiteral(")");
}

QString BillTexts::saveFailure(const QString& driverText, int code)
{
    // A code that knownFailure cannot explain gives an empty text, and only then is the driver's
    // own text shown.
    QString why = knownFailure(code);
    if (why.isEmpty())
        why = QStringLiteral("错误=") + driverText;
    return QStringLiteral("票据未保存：") + why;
}

BillState::SaveClick BillState::saveClick() const
{
    // History is tested first because reopened() marks a history bill as saved too; the other
    // order would tell the user that nothing changed instead of asking for a copy. Editing clears
    // only the saved mark, so an edited history bill is still refused.
    if (fromHistory)
        return SaveClick::RefuseHistory;
    if (saved)
        return SaveClick::RefuseUnchanged;
    return SaveClick::Save;
}

QString BillState::refusal(SaveClick click)
{
    switch (click) {
    case SaveClick::RefuseHistory:
        return BillTexts::kHistoryRefused;
    case SaveClick::RefuseUnchanged:
        return BillTexts::kUnchanged;
    case SaveClick::Save:
        break;
    }
    return QString();
}

void BillState::newBill()
{
    checkId = -1;
    saved = false;
    fromHistory = false;
}

bool BillState::copy()
{
    if (checkId == -1)
        return false;
    fromHistory = false;
    // Without its id the bill is inserted as a new row at the next write, and the row it was
    // copied from stays as it is.
    checkId = -1;
    saved = false;
    return true;
}

bool BillState::isHistoryStatus(const QString& status)
{
    return !status.isEmpty() && status != BillTexts::kUnused;
}

void BillState::reopened(int id, const QString& status)
{
    checkId = id;
    // A row with status "未用" or none keeps its id but opens as unsaved, so it can be saved at once
    // and the write updates that same row. With "已用" both marks are set and saving is refused.
    fromHistory = isHistoryStatus(status);
    saved = fromHistory;
}

void BillState::stored(int id)
{
    checkId = id;
    fromHistory = false;
    saved = true;
}

BillStore::BillStore(const QString& table) : m_table(table) {}

BillStore::BillStore(const QString& table, const QSqlDatabase& db) : m_table(table), m_db(db), m_useMain(false) {}

QSqlDatabase BillStore::database() const
{
    // The main connection is asked for at each call and not held; m_db stays a default connection
    // object in that case.
    return m_useMain ? AppCore::instance().database() : m_db;
}


std::optional<QSqlRecord> BillStore::read(int id)
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select * from ") + Db::quoteIdent(m_table) + QStringLiteral(" where [流水号] = ?"),
                  {id}))
        throw dbErrorOf(q.lastError());
    if (!q.next())
        return std::nullopt;
    return q.record();
}

BillStore::Written BillStore::write(int id, const std::vector<BillColumn>& columns)
{
    const QString table = Db::quoteIdent(m_table);
    QSqlDatabase db = database();
    QSqlQuery q(db);
    bool exists = false;
    // A new bill has id -1 and goes straight to the insert. An id whose row is gone is inserted as
    // well and comes back with a different id, so callers must take the id from the result.
    if (id > 0) {
        if (!Db::exec(q, QStringLiteral("select 1 from ") + table + QStringLiteral(" where [流水号] = ?"), {id}))
            throw dbErrorOf(q.lastError());
        exists = q.next();
        // Ends the select before the same query object is used for the write.
        q.finish();
    }
    QStringList names;
    QVariantList values;
    for (const BillColumn& c : columns) {
        names << Db::quoteIdent(c.name);
        values << c.value;
    }
    Written w;
    if (exists) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // The id is bound last because its placeholder stands in the where clause, after those of
        // the columns.
        values << id;
        // Without columns there is nothing to set, and "update ... set where" would be a syntax
        // error; the row's id is still answered.
        if (!sets.isEmpty()
            && !Db::exec(q, QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" where [流水号] = ?"),
                         values))
            throw dbErrorOf(q.lastError());
        w.id = id;
        return w;
    }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
                            : QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                                  + QStringLiteral(") values (") + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                                  + QStringLiteral(")");
    if (!Db::exec(q, sql, values))
        throw dbErrorOf(q.lastError());
    w.id = q.lastInsertId().toInt();
    w.inserted = true;
    return w;
}
