// Sheet reading: workbooks written here by libxlsxwriter, by hand (zip parts), by a Perl .xls writer, and CSV bytes.
#include "support/CraftedFiles.h"
#include "support/LargeWorkbooks.h"
#include "support/ResourceWatch.h"
#include "support/SheetFileFixture.h"
#include "support/XmlWalk.h"

#include "core/Functions.h"
#include "core/SheetReader.h"
#include "core/XlsProcess.h"
#include "core/ZipReader.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

class SheetReaderTest : public SheetFileTest {
protected:
    // Runs a Perl script of Spreadsheet::WriteExcel that writes the .xls named by its argument.
    void writeXlsWithPerl(const QByteArray& script, const QString& name)
    {
        writeBytes(u"write.pl"_s, script);
        QProcess perl;
        perl.start(u"perl"_s, {path(u"write.pl"_s), path(name)});
        ASSERT_TRUE(perl.waitForFinished(120000));
        ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
    }

    // The file opens in bounded memory with its first rows, and says the rows past them were left out.
    void expectFirstRows(SheetReader& sheet, const QString& file, int columns)
    {
        ResourceWatch watch;
        ASSERT_TRUE(sheet.open(file)) << sheet.errorString().toStdString();
        watch.stop();
        // The work is counted: no more than the row cap is read, in bounded memory.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        EXPECT_EQ(sheet.rowCount(), SheetReader::kMaxRows);
        EXPECT_TRUE(sheet.rowsLeftOut());
        EXPECT_EQ(sheet.columnCount(), columns);
    }

    // An .xlsx put together from its parts, for what libxlsxwriter cannot write (phonetic runs, 1904 dates).
    void writeZip(const QString& name, const QMap<QString, QByteArray>& parts)
    {
        zipFile zf = zipOpen64(QFile::encodeName(path(name)).constData(), APPEND_STATUS_CREATE);
        ASSERT_NE(zf, nullptr);
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            zip_fileinfo zi{};
            ASSERT_EQ(zipOpenNewFileInZip64(zf, it.key().toUtf8().constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            zipWriteInFileInZip(zf, it.value().constData(), unsigned(it.value().size()));
            zipCloseFileInZip(zf);
        }
        zipClose(zf, nullptr);
    }

    QMap<QString, QByteArray> handParts(const QByteArray& workbookPr, const QByteArray& sharedStrings,
                                        const QByteArray& sheetData)
    {
        return {
            {u"xl/workbook.xml"_s,
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 + workbookPr + "<sheets><sheet name=\"Data\" sheetId=\"7\" r:id=\"rId3\"/>"
                 "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {u"xl/_rels/workbook.xml.rels"_s,
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"x/worksheet\" Target=\"/xl/worksheets/data.xml\"/></Relationships>"},
            {u"xl/styles.xml"_s,
             "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
             "<numFmt numFmtId=\"165\" formatCode=\"&quot;No.&quot;0\"/></numFmts>"
             "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
             "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>"},
            {u"xl/sharedStrings.xml"_s, "<sst>" + sharedStrings + "</sst>"},
            {u"xl/worksheets/sheet1.xml"_s, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong"
                                            "</t></is></c></row></sheetData></worksheet>"},
            {u"xl/worksheets/data.xml"_s, "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
        };
    }
};

TEST(SheetValueText, NumbersKeepFifteenDigitsWithoutExponent)
{
    const struct { double v; const char* text; } cases[] = {
        {0, "0"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1e-7, "0.0000001"},
        {1e20, "100000000000000000000"},
        {1234567890123456789.0, "1234567890123460000"},
        {123456789012.345678, "123456789012.346"},
        {-0.000123, "-0.000123"},
    };
    for (const auto& c : cases) EXPECT_EQ(SheetReader::numberText(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(SheetValueText, DateSerials)
{
    const struct { double serial; const char* text; } cases[] = {
        {1, "1900-01-01"},
        {59, "1900-02-28"},
        {61, "1900-03-01"},
        {46086, "2026-03-05"},
        {46086.5, "2026-03-05 12:00:00"},
        {46086.999999999, "2026-03-06"}, // rounds to the next midnight, not 24:00:00
    };
    for (const auto& c : cases) EXPECT_EQ(SheetReader::dateText(c.serial), QString::fromLatin1(c.text)) << c.serial;
}

TEST_F(SheetReaderTest, XlsxTakesFirstSheetNotActiveOneWithValuesDatesAndDisplayedAccounts)
{
    const QByteArray file = QFile::encodeName(path(u"drafts.xlsx"_s));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "导入");
    lxw_worksheet* second = workbook_add_worksheet(wb, "其他");
    lxw_format* zero = workbook_add_format(wb);
    format_set_num_format(zero, "0");
    lxw_format* six = workbook_add_format(wb);
    format_set_num_format(six, "000000");
    lxw_format* twoPlaces = workbook_add_format(wb);
    format_set_num_format(twoPlaces, "0.00");
    lxw_format* day = workbook_add_format(wb);
    format_set_num_format(day, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "yyyy/m/d hh:mm:ss");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    worksheet_write_string(first, 0, 0, "收款人账号", nullptr);
    worksheet_write_string(first, 0, 2, "  出票日期 ", nullptr);
    worksheet_write_number(first, 1, 0, 6222020200012.0, nullptr);
    worksheet_write_number(first, 2, 0, 123456789012.0, zero);
    worksheet_write_number(first, 3, 0, 1234, six);
    worksheet_write_string(first, 4, 0, "0012'34", nullptr);
    worksheet_write_number(first, 5, 0, 88.5, twoPlaces);
    lxw_datetime d{2026, 3, 5, 0, 0, 0};
    lxw_datetime t{2026, 3, 5, 14, 30, 15};
    worksheet_write_datetime(first, 1, 2, &d, day);
    worksheet_write_datetime(first, 2, 2, &t, stamp);
    worksheet_write_formula_num(first, 3, 2, "=1+1", nullptr, 2);
    worksheet_write_formula_str(first, 4, 2, "=\"A\"&\"B\"", nullptr, "AB");
    worksheet_write_boolean(first, 5, 2, 1, nullptr);
    // Formatted but empty cells below the data are not used rows.
    worksheet_write_blank(first, 8, 0, bold);
    worksheet_write_blank(first, 9, 5, bold);
    worksheet_write_string(second, 0, 0, "别的表", nullptr);
    worksheet_write_string(second, 20, 0, "x", nullptr);
    worksheet_activate(second);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"drafts.xlsx"_s)));
    EXPECT_EQ(sheet.rowCount(), 6);
    EXPECT_EQ(sheet.columnCount(), 3);
    EXPECT_EQ(sheet.value(1, 1), u"收款人账号"_s);
    EXPECT_EQ(sheet.value(1, 3), u"  出票日期 "_s);
    EXPECT_EQ(sheet.value(1, 2), QString());

    const struct { int row; const char* value; const char* displayed; } accounts[] = {
        {2, "6222020200012", "6222020200012"}, // General
        {3, "123456789012", "123456789012"},   // "0"
        {4, "1234", "001234"},                 // zeros pad to their count
        {5, "0012'34", "0012'34"},             // text as stored
        {6, "88.5", "88.5"},                   // any other format gives the value text
    };
    for (const auto& a : accounts) {
        EXPECT_EQ(sheet.value(a.row, 1), QString::fromUtf8(a.value)) << a.row;
        EXPECT_EQ(sheet.displayed(a.row, 1), QString::fromUtf8(a.displayed)) << a.row;
    }
    EXPECT_EQ(sheet.value(2, 3), u"2026-03-05"_s);
    EXPECT_EQ(sheet.value(3, 3), u"2026-03-05 14:30:15"_s);
    EXPECT_EQ(sheet.value(4, 3), u"2"_s);
    EXPECT_EQ(sheet.value(5, 3), u"AB"_s);
    EXPECT_EQ(sheet.value(6, 3), u"TRUE"_s);
    EXPECT_EQ(sheet.value(99, 99), QString());

    // The sheet list, the one active when saved, and reading it and back.
    EXPECT_EQ(sheet.sheetNames(), (QStringList{u"导入"_s, u"其他"_s}));
    EXPECT_EQ(sheet.activeSheet(), 1);
    EXPECT_EQ(sheet.sheetName(), u"导入"_s);
    ASSERT_TRUE(sheet.selectSheet(1));
    EXPECT_EQ(sheet.sheetName(), u"其他"_s);
    EXPECT_EQ(sheet.rowCount(), 21);
    EXPECT_EQ(sheet.columnCount(), 1);
    EXPECT_EQ(sheet.value(1, 1), u"别的表"_s);
    EXPECT_FALSE(sheet.selectSheet(2));
    EXPECT_FALSE(sheet.errorString().isEmpty());
    ASSERT_TRUE(sheet.selectSheet(0));
    EXPECT_EQ(sheet.value(2, 1), u"6222020200012"_s);
}

TEST_F(SheetReaderTest, LongNumberCellsReadAsTheirDigits)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path(u"phones.xlsx"_s)).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_number(ws, 0, 0, 13812345678.0, nullptr);
    worksheet_write_number(ws, 1, 0, 862087654321.0, nullptr);
    worksheet_write_number(ws, 2, 0, 518000, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"phones.xlsx"_s)));
    for (const auto& [row, digits] : {std::pair{1, "13812345678"}, {2, "862087654321"}, {3, "518000"}}) {
        EXPECT_EQ(sheet.value(row, 1), QString::fromLatin1(digits));
        EXPECT_EQ(sheet.displayed(row, 1), QString::fromLatin1(digits));
    }
}

