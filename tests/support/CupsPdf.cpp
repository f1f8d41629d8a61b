/*
 * Finds the PDF of a print job on disk and turns its first page into pixels. waitForCupsPdf polls:
 * it takes the candidate folders from cupsPdfFolders, has findFileNamed search them for the job's
 * title, then watches the file found until it is complete. renderPdfPage does no waiting of its
 * own, so it needs a path whose file is already whole.
 */
#include "support/CupsPdf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

QStringList cupsPdfFolders()
{
    QStringList folders;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    const QString user = qEnvironmentVariable("USER", QStringLiteral("root"));
    if (conf.open(QIODevice::ReadOnly)) {
        // Only white space may stand before Out, so a line commented out with # gives no folder.
        static const QRegularExpression out(QStringLiteral("^\\s*Out\\s+(\\S+)"));
        for (const QString& line : QString::fromUtf8(conf.readAll()).split('\n')) {
            const QRegularExpressionMatch m = out.match(line);
            if (m.hasMatch()) {
                QString f = m.captured(1);
                f.replace(QStringLiteral("${HOME}"), QDir::homePath()).replace(QStringLiteral("${USER}"), user);
                folders << f;
            }
        }
    }
    folders << QDir::homePath() + QStringLiteral("/PDF") << QStringLiteral("/var/spool/cups-pdf/") + user
            << QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    return folders;
}

QString findFileNamed(const QStringList& folders, const QString& fragment)
{
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(fragment))
                return f;
        }
    }
    return QString();
}

QString waitForCupsPdf(const QString& title)
{
    // Both loops share this deadline: time spent finding the file is taken from the time left for
    // it to be finished.
    const QDeadlineTimer deadline(120000); // a hang guard: cups-pdf on a busy machine is slow
    QString pdf;
    while (pdf.isEmpty() && !deadline.hasExpired()) {
        pdf = findFileNamed(cupsPdfFolders(), title);
        if (pdf.isEmpty())
            QThread::msleep(200);
    }
    if (pdf.isEmpty())
        return pdf;
    // cups-pdf may still be writing it: done once its size holds and the file ends as a PDF does.
    qint64 last = -1;
    // With last at -1 the first pass cannot succeed; the size must be the same on two looks 200 ms
    // apart.
    while (!deadline.hasExpired()) {
        QFile f(pdf);
        const qint64 size = QFileInfo(pdf).size();
        if (size > 0 && size == last && f.open(QIODevice::ReadOnly)) {
            // A file of 1000 bytes is read from 936, one shorter than 64 from its start.
            f.seek(qMax<qint64>(0, size - 64));
            if (f.readAll().contains("%%EOF"))
                return pdf;
        }
        last = size;
        QThread::msleep(200);
    }
    return QString();
}

QImage renderPdfPage(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    // The wait also fails when pdftoppm cannot be started, so a missing program gives a null image
    // too.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QImage();
    // -singlefile keeps the page number out of the output name. The pixels are in memory before
    // dir removes the file.
    QImage image(prefix + QStringLiteral(".pgm"));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale8);
}
