/*
 * Replaces files so that the path holds the old content or the new, not a part of it. An object
 * goes through open(), write() as often as needed and one commit(); a failure before the rename
 * ends in fail(), which keeps the reason and drops the temporary file. The static write() and
 * copy() drive that sequence, while settle() and rename() sync and replace files that were written
 * by other means.
 */
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WholeFile::WholeFile(const QString& path) : m_path(path), m_file(path) {}

WholeFile::~WholeFile()
{
    cancel();
}

QString WholeFile::reasonOf(int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return kDiskFull;
    // Zero means that no system call failed but the size is wrong, as when 100 bytes were written
    // and the file holds 60.
    if (errorNumber == 0)
        return QStringLiteral("文件没有写完整");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool WholeFile::fail(const QString& reason)
{
    // Only the first reason is kept, so a follow-on error cannot hide the cause.
    if (!m_failed) {
        m_failed = true;
        m_error = reason;
    }
    cancel();
    return false;
}

bool WholeFile::failFromDevice(int savedErrno)
{
    // Qt words a failed write with the system's text for the error number; a full disk is named as such.
    const QString text = m_file.errorString();
    // Both the saved number and Qt's text are compared, since errno may have changed before the
    // caller could read it.
    for (const int code : {ENOSPC, EDQUOT})
        if (savedErrno == code || text == QString::fromLocal8Bit(std::strerror(code)))
            return fail(kDiskFull);
    return fail(text.isEmpty() ? reasonOf(savedErrno) : text);
}

bool WholeFile::open()
{
    if (m_failed)
        return false;
    // Cleared so that a number left by an earlier call is not taken for the cause of this failure.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        return failFromDevice(errno);
    return true;
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (m_failed || !m_file.isOpen())
        return m_failed ? false : fail(QStringLiteral("文件没有打开"));
    errno = 0;
    const qint64 n = m_file.write(bytes.data(), bytes.size());
    if (n != bytes.size() || m_file.error() != QFileDevice::NoError)
        return failFromDevice(errno);
    m_written += n;
    return true;
}

bool WholeFile::commit()
{
    if (m_failed || !m_file.isOpen())
        return m_failed ? false : fail(QStringLiteral("文件没有打开"));
    // The buffer reaches the disk here: a failed flush must stop the rename that commit() would do regardless.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return failFromDevice(errno);
    // EINVAL and EROFS say that this kind of file cannot be synced, not that data was lost, so
    // they do not fail the write.
    const int fd = m_file.handle();
    // A file system that allocates late (ext4, NFS, quotas) tells the full disk only here.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(reasonOf(errno));
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || qint64(st.st_size) != m_written))
        return fail(reasonOf(0));
    if (!m_file.commit())
        return failFromDevice(errno);
    // Set only once the rename is done: from here cancel(), and with it the destructor, does
    // nothing.
    m_done = true;
    // The file in its place is the one written (cheap: its size).
    if (QFileInfo(m_path).size() != m_written) {
        m_failed = true;
        m_error = reasonOf(0);
        return false;
    }
    return true;
}

void WholeFile::cancel()
{
    if (m_done)
        return;
    // Set at once, so the destructor does not cancel a second time after fail() has done so.
    m_done = true;
    if (m_file.isOpen()) {
        // A cancelled commit removes the temporary file and leaves the old one as it is.
        m_file.cancelWriting();
        m_file.commit();
    }
}

bool WholeFile::write(const QString& path, QByteArrayView bytes, QString* error)
{
    WholeFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.error();
    return ok;
}

bool WholeFile::copy(const QString& source, const QString& destination, QString* error)
{
    const auto failed = [error](const QString& file, const QString& why) {
        if (error)
            *error = file + QStringLiteral(": ") + why;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(source, in.errorString());
    WholeFile out(destination);
    if (!out.open())
        return failed(destination, out.error());
    char buffer[64 * 1024];
    // A source of 150,000 bytes arrives as 65,536, 65,536 and 18,928 bytes, then 0 ends the loop.
    // Leaving early destroys out uncommitted, which keeps the old destination.
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return failed(source, in.errorString());
        if (n == 0)
            break;
        if (!out.write(QByteArrayView(buffer, n)))
            return failed(destination, out.error());
    }
    if (!out.commit())
        return failed(destination, out.error());
    return true;
}

bool WholeFile::settle(const QString& path, QString* error)
{
    // fsync() acts on the file, not on what this descriptor wrote, so opening it read-only is
    // enough to push out another writer's data.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    // Saved before close(), which may change errno.
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok && error)
        *error = reasonOf(code);
    return ok;
}

bool WholeFile::rename(const QString& from, const QString& to, QString* error)
{
    // rename() replaces an existing target in one step, but fails when the two names lie on
    // different file systems.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = reasonOf(errno);
    return false;
}