TEST_F(SheetReaderTest, XlsxSharedStringsWithoutPhoneticRunsInlineStringsAnd1904Dates)
{
    const QByteArray sst =
        "<si><t>收款</t><rPh sb=\"0\" eb=\"2\"><t>しゅうきん</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><r><t>富</t></r><r><t xml:space=\"preserve\">士 </t></r><rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh></si>";
    const QByteArray data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>内联</t></is></c><c r=\"D1\" t=\"s\"><v>9</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>44990</v></c><c r=\"B3\" s=\"2\"><v>7</v></c>"
        "<c r=\"C3\"><f>SUM(A1:A2)</f><v>1.5E-3</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"1\"/><c r=\"B4\" t=\"s\"><v>bad</v></c></row>";
    writeZip(u"hand.xlsx"_s, handParts("<workbookPr date1904=\"1\"/>", sst, data));

    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"hand.xlsx"_s)));
    EXPECT_EQ(sheet.value(1, 1), u"收款"_s);
    EXPECT_EQ(sheet.value(1, 2), u"富士 "_s);
    EXPECT_EQ(sheet.value(1, 3), u"内联"_s);
    EXPECT_EQ(sheet.value(1, 4), QString()); // an index outside the shared strings
    EXPECT_EQ(sheet.value(2, 1), QString());
    EXPECT_EQ(sheet.value(3, 1), u"2027-03-06"_s); // 44990 counted from 1904
    EXPECT_EQ(sheet.value(3, 2), u"7"_s);          // a format with a literal is no date
    EXPECT_EQ(sheet.displayed(3, 2), u"7"_s);
    EXPECT_EQ(sheet.value(3, 3), u"0.0015"_s);
    EXPECT_EQ(sheet.rowCount(), 3); // row 4 holds only a style and a broken string reference
}

TEST_F(SheetReaderTest, BrokenOrForeignFilesDoNotOpen)
{
    writeBytes(u"junk.xlsx"_s, "not a zip");
    writeBytes(u"junk.et"_s, QByteArray(2048, 'x'));
    writeBytes(u"data.txt"_s, "a,b\n");
    writeZip(u"nosheet.xlsx"_s, {{u"xl/workbook.xml"_s, "<workbook><sheets/></workbook>"}});
    for (const QString& name :
         {u"junk.xlsx"_s, u"junk.et"_s, u"data.txt"_s, u"nosheet.xlsx"_s, u"missing.xls"_s, u"missing.csv"_s}) {
        SheetReader sheet;
        EXPECT_FALSE(sheet.open(path(name))) << name.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
        EXPECT_FALSE(sheet.errorString().isEmpty()) << name.toStdString();
        EXPECT_FALSE(sheet.selectSheet(0));
    }
}

