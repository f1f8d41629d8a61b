/*
 * Reads an .xls sheet by running a separate program and decoding the bytes it prints. readSheet()
 * calls run(), which starts the reader, collects its output under a time and a size limit and
 * checks the end record and the hash. Only an answer that passes reaches parse(), which checks
 * each record's bounds and values and hands out the cells. The override and the time limit are
 * function statics shared by all calls and read afresh on each run.
 */
#include "core/XlsProcess.h"

#include "xlsreader/XlsWire.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kReaderName = u"slipwright-xls"_s;

// Little-endian whatever the machine: the bytes 01 02 00 00 give 513. The caller must make sure
// that four bytes are there.
quint32 u32At(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
           | quint32(uchar(b[at + 3])) << 24;
}

XlsProcess::Result failed(const QString& why)
{
    XlsProcess::Result r;
    r.error = why;
    return r;
}

// The sanitizer's one-line summary of what it found, when the reader was built with one.
QString sanitizerSummary(const QByteArray& errors)
{
    // mid(9) drops the "SUMMARY: " prefix; at most 200 bytes of the rest go into the message.
    for (const QByteArray& line : errors.split('\n'))
        if (line.startsWith("SUMMARY: "))
            return QString::fromUtf8(line.mid(9).left(200));
    return {};
}

} // namespace

QString& XlsProcess::readerOverride()
{
    static QString path;
    return path;
}

int& XlsProcess::timeLimitMs()
{
    // Far above what the largest .xls takes on a slow machine; the reader's own CPU limit is not shorter.
    static int ms = 20000;
    return ms;
}

// An override replaces the whole list, so a wrong one does not fall back to the installed reader.
// The list is never empty, which readerPath() relies on.
QStringList XlsProcess::readerPlaces()
{
    if (!readerOverride().isEmpty())
        return {readerOverride()};
    QStringList places{QDir(QCoreApplication::applicationDirPath()).filePath(kReaderName)};
#ifdef SLIPWRIGHT_BUILD_RUN_DIR
    places << QDir(QStringLiteral(SLIPWRIGHT_BUILD_RUN_DIR)).filePath(kReaderName);
#endif
    return places;
}

QString XlsProcess::readerPath()
{
    const QStringList places = readerPlaces();
    for (const QString& place : places)
        if (QFileInfo(place).isExecutable())
            return place;
    // Nothing executable was found, so the first place is returned all the same; run() tests it
    // again and reports the places searched.
    return places.first();
}

XlsProcess::Result XlsProcess::run(const QStringList& arguments, QByteArray& records, quint32& count)
{
    records.clear();
    count = 0;
    // A reader that is missing or cannot start is a fault of the installation, never of the file.
    const auto notInstalled = [](const QString& why) {
        Result r = failed(why + u"，请重新安装本软件"_s);
        r.notInstalled = true;
        return r;
    };
    const QString program = readerPath();
    if (!QFileInfo(program).isExecutable())
        return notInstalled(u"找不到读取程序%1（查找过：%2）"_s.arg(kReaderName, readerPlaces().join(u"、"_s)));
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.start(program, arguments);
    if (!reader.waitForStarted(10000))
        return notInstalled(u"读取程序%1不能启动（%2）"_s.arg(program, reader.errorString()));
    // The clock starts once the process runs, so a slow start, allowed 10 seconds of its own,
    // takes nothing from the reading time.
    QDeadlineTimer deadline(timeLimitMs());
    QByteArray answer;
    bool tooLarge = false, late = false;
    while (reader.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            late = true;
            break;
        }
        // Waits of at most 200 ms, each followed by a read, keep both limits checked while the
        // reader is still writing.
        reader.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        answer += reader.readAllStandardOutput();
        if (answer.size() > kMaxAnswerBytes) {
            tooLarge = true;
            break;
        }
    }
    // Still running here means that a limit was hit, as the loop otherwise ends only with the
    // process.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(10000);
    }
    if (late)
        return failed(u"读取超过%1秒未完成"_s.arg(timeLimitMs() / 1000.0));
    if (tooLarge) {
        // The error text stays empty; overBudget alone tells the caller what happened.
        Result r = failed(QString());
        r.overBudget = true;
        return r;
    }
    // Picks up what arrived between the last read in the loop and the exit.
    answer += reader.readAllStandardOutput();
    if (reader.exitStatus() == QProcess::CrashExit || reader.exitCode() != 0) {
        const QString summary = sanitizerSummary(reader.readAllStandardError());
        QString why = reader.exitStatus() == QProcess::CrashExit ? u"读取时程序异常终止"_s
                                                                   : u"读取时程序出错退出(%1)"_s.arg(reader.exitCode());
        if (!summary.isEmpty())
            why += u"："_s + summary;
        return failed(why);
    }
    // The whole answer or nothing: its start, then the end record naming the records and the hash.
    const qsizetype end = answer.size() - qsizetype(XlsWire::kEndSize);
    // An answer shorter than the start and the end record together makes end too small or
    // negative, so that test must come before answer[end] is read.
    if (end < qsizetype(XlsWire::kMagicSize) || !answer.startsWith(XlsWire::kMagic) || answer[end] != 'E')
        return failed(u"读取结果不完整"_s);
    // After the 'E' come the record count in 4 bytes and, at end + 5, the hash in 8, both
    // little-endian. The hash covers everything before the 'E', the start included.
    quint64 hash = 0;
    for (int i = 0; i < 8; ++i)
        hash |= quint64(uchar(answer[end + 5 + i])) << (8 * i);
    if (XlsWire::fnv(XlsWire::kFnvStart, answer.constData(), size_t(end)) != hash)
        return failed(u"读取结果不完整"_s);
    count = u32At(answer, end + 1);
    records = answer.mid(qsizetype(XlsWire::kMagicSize), end - qsizetype(XlsWire::kMagicSize));
    Result r;
    r.ok = true;
    return r;
}

