#pragma once
// SQLite connections with the functions the stored SQL relies on (val, cdate, ucase) and a pinyin collation.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct sqlite3;

namespace Db {

inline const QString kMainConnection = QStringLiteral("main");

// Opens (or reopens) a named connection on an SQLite file. Read-only files are opened read-only. The
// connection is hardened (see harden); one that cannot be is closed again.
QSqlDatabase open(const QString& connectionName, const QString& path, bool readOnly = false);
// What open does to a connection once the file is open: hardening, lock waits, functions, cache. False (and
// the connection closed) when it cannot be hardened.
bool setUpOpened(QSqlDatabase& db);
// Settings for a file that may come from anyone: defensive mode, no FTS3 tokenizer pointers, no
// extensions, functions with side effects refused in schema code. False when one cannot be set.
bool harden(sqlite3* handle);
// The sqlite3 handle behind an open connection, or nothing.
sqlite3* handleOf(const QSqlDatabase& db);

// Interrupts every statement of the connection that runs longer than the limit, while it lives; such a
// statement fails and expired() turns true. restart() starts the count again for the next statement. The
// clock is read every `steps` virtual-machine steps; fewer steps stop sooner a statement whose steps are large.
class StatementTimer {
public:
    StatementTimer(const QSqlDatabase& db, int limitMs, int steps = 1000);
    ~StatementTimer();
    StatementTimer(const StatementTimer&) = delete;
    StatementTimer& operator=(const StatementTimer&) = delete;
    void restart();
    bool expired() const { return m_expired; }
    int limitMs() const { return m_limitMs; }

private:
    static int check(void* self);
    sqlite3* m_handle;
    int m_limitMs;
    qint64 m_deadline = 0;
    bool m_expired = false;
};
// The engine's code (extended codes included) says another program holds the lock.
bool isLockCode(int code);
// A statement waits at most this long (ms) for a lock another program holds, then fails.
void setBusyLimit(int ms);
int busyLimit();
// Runs once in a statement that has waited longer than a moment, so the window can show that it waits.
void setBusyNotice(std::function<void()> notice);
// Closes and forgets a named connection.
void close(const QString& connectionName);
// Registers val, cdate, ucase, moneyval, moneysum and the PINYIN collation on an open connection.
bool registerFunctions(QSqlDatabase& db);

// [name], for identifiers; names holding a closing bracket are refused (empty result).
QString quoteIdent(const QString& name);
bool tableExists(const QSqlDatabase& db, const QString& table);
// The table's real column names, from PRAGMA table_info.
QStringList columns(const QSqlDatabase& db, const QString& table);
bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column);
// The table and column names as the database spells them; empty when there is none.
QString realTableName(const QSqlDatabase& db, const QString& table);
QString realColumnName(const QSqlDatabase& db, const QString& table, const QString& column);

// Prepares and runs a statement with positional values; false on error (the query keeps the error). A null
// QString is bound as an empty text: an empty box or cell is stored as "", never as NULL. NULL is bound by a
// null variant (QVariant(), or QVariant(QMetaType(QMetaType::QString))).
bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
// A value as it is bound: a null QString becomes "", anything else stays.
QVariant bound(const QVariant& value);

// The pieces behind the SQL functions, for use in C++ as well.
double jetVal(const QString& text);
QString jetCDate(const QString& text);

} // namespace Db
