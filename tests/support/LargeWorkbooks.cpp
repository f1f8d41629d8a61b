/*
 * Makes big test workbooks on demand and remembers them by size. xls and xlsx first ask lookUp for
 * a file of that size; failing that, xls writes a CSV and has convert run LibreOffice on it, while
 * xlsx fills the cells through libxlsxwriter. Both take their texts from cellText and share one
 * temporary folder and one table of finished files, with no locking around the table.
 */
#include "support/LargeWorkbooks.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <xlsxwriter.h>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace LargeWorkbooks {

namespace {

QTemporaryDir& folder()
{
    // Created on first use and deleted with its contents when the process exits normally, so paths
    // handed out do not outlive the run.
    static QTemporaryDir dir;
    return dir;
}

QHash<QString, QString>& made()
{
    static QHash<QString, QString> files;
    return files;
}

// The file made before, if any; nothing made and why set when no folder can hold it.
bool lookUp(const QString& name, QString& file, QString* why)
{
    file = made().value(name);
    if (file.isEmpty() && !folder().isValid() && why)
        *why = u"no temporary folder"_s;
    // True tells the caller to return file as it stands: a finished path, or empty when the folder
    // is unusable.
    return !file.isEmpty() || !folder().isValid();
}

QString fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return {};
}

} // namespace

QString cellText(int row, int column, int columns)
{
    // Cells are numbered along the rows: row 2, column 3 of a sheet 10 wide is 13, giving
    // 文本0000013甲乙. The product is taken in 64 bits so that large sheets do not overflow int.
    return u"文本%1甲乙"_s.arg(qlonglong(qint64(row - 1) * columns + column), 7, 10, QChar(u'0'));
}

QString convert(const QString& csv, const QString& format, QString* why)
{
    // A profile of its own, so that no other LibreOffice on the machine is asked to do the work.
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(u"soffice"_s,
                  {u"-env:UserInstallation="_s + QUrl::fromLocalFile(folder().filePath(u"profile"_s)).toString(),
                   u"--headless"_s, u"--infilter=CSV:44,34,76,1"_s, u"--convert-to"_s, format, u"--outdir"_s,
                   folder().path(), csv});
    if (!soffice.waitForFinished(600000) || soffice.exitCode() != 0)
        return fail(why, u"soffice: "_s + QString::fromLocal8Bit(soffice.readAll()));
    // soffice names its output after the input, so lo-100x5.csv becomes lo-100x5.xls in the same
    // folder.
    const QString out = folder().filePath(QFileInfo(csv).completeBaseName() + u'.' + format);
    if (!QFileInfo(out).isFile())
        return fail(why, u"soffice wrote no file: "_s + QString::fromLocal8Bit(soffice.readAll()));
    return out;
}

QString xls(int rows, int columns, QString* why)
{
    const QString name = u"lo-%1x%2"_s.arg(rows).arg(columns);
    if (QString file; lookUp(name, file, why))
        return file;
    const QString csv = folder().filePath(name + u".csv"_s);
    {
        // The enclosing block closes f, and so flushes it, before soffice reads the CSV.
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return fail(why, f.errorString());
        for (int r = 1; r <= rows; ++r) {
            QString line;
            for (int c = 1; c <= columns; ++c)
                line += (c > 1 ? u","_s : QString()) + cellText(r, c, columns);
            f.write(line.toUtf8() + '\n');
        }
    }
    const QString out = convert(csv, u"xls"_s, why);
    QFile::remove(csv);
    if (out.isEmpty())
        return {};
    // Only a success is remembered; after a failure the next call tries again.
    made().insert(name, out);
    return out;
}

QString xlsx(int rows, int columns, QString* why)
{
    // The prefix keeps this entry apart from the .xls of the same size in the shared table.
    const QString name = u"lxw-%1x%2"_s.arg(rows).arg(columns);
    if (QString file; lookUp(name, file, why))
        return file;
    const QString out = folder().filePath(name + u".xlsx"_s);
    lxw_workbook* wb = workbook_new(QFile::encodeName(out).constData());
    if (!wb)
        return fail(why, u"workbook_new failed"_s);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cellText(r, c, columns).toUtf8().constData(),
                                   nullptr);
    // Closing is what assembles the file, and it frees the workbook, so wb and ws must not be used
    // afterwards.
    const bool written = workbook_close(wb) == LXW_NO_ERROR;
    // The writer's heap goes back to the system, so that a reader's memory growth is measured afresh.
    malloc_trim(0);
    if (!written)
        return fail(why, u"workbook_close failed"_s);
    made().insert(name, out);
    return out;
}

} // namespace LargeWorkbooks
