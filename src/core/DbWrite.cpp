#include "core/DbWrite.h"

#include "core/Database.h"

DbError dbErrorOf(const QSqlError& e)
{
    return DbError(e.text(), e.nativeErrorCode().toInt());
}

void runOrThrow(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!Db::exec(q, sql, values))
        throw dbErrorOf(q.lastError());
}

WriteTransaction::WriteTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw dbErrorOf(q.lastError());
}

WriteTransaction::~WriteTransaction()
{
    if (!m_done)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

void WriteTransaction::commit()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT")))
        throw dbErrorOf(q.lastError());
    m_done = true;
}
