#include "support/ResourceWatch.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Resident and peak resident memory of the process, in bytes, from /proc/self/status.
qint64 statusValue(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Files the process holds open that are removed already: what SQLite and Qt make as temporary files.
qint64 openTempBytes()
{
    qint64 total = 0;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString& fd : fds) {
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        char target[4096];
        const ssize_t n = readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QString path = QString::fromLocal8Bit(target, int(n));
        if (!path.endsWith(QStringLiteral(" (deleted)")) || path.startsWith(QStringLiteral("/memfd:")))
            continue;
        struct stat st;
        if (stat(link.constData(), &st) == 0 && S_ISREG(st.st_mode))
            total += qint64(st.st_size);
    }
    return total;
}

} // namespace

ResourceWatch::ResourceWatch()
{
    // Start the peak afresh from what the process holds now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    m_startRss = statusValue("VmRSS");
    m_rssPeak = m_startRss;
    m_thread = std::thread([this] {
        while (m_running) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

ResourceWatch::~ResourceWatch()
{
    stop();
}

void ResourceWatch::sample()
{
    const qint64 rss = std::max(statusValue("VmRSS"), statusValue("VmHWM"));
    if (rss > m_rssPeak)
        m_rssPeak = rss;
    const qint64 temp = openTempBytes();
    if (temp > m_tempPeak)
        m_tempPeak = temp;
}

void ResourceWatch::stop()
{
    if (!m_running.exchange(false))
        return;
    m_thread.join();
    sample();
}

qint64 ResourceWatch::memoryGrowth() const
{
    return m_rssPeak - m_startRss;
}
