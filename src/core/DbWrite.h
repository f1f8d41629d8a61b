#pragma once
// Statements and transactions that throw DbError with the engine's code, so a caller can tell a lock held by
// another program from other faults.
#include "core/Errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

DbError dbErrorOf(const QSqlError& e);
// Runs sql with its values on q; throws when it fails.
void runOrThrow(QSqlQuery& q, const QString& sql, const QVariantList& values = {});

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
