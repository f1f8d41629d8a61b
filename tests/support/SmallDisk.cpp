#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : m_folder(QDir::cleanPath(folder))
{
    QDir().mkpath(m_folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("no small file system can be mounted here (tmpfs over ") + m_folder
                + QStringLiteral("): ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

qint64 SmallDisk::bytesFree() const
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

qint64 SmallDisk::fillUpTo(qint64 left)
{
    // Unbuffered writes of one page each, so the file system's count is exact at every step.
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + kFiller);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return bytesFree();
    const QByteArray page(4096, 'f');
    while (bytesFree() >= left + page.size())
        if (::write(fd, page.constData(), size_t(page.size())) != page.size())
            break;
    ::close(fd);
    return bytesFree();
}

void SmallDisk::empty()
{
    QFile::remove(m_folder + QLatin1Char('/') + kFiller);
}
