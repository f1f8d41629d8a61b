// Workbooks from elsewhere, crafted the way a damaged or hostile source makes them: every one ends in its
// first rows within the reader's budget, or in a refusal naming the file and the reason, never in a crash.
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "support/SheetFileFixture.h"

#include "core/CompoundFile.h"
#include "core/SheetReader.h"
#include "core/XlsProcess.h"
#include "core/ZipReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

quint32 le(const QByteArray& b, qint64 at, int width)
{
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

void put(QByteArray& b, qint64 at, int width, quint32 v)
{
    for (int i = 0; i < width; ++i, v >>= 8)
        b[at + i] = char(v & 0xFF);
}

using ForeignWorkbookTest = SheetFileTest;

// Each header field and each field of each directory entry of a writer-made .xls, set to 0, to -1 and to a
// value past the file's end: the pre-check never reads outside the file, and every file it lets through
// the reader reads; each refusal names the file and the reason. The fields that make a file unreadable
// whatever their neighbours hold are refused.
TEST_F(ForeignWorkbookTest, EveryCompoundFileFieldAtZeroMinusOneAndPastTheEndIsReadOrRefusedByName)
{
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    ASSERT_FALSE(sound.isEmpty());
    ASSERT_TRUE(CompoundFile(sound).isValid());
    const quint32 sector = 1u << le(sound, 0x1E, 2);
    const quint32 pastSector = quint32(sound.size() / sector + 1);
    const quint32 pastSize = quint32(sound.size() + 1);

    struct Field { QString what; qint64 at; int width; quint32 past; bool refused; };
    std::vector<Field> fields = {
        {u"字节序"_s, 0x1C, 2, 0xFFFD, true},
        {u"扇区大小"_s, 0x1E, 2, 13, true},
        {u"小扇区大小"_s, 0x20, 2, 7, true},
        {u"目录扇区数"_s, 0x28, 4, pastSector, false},
        {u"FAT扇区数"_s, 0x2C, 4, pastSector, true},
        {u"首个目录扇区"_s, 0x30, 4, pastSector, true},
        {u"事务号"_s, 0x34, 4, pastSize, false},
        {u"小流界限"_s, 0x38, 4, pastSize, true},
        {u"首个小FAT扇区"_s, 0x3C, 4, pastSector, false},
        {u"小FAT扇区数"_s, 0x40, 4, pastSector, false},
        {u"首个DIFAT扇区"_s, 0x44, 4, pastSector, false},
        {u"DIFAT扇区数"_s, 0x48, 4, pastSector, false},
        {u"首个FAT扇区号"_s, 0x4C, 4, pastSector, true},
    };
    // The directory's first sector holds the root and the workbook.
    const qint64 directory = (qint64(le(sound, 0x30, 4)) + 1) * sector;
    for (int e = 0; e < int(sector / 128); ++e) {
        const qint64 at = directory + e * 128;
        if (!uchar(sound[at + 66])) continue;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(sound.constData() + at),
                                                std::max<int>(0, int(le(sound, at + 64, 2)) / 2 - 1));
        const bool workbook = name == u"Workbook"_s || name == u"Book"_s;
        const auto entry = [&](const char* what, int offset, int width, quint32 past, bool refused) {
            fields.push_back({name + u"."_s + QString::fromLatin1(what), at + offset, width, past, refused});
        };
        entry("名称长度", 64, 2, 66, workbook || e == 0);
        entry("类型", 66, 1, 6, workbook || e == 0);
        entry("颜色", 67, 1, 2, false);
        entry("左", 68, 4, pastSector, false);
        entry("右", 72, 4, pastSector, false);
        entry("子", 76, 4, pastSector, false);
        entry("起始扇区", 116, 4, pastSector, workbook);
        entry("大小", 120, 4, pastSize, workbook);
    }
    ASSERT_GE(fields.size(), 13u + 2 * 8u);

    int refusals = 0, reads = 0;
    for (const Field& f : fields) {
        const quint32 minusOne = f.width == 1 ? 0xFF : f.width == 2 ? 0xFFFF : 0xFFFFFFFF;
        for (const quint32 value : {0u, minusOne, f.past}) {
            SCOPED_TRACE((f.what + u" = "_s + QString::number(value)).toStdString());
            if (le(sound, f.at, f.width) == value) continue;
            QByteArray bytes = sound;
            put(bytes, f.at, f.width, value);
            const CompoundFile check(bytes);
            writeBytes(u"field.xls"_s, bytes);
            SheetReader sheet;
            if (sheet.open(path(u"field.xls"_s))) {
                ++reads;
                EXPECT_TRUE(check.isValid());
                EXPECT_FALSE(f.refused && value == minusOne) << "read at -1";
                continue;
            }
            ++refusals;
            EXPECT_TRUE(sheet.damaged() || sheet.overBudget()) << sheet.errorString().toStdString();
            EXPECT_TRUE(sheet.errorString().contains(path(u"field.xls"_s))) << sheet.errorString().toStdString();
            EXPECT_TRUE(sheet.errorString().startsWith(u"不是有效的Excel(xls)文件"_s) || sheet.overBudget())
                << sheet.errorString().toStdString();
            EXPECT_FALSE(sheet.errorString().startsWith(u"不是有效的Excel(xls)文件\n"_s)) << "the reason follows";
            EXPECT_EQ(sheet.rowCount(), 0);
        }
        // A field the file cannot stand without is refused past the file's end too.
        if (f.refused) {
            QByteArray bytes = sound;
            put(bytes, f.at, f.width, f.past);
            EXPECT_FALSE(CompoundFile(bytes).isValid()) << f.what.toStdString() << " past the end";
        }
    }
    EXPECT_GT(refusals, 30);
    EXPECT_GT(reads, 0);
}