TEST_F(SheetReaderTest, XlsWrittenByPerlWriterReadsThroughFreexl)
{
    writeXlsWithPerl("use utf8;\nuse Spreadsheet::WriteExcel;\n"
                     "my $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                     "my $ws = $wb->add_worksheet('导入');\nmy $other = $wb->add_worksheet('其他');\n"
                     "my $date = $wb->add_format(num_format => 'yyyy-mm-dd');\n"
                     "$ws->write_string(0, 0, '收款人全称');\n$ws->write_string(0, 1, '金额');\n"
                     "$ws->write_string(0, 2, '出票日期');\n"
                     "$ws->write_string(1, 0, '甲公司');\n$ws->write_number(1, 1, 1234.5);\n"
                     "$ws->write_date_time(1, 2, '2026-03-05T', $date);\n"
                     "my $stamp = $wb->add_format(num_format => 'yyyy-mm-dd hh:mm:ss');\n"
                     "$ws->write_date_time(2, 2, '2026-03-05T14:30:15', $stamp);\n"
                     "$ws->write_date_time(3, 2, '2026-03-06T', $stamp);\n"
                     "$ws->write_number(3, 1, 42);\n"
                     "$other->write_string(0, 0, '别的表');\n$other->activate();\n$wb->close();\n",
                     u"drafts.xls"_s);

    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"drafts.xls"_s)));
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.columnCount(), 3);
    EXPECT_EQ(sheet.value(1, 1), u"收款人全称"_s);
    EXPECT_EQ(sheet.value(2, 1), u"甲公司"_s);
    EXPECT_EQ(sheet.value(2, 2), u"1234.5"_s);
    EXPECT_EQ(sheet.value(2, 3), u"2026-03-05"_s);
    EXPECT_EQ(sheet.value(3, 1), QString());
    EXPECT_EQ(sheet.value(3, 3), u"2026-03-05 14:30:15"_s);
    EXPECT_EQ(sheet.value(4, 3), u"2026-03-06"_s);
    EXPECT_EQ(sheet.value(4, 2), u"42"_s);

    EXPECT_EQ(sheet.sheetNames(), (QStringList{u"导入"_s, u"其他"_s}));
    ASSERT_TRUE(sheet.selectSheet(1));
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.value(1, 1), u"别的表"_s);
}

TEST_F(SheetReaderTest, CsvInGbkAndUtf8WithQuotedLineBreaks)
{
    const QString text = u"收款人全称,备注,金额\r\n\"甲,公司\",\"第一行\n第二行\",\"1\"\"2\"\r\n\r\n乙,,3\r\n\r\n\r\n"_s;
    writeBytes(u"gbk.csv"_s, toGbk(text));
    writeBytes(u"bom.csv"_s, "\xEF\xBB\xBF" + text.toUtf8());
    writeBytes(u"plain.csv"_s, text.toUtf8());
    for (const QString& name : {u"gbk.csv"_s, u"bom.csv"_s, u"plain.csv"_s}) {
        SCOPED_TRACE(name.toStdString());
        SheetReader sheet;
        ASSERT_TRUE(sheet.open(path(name)));
        EXPECT_EQ(sheet.sheetNames(), QStringList{QFileInfo(name).completeBaseName()});
        EXPECT_EQ(sheet.rowCount(), 4);
        EXPECT_EQ(sheet.columnCount(), 3);
        EXPECT_EQ(sheet.value(1, 1), u"收款人全称"_s);
        EXPECT_EQ(sheet.value(2, 1), u"甲,公司"_s);
        EXPECT_EQ(sheet.value(2, 2), u"第一行\n第二行"_s);
        EXPECT_EQ(sheet.value(2, 3), u"1\"2"_s);
        EXPECT_EQ(sheet.value(3, 1), QString());
        EXPECT_EQ(sheet.value(4, 1), u"乙"_s);
        EXPECT_EQ(sheet.value(4, 3), u"3"_s);
    }
}

TEST_F(SheetReaderTest, EmptyFilesOpenWithNoRows)
{
    writeBytes(u"empty.csv"_s, "");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path(u"empty.xlsx"_s)).constData());
    workbook_add_worksheet(wb, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    for (const QString& name : {u"empty.csv"_s, u"empty.xlsx"_s}) {
        SheetReader sheet;
        ASSERT_TRUE(sheet.open(path(name))) << name.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
        EXPECT_EQ(sheet.columnCount(), 0);
    }
}

// A 100 KB workbook whose rows each hold one cell in the last column: read sparsely, and only as far as an
// import reads, quickly and in little memory.
TEST_F(SheetReaderTest, FarCellsAndLongSheetsStayWithinTheBudget)
{
    for (const QByteArray& first : {QByteArray(), QByteArray("收款人全称")}) {
        SCOPED_TRACE(first.toStdString());
        const QString file = path(u"far.xlsx"_s);
        QFile::remove(file);
        ASSERT_TRUE(CraftedFiles::writeXlsx(file, CraftedFiles::farColumnRows(20000, first)));
        SheetReader sheet;
        expectFirstRows(sheet, file, 16384);
        if (HasFatalFailure()) return;
        EXPECT_EQ(sheet.value(6001, 16384), u"x"_s);
        EXPECT_EQ(sheet.value(6001, 1), first.isEmpty() ? QString() : QString::fromUtf8(first) + u"6001"_s);
        EXPECT_EQ(sheet.value(6002, 16384), QString());
        EXPECT_EQ(sheet.value(17, 16383), QString());
    }
}

