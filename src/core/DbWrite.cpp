/*
 * Runs write statements and transactions on SQLite and turns their failures into DbError. Single
 * statements go through QSqlQuery, while RowStatement drives the engine's own prepared statement
 * for many rows. BatchedWrites holds at most one WriteTransaction: the caller calls beginRow, runs
 * the row's statements, then calls rowWritten, and ends with commit. Rows not committed by then
 * are rolled back when the object goes.
 */
#include "core/DbWrite.h"

#include "core/Database.h"

#include <sqlite3.h>

DbError dbErrorOf(const QSqlError& e)
{
    // The native code arrives as text; one that is not a number becomes 0.
    return DbError(e.text(), e.nativeErrorCode().toInt());
}

QString knownFailure(int code)
{
    // The low byte is the primary code, so extended codes find their text too.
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

RowStatement::RowStatement(const QSqlDatabase& db, const QString& sql) : m_handle(Db::handleOf(db))
{
    if (!m_handle)
        throw DbError(QStringLiteral("数据库未打开"));
    // The length is given in bytes, two for each QChar.
    const int code = sqlite3_prepare16_v2(m_handle, sql.utf16(), int(sql.size() * sizeof(QChar)), &m_statement,
                                          nullptr);
    if (code != SQLITE_OK)
        fail(QStringLiteral("Unable to execute statement"), code);
    // One slot per parameter, sized once: the slots must not move while the engine points into
    // them.
    m_values.resize(sqlite3_bind_parameter_count(m_statement));
}

RowStatement::~RowStatement()
{
    sqlite3_finalize(m_statement);
}

void RowStatement::fail(const QString& what, int code, QString words)
{
    if (words.isEmpty())
        words = QString::fromUtf8(sqlite3_errmsg(m_handle));
    throw dbErrorOf(QSqlError(what, words, QSqlError::ConnectionError, QString::number(code)));
}

void RowStatement::bind(int parameter, const QVariant& value)
{
    if (parameter < 1 || parameter > m_values.size())
        fail(QStringLiteral("Parameter count mismatch"), SQLITE_RANGE);
    // The engine gets pointers into this copy (SQLITE_STATIC), so it must stay unchanged until run
    // has cleared the bindings.
    QVariant& kept = m_values[parameter - 1];
    kept = value;
    int code = SQLITE_OK;
    const auto nullText = [&kept] {
        return (kept.typeId() == QMetaType::QString && static_cast<const QString*>(kept.constData())->isNull())
               || (kept.typeId() == QMetaType::QByteArray
                   && static_cast<const QByteArray*>(kept.constData())->isNull());
    };
    // A null text is bound as NULL here, whereas Db::exec binds it as an empty text.
    if (kept.isNull() || nullText()) {
        code = sqlite3_bind_null(m_statement, parameter);
    } else {
        switch (kept.typeId()) {
        case QMetaType::QByteArray: {
            const auto* bytes = static_cast<const QByteArray*>(kept.constData());
            code = sqlite3_bind_blob(m_statement, parameter, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool: code = sqlite3_bind_int(m_statement, parameter, kept.toInt()); break;
        case QMetaType::Double: code = sqlite3_bind_double(m_statement, parameter, kept.toDouble()); break;
        // An unsigned value above 2147483647 does not fit a 32-bit int, so it is bound with 64
        // bits.
        case QMetaType::UInt:
        case QMetaType::LongLong: code = sqlite3_bind_int64(m_statement, parameter, kept.toLongLong()); break;
        case QMetaType::QString: {
            const auto* text = static_cast<const QString*>(kept.constData());
            code = sqlite3_bind_text16(m_statement, parameter, text->utf16(), int(text->size() * sizeof(QChar)),
                                       SQLITE_STATIC);
            break;
        }
        default: {
            // The converted text replaces the value in its slot, because a temporary would be gone
            // before the statement runs.
            kept = kept.toString();
            const auto* text = static_cast<const QString*>(kept.constData());
            code = sqlite3_bind_text16(m_statement, parameter, text->utf16(), int(text->size() * sizeof(QChar)),
                                       SQLITE_STATIC);
            break;
        }
        }
    }
    if (code != SQLITE_OK)
        fail(QStringLiteral("Unable to bind parameters"), code);
}

void RowStatement::run()
{
    const int code = sqlite3_step(m_statement);
    const bool done = code == SQLITE_DONE || code == SQLITE_ROW;
    // The message is copied before the calls below can change it.
    const QString words = done ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(m_statement);
    // The bindings go before the values they point to are cleared.
    sqlite3_clear_bindings(m_statement);
    for (QVariant& v : m_values)
        v.clear();
    if (!done)
        fail(QStringLiteral("Unable to fetch row"), code, words);
}

// When BEGIN fails the constructor throws, so the destructor does not run and no ROLLBACK is sent.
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
    // Set only after COMMIT succeeded, so a failed one still ends in a rollback.
    m_done = true;
}

// A rowsPerCommit of 0 or less counts as 1.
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
    // If this throws, the transaction and the pending count stay as they were, and committed()
    // does not count those rows. With 1200 rows at 500 per commit, rowWritten commits twice and
    // the last 200 wait for the caller's commit.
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