// A directory entry's name length of 0, 1, an odd count and more than its 64 bytes: the workbook entry so
// named is no workbook, every other one is read past; never is a name longer than its field read.
TEST_F(ForeignWorkbookTest, DirectoryNameLengthsOutsideTheirFieldAreRefused)
{
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    ASSERT_FALSE(sound.isEmpty());
    const quint32 sector = 1u << le(sound, 0x1E, 2);
    const qint64 directory = (qint64(le(sound, 0x30, 4)) + 1) * sector;
    qint64 workbook = -1;
    for (int e = 0; e < int(sector / 128) && workbook < 0; ++e)
        if (QByteArray(sound.constData() + directory + e * 128, 16) == QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16))
            workbook = directory + e * 128;
    ASSERT_GE(workbook, 0);
    for (const quint32 length : {0u, 1u, 17u, 66u, 0xFFFFu}) {
        SCOPED_TRACE(length);
        QByteArray bytes = sound;
        put(bytes, workbook + 64, 2, length);
        const CompoundFile check(bytes);
        EXPECT_FALSE(check.isValid());
        EXPECT_FALSE(check.errorString().isEmpty());
    }
}

// Workbooks whose parts inflate far past what their first 6,000 rows need: shared strings of 100 MB and
// of 255 MB with the text asked for near their end, a sheet of 63 MB of empty cells, one shared string of
// a million rich-text runs. Each is refused naming the file, the part or the budget, and the limit, in
// little memory.
TEST_F(ForeignWorkbookTest, InflatingXlsxPartsAreRefusedByTheLimitTheyPass)
{
    for (const auto& c : CraftedFiles::inflatingXlsx()) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(c.write(path(c.name)));
        const qint64 limit = c.name.startsWith(u"sst"_s) ? SheetReader::kMaxSharedStringBytes
                             : c.name.startsWith(u"empty"_s) ? SheetReader::kMaxCells
                                                             : ZipReader::XmlStream::kMaxTags;
        expectOverBudget(c.name, QString::number(limit));
        SheetReader sheet;
        sheet.open(path(c.name));
        EXPECT_TRUE(sheet.errorString().contains(c.named)) << sheet.errorString().toStdString();
        QFile::remove(path(c.name));
    }
}

// A workbook cut in half: refused as no workbook, with the file's name.
TEST_F(ForeignWorkbookTest, AWorkbookCutInHalfIsRefusedWithItsName)
{
    ASSERT_TRUE(CraftedFiles::writeStreamedXlsx(path(u"whole.xlsx"_s), [](const CraftedFiles::Put& out) {
        for (int r = 1; r <= 200; ++r)
            out("<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>甲" + QByteArray::number(r)
                + "</t></is></c></row>");
    }, {}));
    QFile f(path(u"whole.xlsx"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    writeBytes(u"half.xlsx"_s, CraftedFiles::cut(f.readAll(), 0.5));
    SheetReader sheet;
    EXPECT_FALSE(sheet.open(path(u"half.xlsx"_s)));
    EXPECT_TRUE(sheet.errorString().startsWith(u"不是有效的Excel(xlsx)文件"_s)) << sheet.errorString().toStdString();
    EXPECT_TRUE(sheet.errorString().contains(path(u"half.xlsx"_s))) << sheet.errorString().toStdString();
}

// An .xls listing more sheets than the reader may walk is refused before it runs, naming the file and the
// limit; at the limit it reads.
TEST_F(ForeignWorkbookTest, AnXlsOfMoreSheetsThanTheLimitIsRefusedBeforeTheReaderRuns)
{
    for (const int sheets : {SheetReader::kMaxXlsSheets, SheetReader::kMaxXlsSheets + 1}) {
        SCOPED_TRACE(sheets);
        const QString name = u"sheets%1.xls"_s.arg(sheets);
        ASSERT_TRUE(CraftedFiles::writeXlsWithPerl(
            path(name), "$wb->add_worksheet()->write(0, 0, 'a') for 1.." + QByteArray::number(sheets) + ";"));
        if (sheets == SheetReader::kMaxXlsSheets) {
            ResourceWatch watch;
            SheetReader sheet;
            ASSERT_TRUE(sheet.open(path(name))) << sheet.errorString().toStdString();
            watch.stop();
            EXPECT_EQ(sheet.sheetNames().size(), sheets);
            EXPECT_EQ(sheet.value(1, 1), u"a"_s);
            EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        } else {
            expectOverBudget(name, QString::number(SheetReader::kMaxXlsSheets));
        }
    }
}

// A CSV whose first cell opens a quote that never closes: the rest of the file (900 KB) is one cell, cut at
// the cell limit and named as cut; a message quotes only its first characters.
TEST_F(ForeignWorkbookTest, AnUnterminatedQuoteKeepsOneCutCellThatMessagesQuoteShort)
{
    QByteArray csv = "\"联系人,地址\n";
    while (csv.size() < 900 * 1024)
        csv += "张三,北京市海淀区中关村大街1号,13800000000\n";
    writeBytes(u"quote.csv"_s, csv);
    ResourceWatch watch;
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"quote.csv"_s))) << sheet.errorString().toStdString();
    watch.stop();
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.value(1, 1).size(), SheetReader::kMaxCellChars);
    ASSERT_EQ(sheet.cutCells().size(), 1u);
    EXPECT_EQ(sheet.cutCells().front().row, 1);
    const QString quoted = SheetReader::quoted(sheet.value(1, 1));
    EXPECT_EQ(quoted.size(), SheetReader::kQuotedChars + 1);
    EXPECT_TRUE(quoted.endsWith(u'…'));
    EXPECT_EQ(SheetReader::quoted(u"人民币"_s), u"人民币"_s);
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
}

} // namespace