TEST_F(SheetReaderTest, MoreCellsThanTheBudgetAreRefusedByName)
{
    // 1,000,001 cells on 1,000 rows, as CSV.
    QByteArray csv;
    const QByteArray row = QByteArray("1,").repeated(1000) + "\n";
    for (int r = 0; r < 1000; ++r)
        csv += row;
    csv += "1\n";
    writeBytes(u"many.csv"_s, csv);
    expectOverBudget(u"many.csv"_s, u"1000000"_s);
    // Exactly the budget is read.
    csv.chop(2);
    writeBytes(u"many.csv"_s, csv);
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"many.csv"_s))) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.rowCount(), 1000);
    EXPECT_FALSE(sheet.overBudget());
}

// One far cell declares the places of a sheet up to it: freexl keeps 16 bytes for each, used or not. A sheet
// of 65536 × 128 places reads within the import's memory; one of 65536 × 256, the largest an .xls can
// declare (a few kilobytes claiming 256 MiB), or two of 65536 × 128, are refused before the reader runs,
// naming the file and the limit, with what to do.
TEST_F(SheetReaderTest, XlsSheetAreasOverTheMemoryBudgetAreRefusedBeforeTheReaderRuns)
{
    const QByteArray start = "use Spreadsheet::WriteExcel;\nmy $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n";
    writeXlsWithPerl(start + "my $ws = $wb->add_worksheet();\n$ws->write(0, 0, 'a');\n$ws->write(65535, 127, 'x');\n"
                             "$wb->close();\n",
                     u"far.xls"_s);
    {
        ResourceWatch watch;
        SheetReader sheet;
        ASSERT_TRUE(sheet.open(path(u"far.xls"_s))) << sheet.errorString().toStdString();
        watch.stop();
        EXPECT_EQ(sheet.value(1, 1), u"a"_s);
        EXPECT_TRUE(sheet.rowsLeftOut());
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    }
    const struct { const char* name; const char* script; } cases[] = {
        {"widest.xls", "my $ws = $wb->add_worksheet();\n$ws->write(0, 0, 'a');\n$ws->write(65535, 255, 'x');\n"},
        {"two.xls", "$wb->add_worksheet()->write(65535, 127, 'x') for 1..2;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        writeXlsWithPerl(start + c.script + "$wb->close();\n", name);
        EXPECT_LT(QFileInfo(path(name)).size(), 16 * 1024);
        expectOverBudget(name, QString::number(SheetReader::kMaxXlsArea));
        SheetReader sheet;
        sheet.open(path(name));
        EXPECT_TRUE(sheet.errorString().contains(u"另存为.xlsx"_s)) << sheet.errorString().toStdString();
    }
}

// freexl reads no sheet of a workbook declaring more than 1,048,576 distinct texts: such a file is refused
// before the reader runs, saying to save it as .xlsx, never called damaged; at the limit the reader runs.
TEST_F(SheetReaderTest, AnXlsOverTheLibrarysTextLimitIsRefusedBeforeTheReaderRuns)
{
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    ASSERT_FALSE(sound.isEmpty());
    const QString marker = path(u"reader.ran"_s);
    writeBytes(u"reader.sh"_s, "#!/bin/sh\ntouch \"" + QFile::encodeName(marker) + "\"\nexec \""
                                   + QFile::encodeName(XlsProcess::readerPath()) + "\" \"$@\"\n");
    QFile::setPermissions(path(u"reader.sh"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XlsProcess::readerOverride() = path(u"reader.sh"_s);
    for (const quint32 texts : {1048577u, 1048576u}) {
        SCOPED_TRACE(texts);
        const QByteArray bytes = CraftedFiles::xlsDeclaringTexts(sound, texts);
        ASSERT_FALSE(bytes.isEmpty());
        writeBytes(u"texts.xls"_s, bytes);
        QFile::remove(marker);
        SheetReader sheet;
        const bool read = sheet.open(path(u"texts.xls"_s));
        EXPECT_EQ(read, texts == 1048576u) << sheet.errorString().toStdString();
        EXPECT_EQ(QFile::exists(marker), read);
        EXPECT_FALSE(sheet.damaged());
        if (!read) {
            EXPECT_TRUE(sheet.overBudget());
            for (const QString& part : {path(u"texts.xls"_s), u"1048576"_s, u"另存为.xlsx"_s})
                EXPECT_TRUE(sheet.errorString().contains(part)) << sheet.errorString().toStdString();
        }
    }
    XlsProcess::readerOverride().clear();
}

// Exports of the sizes the format allows, written by LibreOffice with a text of its own in every cell:
// 52,000 × 20 and 65,536 × 15 read their first rows; 60,000 × 20 passes freexl's limit of distinct texts and
// is refused with the message saying so, never as a damaged file.
TEST_F(SheetReaderTest, LibreOfficeXlsExportsReadTheirFirstRowsOrSayTheyAreTooLarge)
{
    const struct { int rows, columns; bool reads; } cases[] = {{52000, 20, true}, {65536, 15, true}, {60000, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        QString why;
        const QString file = LargeWorkbooks::xls(c.rows, c.columns, &why);
        ASSERT_FALSE(file.isEmpty()) << why.toStdString();
        SheetReader sheet;
        if (!c.reads) {
            EXPECT_FALSE(sheet.open(file));
            EXPECT_FALSE(sheet.damaged());
            EXPECT_TRUE(sheet.overBudget());
            EXPECT_TRUE(sheet.errorString().contains(u"1048576"_s)) << sheet.errorString().toStdString();
            EXPECT_TRUE(sheet.errorString().contains(u"另存为.xlsx"_s)) << sheet.errorString().toStdString();
            continue;
        }
        expectFirstRows(sheet, file, c.columns);
        if (HasFatalFailure()) return;
        for (const auto& [row, column] : {std::pair{1, 1}, {2, 3}, {SheetReader::kMaxRows, c.columns}})
            EXPECT_EQ(sheet.value(row, column), LargeWorkbooks::cellText(row, column, c.columns)) << row;
    }
}

// A reader that is not installed, or cannot start, is a fault of the installation: the message names the
// program and where it was looked for, and never calls the file damaged.
TEST_F(SheetReaderTest, AMissingReaderIsNamedAsAnInstallationFault)
{
    writeXlsWithPerl("use Spreadsheet::WriteExcel;\nmy $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                     "$wb->add_worksheet()->write_string(0, 0, 'a');\n$wb->close();\n",
                     u"one.xls"_s);
    writeBytes(u"noexec"_s, "#!/bin/sh\n");
    for (const QString& reader : {path(u"gone/slipwright-xls"_s), path(u"noexec"_s)}) {
        SCOPED_TRACE(reader.toStdString());
        XlsProcess::readerOverride() = reader;
        SheetReader sheet;
        EXPECT_FALSE(sheet.open(path(u"one.xls"_s)));
        EXPECT_TRUE(sheet.installFault());
        EXPECT_FALSE(sheet.damaged());
        EXPECT_FALSE(sheet.errorString().contains(u"不是有效"_s)) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(u"slipwright-xls"_s)) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(reader)) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(u"安装"_s)) << sheet.errorString().toStdString();
    }
    XlsProcess::readerOverride().clear();
    EXPECT_TRUE(XlsProcess::readerPlaces().contains(XlsProcess::readerPath()));
}

} // namespace