// Walks the records, each a one-byte tag followed by its fields. Cells go to take as they are met,
// so a failure further on comes after some were delivered; the caller must drop those when the
// result is not ok.
XlsProcess::Result XlsProcess::parse(const QByteArray& records, quint32 count, QStringList* names,
                                     const std::function<bool(Cell&&)>* take)
{
    Result r;
    const qsizetype size = records.size();
    qsizetype at = 0;
    // Must be asked before each read of a field, as u32At() and the copies below do not check the
    // size.
    const auto need = [&](qsizetype n) { return n >= 0 && at + n <= size; };
    const auto text = [&](QString& out) {
        if (!need(4))
            return false;
        const quint32 n = u32At(records, at);
        at += 4;
        if (n > XlsWire::kMaxText || !need(qsizetype(n)))
            return false;
        out = QString::fromUtf8(records.constData() + at, qsizetype(n));
        at += qsizetype(n);
        return true;
    };
    quint32 seen = 0;
    // Once take answers false no more cells are given, but the walk goes on, so later flags,
    // failures and the record count are still seen.
    bool taking = true;
    while (at < size) {
        const char tag = records[at++];
        ++seen;
        if (tag == 'S') {
            QString name;
            if (!text(name))
                return failed(u"读取结果有误"_s);
            if (names)
                *names << name;
        } else if (tag == 'C') {
            // The fixed part of a cell is the row at 0, the column at 4 and the kind at 8, so 9
            // bytes; the value follows.
            if (!need(9))
                return failed(u"读取结果有误"_s);
            Cell c;
            const quint32 row = u32At(records, at), column = u32At(records, at + 4);
            const uchar kind = uchar(records[at + 8]);
            at += 9;
            // An .xls sheet has at most 65,536 rows and 256 columns. Testing the unsigned values
            // first also keeps the casts to int in range.
            if (row < 1 || column < 1 || row > 65536 || column > 256)
                return failed(u"读取结果有误"_s);
            c.row = int(row);
            c.column = int(column);
            if (kind == XlsWire::kNumber) {
                if (!need(8))
                    return failed(u"读取结果有误"_s);
                // Copied as the bytes of a double in the machine's own order; memcpy because the
                // address need not be aligned.
                std::memcpy(&c.number, records.constData() + at, 8);
                at += 8;
            } else if (kind == XlsWire::kText) {
                c.isText = true;
                if (!text(c.text))
                    return failed(u"读取结果有误"_s);
            } else {
                return failed(u"读取结果有误"_s);
            }
            if (take && taking)
                taking = (*take)(std::move(c));
        } else if (tag == 'R') {
            // 'R' and 'B' carry no fields: they set a flag and the walk goes on with the result
            // still able to be ok.
            r.rowsLeftOut = true;
        } else if (tag == 'B') {
            r.cellsOverBudget = true;
        } else if (tag == 'F') {
            QString what;
            if (!need(4))
                return failed(u"读取结果有误"_s);
            const int code = int(u32At(records, at));
            at += 4;
            if (!text(what))
                return failed(u"读取结果有误"_s);
            // A failure the reader reports itself ends the walk at once, before the count is
            // compared.
            return failed(u"(%1)"_s.arg(code));
        } else {
            return failed(u"读取结果有误"_s);
        }
    }
    // Every tag was counted, not just cells: two names, five cells and one 'R' must match a count
    // of 8.
    if (seen != count)
        return failed(u"读取结果不完整"_s);
    r.ok = true;
    return r;
}

XlsProcess::Result XlsProcess::readSheet(const QString& path, int index, int maxRows, int maxCells,
                                         const std::function<bool(Cell&&)>& take, QStringList* names)
{
    QByteArray records;
    quint32 count = 0;
    Result r = run({u"read"_s, path, QString::number(index), QString::number(maxRows), QString::number(maxCells)},
                   records, count);
    if (!r.ok)
        return r;
    r = parse(records, count, names, &take);
    // Names are added as they are met, so a parse that fails midway would leave a partial list;
    // clearing also removes what the caller had in it.
    if (!r.ok && names)
        names->clear();
    return r;
}
