#pragma once
// Statements and transactions that throw DbError with the engine's code, so a caller can tell a lock held by
// another program from other faults.
#include "core/Errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <optional>

DbError dbErrorOf(const QSqlError& e);
// What the user is told for an engine code that has a cause of its own ("磁盘已满", "数据库正被另一程序使用");
// empty for any other code.
QString knownFailure(int code);
// The cause of a failed write as the user is told it: the known cause, or the engine's words.
QString failureReason(const DbError& e);
// Runs sql with its values on q; throws when it fails.
void runOrThrow(QSqlQuery& q, const QString& sql, const QVariantList& values = {});

struct sqlite3;
struct sqlite3_stmt;

// One statement run for each of many rows through the engine itself: for thousands of rows Qt's binding costs
// more than the writing. Values bind as QSqlQuery binds them (a null text or bytes as NULL, other types as
// their text), and failures are reported with the words and codes QSqlQuery gives. Throws DbError.
class RowStatement {
public:
    RowStatement(const QSqlDatabase& db, const QString& sql);
    ~RowStatement();
    RowStatement(const RowStatement&) = delete;
    RowStatement& operator=(const RowStatement&) = delete;
    // The value of the 1-based parameter for the next run.
    void bind(int parameter, const QVariant& value);
    // Runs the statement once with the values bound, then forgets them.
    void run();

private:
    [[noreturn]] void fail(const QString& what, int code, QString words = QString());
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    // The bound values, kept while the engine points into them.
    QVariantList m_values;
};

// Takes the write lock first, as a save does: BEGIN IMMEDIATE waits on the busy handler, while a deferred
// transaction that has read fails at once when another program writes. Rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

// An import's rows, written in transactions of rowsPerCommit rows that each take the write lock first; a row
// counts as imported once its transaction is committed. A transaction opens with the first row after a commit,
// so between a commit and the next row the lock is free. Throws DbError; what is not committed is rolled back.
class BatchedWrites {
public:
    static constexpr int kRowsPerCommit = 500;
    explicit BatchedWrites(QSqlDatabase db, int rowsPerCommit = kRowsPerCommit);
    // Before a row's statements (reads included): opens a transaction unless one is open.
    void beginRow();
    // After a row was written: commits when the transaction holds rowsPerCommit rows.
    void rowWritten();
    // Commits the open transaction, if any: at the end, and before anything waits for the user.
    void commit();
    // After a failed statement: commits the rows the open transaction holds (each whole, as the failed statement
    // is undone) when the engine still can; false when they are lost.
    bool commitWhatIsWritten();
    int committed() const { return m_committed; }

private:
    QSqlDatabase m_db;
    int m_rowsPerCommit;
    int m_pending = 0;
    int m_committed = 0;
    std::optional<WriteTransaction> m_tx;
};