// A writer-made .xls damaged the ways a disk or a careless copy damages one: each is refused with the
// message naming the file as damaged, before the library walks it, and nothing is read.
TEST_F(SheetReaderTest, DamagedXlsFilesAreRefusedAsDamaged)
{
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    ASSERT_FALSE(sound.isEmpty());
    {
        SheetReader sheet;
        ASSERT_TRUE(sheet.open(path(u"sound.xls"_s))) << sheet.errorString().toStdString();
        EXPECT_EQ(sheet.rowCount(), 200);
    }
    const auto cases = CraftedFiles::damagedXls(sound);
    ASSERT_EQ(cases.size(), 8);
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_NE(damaged, sound);
        writeBytes(u"damaged.xls"_s, damaged);
        SheetReader sheet;
        EXPECT_FALSE(sheet.open(path(u"damaged.xls"_s)));
        EXPECT_TRUE(sheet.damaged());
        EXPECT_TRUE(sheet.errorString().startsWith(u"不是有效的Excel(xls)文件"_s)) << sheet.errorString().toStdString();
        EXPECT_GT(sheet.errorString().size(), 18) << "the reason follows";
        EXPECT_EQ(sheet.rowCount(), 0);
        EXPECT_TRUE(sheet.sheetNames().isEmpty() || !sheet.selectSheet(0));
    }
}

// What the reader process hands back is trusted only whole: a reader that crashes, hangs, answers with a
// broken stream or dies of a sanitizer report ends the read with the reason, and the program goes on.
TEST_F(SheetReaderTest, AReaderProcessThatFailsEndsTheReadWithTheReason)
{
    writeXlsWithPerl("use Spreadsheet::WriteExcel;\nmy $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                     "my $ws = $wb->add_worksheet();\n$ws->write_string(0, 0, 'a');\n$wb->close();\n",
                     u"one.xls"_s);
    const QString real = XlsProcess::readerPath();
    const struct { const char* what; const char* script; const char* reason; } cases[] = {
        {"crash", "kill -SEGV $$\n", "异常终止"},
        {"sanitizer", "echo 'SUMMARY: AddressSanitizer: heap-buffer-overflow' >&2\nexit 86\n",
         "heap-buffer-overflow"},
        {"hang", "echo $$ > \"$PIDFILE\"\nexec sleep 30\n", "未完成"},
        {"garbage", "printf 'SWXLS1S\\377\\377\\377\\377'\n", "不完整"},
        {"cut short", "\"$REAL\" \"$@\" | head -c 10\n", "不完整"},
        {"flipped byte", "\"$REAL\" \"$@\" | sed 's/Sheet/Shoet/'\n", "不完整"},
    };
    const int limit = XlsProcess::timeLimitMs();
    qputenv("REAL", QFile::encodeName(real));
    qputenv("PIDFILE", QFile::encodeName(path(u"reader.pid"_s)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(u"reader.sh"_s, QByteArray("#!/bin/sh\n") + c.script);
        QFile::setPermissions(path(u"reader.sh"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        XlsProcess::readerOverride() = path(u"reader.sh"_s);
        // Only the reader made to hang is given a short wait.
        XlsProcess::timeLimitMs() = std::string_view(c.what) == "hang" ? 1500 : limit;
        QFile::remove(path(u"reader.pid"_s));
        SheetReader sheet;
        EXPECT_FALSE(sheet.open(path(u"one.xls"_s)));
        // A reader that hangs is stopped at the time limit, not left running behind the read.
        QFile pidFile(path(u"reader.pid"_s));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            ASSERT_GT(pid, 0);
            EXPECT_EQ(::kill(pid, 0), -1) << "the reader still runs";
            EXPECT_EQ(errno, ESRCH);
        }
        EXPECT_TRUE(sheet.damaged());
        EXPECT_TRUE(sheet.errorString().startsWith(u"不是有效的Excel(xls)文件："_s)) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(QString::fromUtf8(c.reason))) << sheet.errorString().toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
    }
    XlsProcess::readerOverride().clear();
    XlsProcess::timeLimitMs() = limit;
    qunsetenv("REAL");
    qunsetenv("PIDFILE");
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"one.xls"_s))) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.value(1, 1), u"a"_s);
}

namespace {

// One cell far larger than any address or amount, inline or shared, among ordinary ones: the sheet reads,
// the cell is cut at the limit and named, and the reader never holds the whole text.
TEST_F(SheetReaderTest, AHugeCellIsCutAtTheLimitAndNamed)
{
    {
        QByteArray big(64 * 1024 * 1024 - 400, 'x'); // the part just under its budget
        QByteArray sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>收款人</t></is></c></row>"
                               "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>";
        sheetData += big;
        big.clear();
        sheetData += "</t></is></c><c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"D2\"><v>12.5</v></c></row>";
        QByteArray sst = "<si><t>" + QByteArray(40000, 'y') + "&amp;</t></si>";
        writeZip(u"big.xlsx"_s, handParts({}, sst, sheetData));
    }
    ResourceWatch watch;
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"big.xlsx"_s))) << sheet.errorString().toStdString();
    watch.stop();
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    EXPECT_EQ(sheet.value(1, 1), u"收款人"_s);
    EXPECT_EQ(sheet.value(2, 2), QString(SheetReader::kMaxCellChars, u'x'));
    EXPECT_EQ(sheet.value(2, 3), QString(SheetReader::kMaxCellChars, u'y'));
    EXPECT_EQ(sheet.value(2, 4), u"12.5"_s);
    ASSERT_EQ(sheet.cutCells().size(), 2u);
    EXPECT_EQ(sheet.cutCells()[0].row, 2);
    EXPECT_EQ(sheet.cutCells()[0].column, 2);
    EXPECT_EQ(sheet.cutCells()[1].column, 3);
}

