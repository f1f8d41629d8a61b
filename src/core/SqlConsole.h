#pragma once
// The maintenance console of design mode: one SQL statement typed by a maintainer, run on a connection in a
// transaction of its own, under an authorizer that keeps it from attaching files, loading extensions or
// ending the transaction it runs in.
#include <QSqlDatabase>
#include <QString>

class SqlConsole {
public:
    enum class Result {
        Done,
        Empty,           // nothing to run
        NotOneStatement, // a second statement follows the first: nothing ran
        Refused,         // the authorizer refused part of it: rolled back
        Failed,          // it did not prepare or run: rolled back
    };

    // Runs the trimmed text as one statement. Everything it changed is committed, or nothing is.
    static Result run(const QSqlDatabase& db, const QString& statement, QString* error = nullptr);

    // While the login is on, the console is open to administrators only.
    static inline const QString kAdministrator = QStringLiteral("管理员");
    static bool permitted(bool loginOn, const QString& roleName);
};
