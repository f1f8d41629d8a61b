#include "core/Dictionaries.h"

#include "core/AppCore.h"
#include "core/Database.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool fail(const QSqlQuery& q, QString* error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

} // namespace

Dictionaries::Dictionaries() : m_useMain(true) {}

Dictionaries::Dictionaries(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase Dictionaries::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

QString Dictionaries::emptyValue()
{
    return QStringLiteral("<空>");
}

bool Dictionaries::parseTemplateNumber(const QString& text, int& id)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*\\+?[0-9]{1,9}\\s*$"));
    if (!whole.match(text).hasMatch())
        return false;
    id = text.trimmed().toInt();
    return true;
}

bool Dictionaries::names(int checkTypeId, QStringList& out, QString* error) const
{
    out.clear();
    QSqlQuery q(database());
    const QString sql = QStringLiteral("select distinct DMName from DMTable where CheckTypeID = ? and DMName not like "
                                       "'cfg%' order by DMName collate PINYIN");
    if (!Db::exec(q, sql, {checkTypeId}))
        return fail(q, error);
    while (q.next())
        out << q.value(0).toString();
    if (out.isEmpty() && checkTypeId != 0) {
        if (!Db::exec(q, sql, {0}))
            return fail(q, error);
        while (q.next())
            out << q.value(0).toString();
    }
    return true;
}

bool Dictionaries::nameExists(int checkTypeId, const QString& name, bool& exists, QString* error) const
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select count(*) from DMTable where CheckTypeID = ? and DMName = ?"),
                  {checkTypeId, name})
        || !q.next())
        return fail(q, error);
    exists = q.value(0).toInt() > 0;
    return true;
}

bool Dictionaries::addName(int checkTypeId, const QString& name, QString* error)
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"),
                  {checkTypeId, name, emptyValue()}))
        return fail(q, error);
    return true;
}

QString Dictionaries::rowsStatement(bool withCommon)
{
    return withCommon ? QStringLiteral("select ID, CheckTypeID, DMName, DMValue from DMTable where DMName = ? and "
                                       "(CheckTypeID = ? or CheckTypeID = 0) order by DMValue")
                      : QStringLiteral("select ID, CheckTypeID, DMName, DMValue from DMTable where DMName = ? and "
                                       "CheckTypeID = ? order by DMValue");
}

bool Dictionaries::rows(int checkTypeId, const QString& name, bool withCommon, QList<DictRow>& out,
                        QString* error) const
{
    out.clear();
    QSqlQuery q(database());
    if (!Db::exec(q, rowsStatement(withCommon), {name, checkTypeId}))
        return fail(q, error);
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return true;
}

bool Dictionaries::save(DictRow& row, QString* error)
{
    QSqlQuery q(database());
    if (row.id == 0) {
        if (!Db::exec(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"),
                      {row.checkTypeId, row.name, row.value}))
            return fail(q, error);
        row.id = q.lastInsertId().toInt();
        return true;
    }
    if (!Db::exec(q, QStringLiteral("update DMTable set CheckTypeID = ?, DMValue = ? where ID = ?"),
                  {row.checkTypeId, row.value, row.id}))
        return fail(q, error);
    return true;
}

bool Dictionaries::remove(int id, QString* error)
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("delete from DMTable where ID = ?"), {id}))
        return fail(q, error);
    return true;
}
