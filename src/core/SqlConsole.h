#pragma once
// The maintenance console of design mode: one SQL statement typed by a maintainer, run on a connection in a
// transaction of its own, under an authorizer that keeps it from attaching files, loading extensions, handing
// the FTS3 module pointers, changing connection settings or ending the transaction it runs in, and under a
// time limit and a limit on the size of one value. What it changed is shown before it is committed.
#include <QSqlDatabase>
#include <QString>

#include <functional>

class SqlConsole {
public:
    enum class Result {
        Done,
        Empty,           // nothing to run
        NotOneStatement, // a second statement follows the first: nothing ran
        Refused,         // the authorizer refused part of it: rolled back
        Failed,          // it did not prepare or run: rolled back
        Stopped,         // it ran past the time limit and was stopped: rolled back
        TooBig,          // it made a value over kValueLimit bytes: rolled back
        RolledBack,      // the maintainer did not confirm its changes: rolled back
    };

    static constexpr int kTimeLimitMs = 10000;
    // The time limit of every run that names none (ms); kTimeLimitMs unless set.
    static void setTimeLimit(int ms);
    static int timeLimit();
    // No text or blob the statement makes may be longer (bytes): well above the largest picture a template
    // holds, far below what would exhaust memory.
    static constexpr int kValueLimit = 64 * 1024 * 1024;

    struct Options {
        int timeLimitMs = timeLimit();
        // Asked with the number of rows the statement changed, after it ran and before its transaction commits;
        // false rolls it back. Statements that write nothing are not asked about. Without it, changes commit.
        std::function<bool(qint64 changes)> confirm;
    };

    // Runs the trimmed text as one statement. Everything it changed is committed, or nothing is.
    static Result run(const QSqlDatabase& db, const QString& statement, QString* error = nullptr);
    static Result run(const QSqlDatabase& db, const QString& statement, const Options& options,
                      QString* error = nullptr);

    // While the login is on, the console is open to administrators only.
    static inline const QString kAdministrator = QStringLiteral("管理员");
    static bool permitted(bool loginOn, const QString& roleName);
};