// A sheet naming a place twice keeps the later cell; a huge later text is cut and named like any other,
// and a cut earlier text that was replaced is no longer named.
TEST_F(SheetReaderTest, AReplacedCellIsCutAndNamedByTheTextItKeeps)
{
    const QByteArray huge(40000, 'x');
    const QByteArray sheetData = "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>甲</t></is></c>"
                                 "<c r=\"C2\" t=\"inlineStr\"><is><t>" + huge + "</t></is></c>"
                                 "<c r=\"B2\" t=\"inlineStr\"><is><t>" + huge + "</t></is></c>"
                                 "<c r=\"C2\" t=\"inlineStr\"><is><t>乙</t></is></c></row>";
    writeZip(u"twice.xlsx"_s, handParts({}, {}, sheetData));
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"twice.xlsx"_s))) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.value(2, 2), QString(SheetReader::kMaxCellChars, u'x'));
    EXPECT_EQ(sheet.value(2, 3), u"乙"_s);
    ASSERT_EQ(sheet.cutCells().size(), 1u);
    EXPECT_EQ(sheet.cutCells()[0].row, 2);
    EXPECT_EQ(sheet.cutCells()[0].column, 2);
}

// One tag longer than the tag limit in a part far under its byte budget: refused naming the part and the
// tag limit, never the part's byte budget.
TEST_F(SheetReaderTest, ATagOverTheLimitIsRefusedNamingThePartAndTheTag)
{
    const QByteArray longTag = "<x a=\"" + QByteArray(ZipReader::XmlStream::kMaxTag + 10, 'a') + "\"/>";
    const QByteArray sharedCell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const struct { const char* part; QByteArray workbookPr, sst, sheetData; } cases[] = {
        {"xl/workbook.xml", longTag, "<si><t>a</t></si>", sharedCell},
        {"xl/worksheets/data.xml", {}, "<si><t>a</t></si>", sharedCell + longTag},
        {"xl/sharedStrings.xml", {}, longTag + "<si><t>a</t></si>", sharedCell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const QString name = QFileInfo(QString::fromLatin1(c.part)).baseName() + u".xlsx"_s;
        writeZip(name, handParts(c.workbookPr, c.sst, c.sheetData));
        expectOverBudget(name, QString::number(ZipReader::XmlStream::kMaxTag));
        SheetReader sheet;
        sheet.open(path(name));
        EXPECT_TRUE(sheet.errorString().contains(QString::fromLatin1(c.part))) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(u"标签"_s)) << sheet.errorString().toStdString();
        EXPECT_FALSE(sheet.errorString().contains(QString::number(ZipReader::kMaxEntryBytes)));
        EXPECT_FALSE(sheet.errorString().contains(QString::number(SheetReader::kMaxSharedStringBytes)));
    }
}

// The shared strings are read only as far as the last text the rows read name. Rows naming a text behind
// more bytes than the budget are refused with the file, the part and the limit, in little memory; under a
// declared size that hides the bytes they end in an error. Never are they read as empty.
TEST_F(SheetReaderTest, SharedStringsFarBehindTheirBudgetAreRefusedByName)
{
    const QByteArray filler(200, 'z');
    const int items = int(SheetReader::kMaxSharedStringBytes / (filler.size() + 20)) + 1000;
    ASSERT_TRUE(CraftedFiles::writeSharedStringsXlsx(path(u"sst.xlsx"_s), 1, 1, items, filler, items - 1));
    expectOverBudget(u"sst.xlsx"_s, QString::number(SheetReader::kMaxSharedStringBytes));
    {
        SheetReader sheet;
        sheet.open(path(u"sst.xlsx"_s));
        EXPECT_TRUE(sheet.errorString().contains(u"xl/sharedStrings.xml"_s)) << sheet.errorString().toStdString();
    }
    // The same bytes under a declared size of 100 bytes.
    QFile f(path(u"sst.xlsx"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    const QByteArray name = "xl/sharedStrings.xml";
    for (const QByteArray& header : {QByteArray("PK\x03\x04", 4), QByteArray("PK\x01\x02", 4)}) {
        const bool central = header[2] == '\x01';
        for (qsizetype at = zip.indexOf(header); at >= 0; at = zip.indexOf(header, at + 4)) {
            if (zip.mid(at + (central ? 46 : 30), name.size()) != name) continue;
            const qsizetype sizeAt = at + (central ? 24 : 22);
            zip[sizeAt] = 100;
            zip[sizeAt + 1] = zip[sizeAt + 2] = zip[sizeAt + 3] = 0;
        }
    }
    f.seek(0);
    f.write(zip);
    f.close();
    zip.clear();
    SheetReader sheet;
    EXPECT_FALSE(sheet.open(path(u"sst.xlsx"_s)));
    EXPECT_TRUE(sheet.errorString().contains(u"sharedStrings"_s)) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.rowCount(), 0);
}

// 900,000 shared strings (about 60 MB unzipped) behind 6,001 rows of 150 columns: every row reads, with only
// the texts it names, in bounded memory.
TEST_F(SheetReaderTest, NineHundredThousandSharedStringsReadWithTheirRows)
{
    ASSERT_TRUE(CraftedFiles::writeSharedStringsXlsx(path(u"strings.xlsx"_s), 6001, 150, 900000, "甲乙丙丁戊己庚辛壬癸子丑"));
    ResourceWatch watch;
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"strings.xlsx"_s))) << sheet.errorString().toStdString();
    watch.stop();
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    EXPECT_EQ(sheet.rowCount(), 6001);
    EXPECT_EQ(sheet.value(1, 1), u"文本0甲乙丙丁戊己庚辛壬癸子丑"_s);
    EXPECT_EQ(sheet.value(6000, 150), u"文本899999甲乙丙丁戊己庚辛壬癸子丑"_s);
    EXPECT_EQ(sheet.value(6001, 150), u"文本149甲乙丙丁戊己庚辛壬癸子丑"_s); // past the last item the first ones again
}

