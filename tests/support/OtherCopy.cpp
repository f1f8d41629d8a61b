#include "support/OtherCopy.h"

#include "support/ResourceWatch.h"

#include "core/Database.h"

#include <QFile>

#include <sqlite3.h>

bool OtherCopy::start(const QString& database, Mode mode)
{
    m_process.start(QStringLiteral(SLIPWRIGHT_TEST_WRITE_LOCK),
                    {database, mode == Mode::Hold ? QStringLiteral("hold") : QStringLiteral("repeat")});
    if (!m_process.waitForStarted(int(ResourceWatch::kHangGuardMs)))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(int(ResourceWatch::kHangGuardMs)))
            return false;
    }
    return m_process.readLine().trimmed() == "locked";
}

bool OtherCopy::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.write("go\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(int(ResourceWatch::kHangGuardMs)))
        return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

OtherCopy::~OtherCopy()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

BusyLimitFor::BusyLimitFor(int ms) : m_before(Db::busyLimit())
{
    Db::setBusyLimit(ms);
}

BusyLimitFor::~BusyLimitFor()
{
    Db::setBusyLimit(m_before);
}

bool writeLockIsFree(const QString& database)
{
    sqlite3* db = nullptr;
    bool free = sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return free;
}
