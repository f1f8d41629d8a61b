#pragma once
// SQLite connections with the functions the stored SQL relies on (val, cdate, ucase) and a pinyin collation.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace Db {

inline const QString kMainConnection = QStringLiteral("main");

// Opens (or reopens) a named connection on an SQLite file. Read-only files are opened read-only.
QSqlDatabase open(const QString& connectionName, const QString& path, bool readOnly = false);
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