// An export of 100,000 rows × 20 columns of texts of their own (libxlsxwriter; its shared strings over 48
// MB): the first rows read, with their texts, in bounded memory, and the rows past them are said left out.
TEST_F(SheetReaderTest, AHundredThousandRowExportReadsItsFirstRows)
{
    QString why;
    const QString file = LargeWorkbooks::xlsx(100000, 20, &why);
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    {
        ZipReader zip(file);
        EXPECT_GT(zip.declaredSize(u"xl/sharedStrings.xml"_s), 48 * 1000 * 1000);
    }
    SheetReader sheet;
    expectFirstRows(sheet, file, 20);
    if (HasFatalFailure()) return;
    for (const auto& [row, column] : {std::pair{1, 1}, {2, 7}, {3000, 13}, {SheetReader::kMaxRows, 20}})
        EXPECT_EQ(sheet.value(row, column), LargeWorkbooks::cellText(row, column, 20)) << row << "," << column;
}

// Small crafted parts that would cost an XML reader minutes and gigabytes: an internal entity used 80,000
// times, ten million unclosed elements, 90,000 attributes on one tag. Each is refused naming the file, the
// part and the limit, in little memory.
TEST_F(SheetReaderTest, CraftedXmlIsRefusedByTheLimitItWouldPass)
{
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const QByteArray entity = "<!DOCTYPE x [<!ENTITY e \"" + QByteArray(4000, 'e') + "\">]>";
    const QByteArray entityText = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray("&e;").repeated(80000)
                                  + "</t></is></c></row>";
    QByteArray attributes;
    for (int i = 0; i < 90000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    const QByteArray nested = QByteArray("<a>").repeated(10 * 1000 * 1000);
    const QString depth = QString::number(ZipReader::XmlStream::kMaxDepth);
    const QString many = QString::number(ZipReader::XmlStream::kMaxAttributes);
    const struct {
        const char* part;
        QByteArray workbookPr, sst, sheetData;
        QString limit;
    } cases[] = {
        {"xl/worksheets/data.xml", {}, {}, entityText, u"DOCTYPE"_s},
        {"xl/sharedStrings.xml", {}, "<si><t>&e;&e;</t></si>", cell, u"DOCTYPE"_s},
        {"xl/worksheets/data.xml", {}, "<si><t>a</t></si>", cell + nested, depth},
        {"xl/worksheets/data.xml", {}, "<si><t>a</t></si>", "<row r=\"3\"><c r=\"A3\"" + attributes + "/></row>", many},
        {"xl/workbook.xml", "<workbookPr" + attributes + "/>", "<si><t>a</t></si>", cell, many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        auto parts = handParts(c.workbookPr, c.sst, c.sheetData);
        const QString part = QString::fromLatin1(c.part);
        if (c.limit == u"DOCTYPE"_s)
            parts[part].prepend(entity);
        writeZip(u"crafted.xlsx"_s, parts);
        parts.clear();
        expectOverBudget(u"crafted.xlsx"_s, c.limit);
        SheetReader sheet;
        sheet.open(path(u"crafted.xlsx"_s));
        EXPECT_TRUE(sheet.errorString().contains(part)) << sheet.errorString().toStdString();
        QFile::remove(path(u"crafted.xlsx"_s));
    }
}

// What a writer may put in a part without passing a limit reads as it stands: a declaration of the XML,
// comments and CDATA holding quotes and brackets, a '>' in an attribute value, elements nested 200 deep.
TEST_F(SheetReaderTest, CommentsCdataAndBracketsInValuesAreReadAsTheyStand)
{
    const QByteArray deep = QByteArray("<x>").repeated(200) + QByteArray("</x>").repeated(200);
    const QByteArray sheetData =
        "<!-- a > \"b ' <c r=\"Z9\"> --><row r=\"1\"><c r=\"A1\" t=\"inlineStr\" x=\"[>100]\" y='\"'>"
        "<is><t><![CDATA[<甲> \" ' ]]></t></is></c><?pi a > b?><c r=\"B1\"><v>7</v></c></row>"
        + deep;
    auto parts = handParts({}, {}, sheetData);
    parts[u"xl/worksheets/data.xml"_s].prepend("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    writeZip(u"fine.xlsx"_s, parts);
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"fine.xlsx"_s))) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.value(1, 1), u"<甲> \" ' "_s);
    EXPECT_EQ(sheet.value(1, 2), u"7"_s);
    EXPECT_EQ(sheet.rowCount(), 1);
}

// Cells each under the cell limit whose texts together pass the sheet's text budget: refused by name.
TEST_F(SheetReaderTest, MoreTextThanTheSheetsBudgetIsRefusedByName)
{
    const QByteArray line = QByteArray(30000, 'a') + "\n";
    writeBytes(u"text.csv"_s, line.repeated(SheetReader::kMaxTextChars / 30000 + 2));
    expectOverBudget(u"text.csv"_s, QString::number(SheetReader::kMaxTextChars));
}

} // namespace

namespace {

// What QXmlStreamReader says of a part read to its end.
QString xmlError(const QByteArray& part)
{
    QXmlStreamReader xml(part);
    while (!xml.atEnd())
        xml.readNext();
    return xml.errorString();
}

} // namespace

