#include "platform/PdfOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace PdfOutput {

QString partTemplate(const QString& chosenFile)
{
    const QFileInfo chosen(chosenFile);
    return chosen.absolutePath() + QStringLiteral("/.") + chosen.fileName() + QStringLiteral(".XXXXXX");
}

namespace {

// A part that a running job holds is locked by it; the lock goes with the process.
bool heldByAJob(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool emptyOrPdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(5);
    return head.isEmpty() || head == "%PDF-";
}

} // namespace

int removeStaleParts(const QString& folder, const QString& chosenName)
{
    const QString name = chosenName.isEmpty() ? QStringLiteral(".+\\.[Pp][Dd][Ff]")
                                              : QRegularExpression::escape(chosenName);
    const QRegularExpression pattern(QStringLiteral("^\\.") + name + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink() || !pattern.match(f.fileName()).hasMatch() || !emptyOrPdf(f.filePath()))
            continue;
        if (heldByAJob(QFile::encodeName(f.filePath())))
            continue;
        if (QFile::remove(f.filePath()))
            ++removed;
    }
    return removed;
}

QString wholePdfProblem(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const qint64 size = f.size();
    if (size < 32 || f.read(5) != "%PDF-")
        return QStringLiteral("no PDF header");
    const qint64 tailSize = qMin<qint64>(size, 1024);
    f.seek(size - tailSize);
    const QByteArray tail = f.read(tailSize);
    if (!tail.trimmed().endsWith("%%EOF"))
        return QStringLiteral("no end of file mark");
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return QStringLiteral("no startxref");
    bool ok = false;
    const qint64 xref = tail.mid(at + 9, tail.indexOf("%%EOF", at) - at - 9).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= size)
        return QStringLiteral("startxref out of the file");
    f.seek(xref);
    const QByteArray table = f.read(4);
    // A classic table starts "xref"; a cross-reference stream is an object "N 0 obj".
    if (table != "xref" && !(table.size() == 4 && std::isdigit(uchar(table[0]))))
        return QStringLiteral("startxref does not point at the cross-reference table");
    return {};
}

QString writeFailure(const QString& folder, int error)
{
    struct statvfs fs {};
    if (error == ENOSPC || error == EDQUOT
        || (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0
            && quint64(fs.f_bavail) * fs.f_frsize < 64 * 1024))
        return QStringLiteral("磁盘已满");
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("文件没有写完整");
}

} // namespace PdfOutput
