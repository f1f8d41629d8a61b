#include "core/DbWrite.h"

#include "core/Database.h"

#include <sqlite3.h>

DbError dbErrorOf(const QSqlError& e)
{
    return DbError(e.text(), e.nativeErrorCode().toInt());
}

QString knownFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL: return QStringLiteral("磁盘已满");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("数据库正被另一程序使用");
    default: return QString();
    }
}

QString failureReason(const DbError& e)
{
    const QString known = knownFailure(e.code());
    return known.isEmpty() ? e.message() : known;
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

BatchedWrites::BatchedWrites(QSqlDatabase db, int rowsPerCommit)
    : m_db(std::move(db)), m_rowsPerCommit(std::max(1, rowsPerCommit))
{
}

void BatchedWrites::beginRow()
{
    if (!m_tx)
        m_tx.emplace(m_db);
}

void BatchedWrites::rowWritten()
{
    ++m_pending;
    if (m_pending >= m_rowsPerCommit)
        commit();
}

void BatchedWrites::commit()
{
    if (!m_tx)
        return;
    m_tx->commit();
    m_tx.reset();
    m_committed += m_pending;
    m_pending = 0;
}

bool BatchedWrites::commitWhatIsWritten()
{
    try {
        commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}