// Shared strings and sheets as writers put them and as they break: each text reads as QXmlStreamReader reads
// it, and a part broken before the last text the rows name is refused in QXmlStreamReader's own words.
TEST_F(SheetReaderTest, PartsReadAsTheXmlReaderReadsThemAndAreRefusedInItsWords)
{
    const QByteArray twoCells = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    const QByteArray ns = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const struct {
        const char* what;
        QByteArray sst, sheetData;
        QStringList texts; // A1 and B1; none when the part named is refused
        QString brokenPart;
    } cases[] = {
        {"entities and references", ns + "<si><t>a&lt;b&gt;&amp;&quot;&apos;&#20013;&#x1F600;</t></si><si><t>&#x4e2d;</t></si></sst>",
         twoCells, {u"a<b>&\"'中😀"_s, u"中"_s}, {}},
        {"CDATA", ns + "<si><t><![CDATA[<甲> & ]]>乙</t></si><si><t><![CDATA[]]></t></si></sst>", twoCells,
         {u"<甲> & 乙"_s, QString()}, {}},
        {"runs and a phonetic run",
         ns + "<si><r><rPr><b/></rPr><t>富</t></r><r><t xml:space=\"preserve\"> 士 </t></r><rPh sb=\"0\" eb=\"1\"><t>ふ</t>"
              "</rPh></si><si><rPh><t>よみ</t></rPh><t>读</t></si></sst>",
         twoCells, {u"富 士 "_s, u"读"_s}, {}},
        {"empty items", ns + "<si/><si><t/></si></sst>", twoCells, {QString(), QString()}, {}},
        {"whitespace", ns + "<si><t xml:space=\"preserve\">  a\n\tb  </t></si><si>\n<t> </t>\n</si></sst>", twoCells,
         {u"  a\n\tb  "_s, u" "_s}, {}},
        {"prefixed elements",
         "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:si><x:t>p</x:t></x:si>"
         "<x:si><x:t>q</x:t></x:si></x:sst>",
         twoCells, {u"p"_s, u"q"_s}, {}},
        {"a comment and a line end of two characters", ns + "<!-- c --><si><t>a\r\nb</t></si><si><t>c</t></si></sst>",
         twoCells, {u"a\nb"_s, u"c"_s}, {}},
        {"broken past the last text named", ns + "<si><t>a</t></si><si><t>b</t></si><si><t>c</si>", twoCells,
         {u"a"_s, u"b"_s}, {}},
        {"broken before a text named", ns + "<si><t>a</si><si><t>b</t></si></sst>", twoCells, {},
         u"xl/sharedStrings.xml"_s},
        {"bytes no UTF-8 holds before a text named", ns + "<si><t>\xC0\x80</t></si><si><t>b</t></si></sst>", twoCells,
         {}, u"xl/sharedStrings.xml"_s},
        {"an unknown entity", ns + "<si><t>&nbsp;</t></si><si><t>b</t></si></sst>", twoCells, {},
         u"xl/sharedStrings.xml"_s},
        {"a sheet broken in a cell", ns + "<si><t>a</t></si></sst>",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></row>", {}, u"xl/worksheets/data.xml"_s},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parts = handParts({}, {}, c.sheetData);
        parts[u"xl/sharedStrings.xml"_s] = c.sst;
        const QString name = u"case%1.xlsx"_s.arg(++n);
        writeZip(name, parts);
        SheetReader sheet;
        const bool read = sheet.open(path(name));
        if (c.brokenPart.isEmpty()) {
            ASSERT_TRUE(read) << sheet.errorString().toStdString();
            EXPECT_EQ(sheet.value(1, 1), c.texts.value(0));
            EXPECT_EQ(sheet.value(1, 2), c.texts.value(1));
            continue;
        }
        EXPECT_FALSE(read);
        const bool sheetPart = c.brokenPart.startsWith(u"xl/worksheets"_s);
        const QByteArray broken = sheetPart ? parts[c.brokenPart] : c.sst;
        const QString why = sheetPart ? u"工作表内容有误："_s : c.brokenPart + u"内容有误："_s;
        EXPECT_EQ(sheet.errorString(), why + xmlError(broken) + u"\n文件："_s + path(name));
        EXPECT_FALSE(sheet.overBudget());
    }
}

// A workbook LibreOffice writes, of texts that need escaping, spaces at their ends and a line break: every
// XML part of it is taken by the plain scanner and walked as QXmlStreamReader walks it, and each text reads
// as it was written.
TEST_F(SheetReaderTest, ALibreOfficeWorkbookIsTakenByThePlainScannerWithItsTexts)
{
    const QStringList texts = {u"a<b>&\"'c"_s, u"  前后空格  "_s, u"两行\n文本"_s, u"😀 &amp; ]]>"_s, u"中文"_s, u"中文"_s};
    QByteArray csv;
    for (const QString& t : texts)
        csv += (csv.isEmpty() ? "\"" : ",\"") + QString(t).replace(u'"', u"\"\""_s).toUtf8() + '"';
    writeBytes(u"lo-texts.csv"_s, csv + "\n" + csv + "\n");
    QString why;
    const QString file = LargeWorkbooks::convert(path(u"lo-texts.csv"_s), u"xlsx"_s, &why);
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    {
        ZipReader zip(file);
        int walked = 0;
        for (const QString& part : zip.entryNames()) {
            if (!part.endsWith(u".xml"_s) && !part.endsWith(u".rels"_s)) continue;
            SCOPED_TRACE(part.toStdString());
            const auto bytes = zip.read(part);
            ASSERT_TRUE(bytes);
            const XmlWalk::Walks w = XmlWalk::both(*bytes);
            EXPECT_FALSE(w.leftToQt);
            EXPECT_EQ(w.plain, w.qt);
            ++walked;
        }
        EXPECT_GE(walked, 5);
        EXPECT_TRUE(zip.contains(u"xl/sharedStrings.xml"_s));
    }
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(file)) << sheet.errorString().toStdString();
    EXPECT_EQ(sheet.rowCount(), 2);
    for (int row = 1; row <= 2; ++row)
        for (int c = 0; c < texts.size(); ++c)
            EXPECT_EQ(sheet.value(row, c + 1), texts[c]) << row << "," << c + 1;
}
