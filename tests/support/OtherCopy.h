#pragma once
// A second program on the test's database file that writes under the write lock (tests/core/child/WriteLock.cpp):
// it holds the lock until released, or takes it again and again while it runs.
#include <QProcess>
#include <QString>

class OtherCopy {
public:
    enum class Mode { Hold, Repeat };
    // Starts the copy on the database file and returns once it holds the lock; false when it could not.
    bool start(const QString& database, Mode mode);
    // Lets the lock go and waits for the copy to end; true when it ended well.
    bool release();
    ~OtherCopy();

private:
    QProcess m_process;
};

// True when another program could take the write lock of the database file at once, as nothing holds it.
bool writeLockIsFree(const QString& database);

// The lock wait (Db::busyLimit) set for a test while it lives, and put back after it.
class BusyLimitFor {
public:
    explicit BusyLimitFor(int ms);
    ~BusyLimitFor();
    BusyLimitFor(const BusyLimitFor&) = delete;
    BusyLimitFor& operator=(const BusyLimitFor&) = delete;

private:
    int m_before;
};
