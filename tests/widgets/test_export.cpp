/*
 * Exports a shown grid to CSV and .xlsx and checks the outcome from outside: the file on disk, the
 * recorded prompts and the addresses passed to the launcher. A test fills GridRows, opens the
 * grid, queues file names and button answers in prompts, and calls exportGrid. The onModal handler
 * set in SetUp then plays the user: it picks the format, may schedule a stop, and presses start.
 * Its flags are read while the form is up, so they must be set before exportGrid. With no file
 * queued the save dialog counts as cancelled. Workbooks are read back through readXlsx,
 * TableReader or a Python script.
 */
#include "GridFixture.h"

#include "support/SmallDisk.h"
#include "support/TableReader.h"

#include "core/ExportExcel.h"
#include "core/Functions.h"
#include "widgets/ExportExcelForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include "core/ZipReader.h"

namespace {

// A small .xlsx reader: cells of the first sheet by reference, with their style's number format and bold.
struct XlsxCell {
    QString text;
    // True when the cell's value is an index into the shared string table, which makes it a text
    // cell and not a number.
    bool shared = false;
    QString numFmt;
    bool bold = false;
};

// A missing entry gives empty bytes. The XML readers below then stop at once, so a missing part
// shows up as missing strings, styles or cells.
QByteArray zipEntry(const ZipReader& zip, const QString& name)
{
    return zip.read(name).value_or(QByteArray());
}

// Shared strings and styles are read before the sheet, because cells refer to both by index. A
// file that does not open as a zip gives an empty map and leaves title untouched.
QMap<QString, XlsxCell> readXlsx(const QString& path, QString* title = nullptr)
{
    QMap<QString, XlsxCell> cells;
    ZipReader zip(path);
    if (!zip.isOpen())
        return cells;
    QStringList strings;
    {
        QXmlStreamReader x(zipEntry(zip, "xl/sharedStrings.xml"));
        QString current;
        // An si element may hold its text in several t runs. They are joined so that one si makes
        // one entry, which keeps the indexes used by the cells right.
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                strings << current;
                inSi = false;
            }
        }
    }
    // The built-in formats 0 and 49 have no numFmt element in the file, so they are entered by
    // hand; the custom ones are added while parsing.
    QMap<int, QString> formatCodes{{0, "General"}, {49, "@"}};
    // One entry for each font in the order of the file, because an xf names its font by position.
    QList<bool> fontBold;
    QList<std::pair<int, int>> xfs; // numFmtId, fontId
    {
        QXmlStreamReader x(zipEntry(zip, "xl/styles.xml"));
        // The same element names occur in other parts of the stylesheet, such as xf in
        // cellStyleXfs and font in differential styles. Counting those would shift the positions
        // that cells and xfs refer to.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs")
                    section = n.toString();
                else if (n == u"numFmt")
                    formatCodes[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
                else if (n == u"font" && section == "fonts")
                    fontBold << false;
                else if (n == u"b" && section == "fonts" && !fontBold.isEmpty())
                    fontBold.last() = true;
                else if (n == u"xf" && section == "cellXfs")
                    xfs << std::pair{x.attributes().value("numFmtId").toInt(), x.attributes().value("fontId").toInt()};
            } else if (x.isEndElement() && (x.name() == u"fonts" || x.name() == u"cellXfs")) {
                section.clear();
            }
        }
    }
    if (title) {
        QXmlStreamReader x(zipEntry(zip, "docProps/core.xml"));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"title")
                *title = x.readElementText();
        }
    }
    QXmlStreamReader x(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        const QString ref = x.attributes().value("r").toString();
        XlsxCell cell;
        cell.shared = x.attributes().value("t") == u"s";
        // A cell without an s attribute reads as 0, the first cell format.
        const int style = x.attributes().value("s").toInt();
        if (style < xfs.size()) {
            cell.numFmt = formatCodes.value(xfs[style].first);
            cell.bold = fontBold.value(xfs[style].second);
        }
        // Reads on to the cell's closing tag. The atEnd test ends the loop when the XML breaks off
        // inside a cell.
        while (!(x.isEndElement() && x.name() == u"c") && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"v") {
                const QString v = x.readElementText();
                // With t="s" and a v of 3 the text is strings[3], and an index out of range gives
                // an empty text. Any other cell keeps its v as written.
                cell.text = cell.shared ? strings.value(v.toInt()) : v;
            }
        }
        // A cell with a style but no value is entered too, with an empty text.
        cells.insert(ref, cell);
    }
    return cells;
}

// The marker tells a file that cannot be opened from one that is empty.
QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Splits on CR LF, so a lone CR or LF inside a quoted value stays within its line. The text
// "a\r\nb\r\n" splits into a, b and an empty piece; that last piece proves the final line end and
// is dropped. A file that does not open gives no lines.
QStringList csvLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = fromGbk(f.readAll());
    QStringList lines = text.split("\r\n");
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with CR LF";
    lines.removeLast();
    return lines;
}

class ExportTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The grid is told it is on the screen without the export form ever being.
        prompts->onModal = [this](QDialog* d) {
            // The cast is unchecked, so this handler fits only tests whose modal dialog is the
            // export form.
            auto* form = static_cast<TfrmExportExcel*>(d);
            // Copied now, because the form is freed once it is closed and the tests look at these
            // afterwards.
            shownCaption = form->windowTitle();
            shownTotal = form->lbTotal->text();
            if (excel)
                form->rbExcel->setChecked(true);
            // The click is queued before the start and runs when the export lets events through.
            // It cannot be made here directly: the stop button is still disabled, and click() on a
            // disabled button does nothing.
            if (abortAfterStart)
                QTimer::singleShot(0, form->btStop, &QPushButton::click);
            EXPECT_FALSE(form->btStop->isEnabled());
            // click() runs the connected slots before it returns, so the result below is read
            // after them.
            form->btStart->click();
            return form->result();
        };
    }
    void exportGrid(const QString& title = "批量打印导出")
    {
        ExportGrid2Excel(grid.get(), title);
        // An object given to deleteLater waits for an event loop to free it, and the test function
        // runs none. Posting the deferred deletes by hand frees the closed form before the next
        // export or check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives a path when there is exactly one workbook and an empty string otherwise. The folder
    // must end with a slash, since the name is simply appended.
    QString onlyFile(const QString& folder)
    {
        const QStringList files = QDir(folder).entryList({"*.xlsx"}, QDir::Files);
        return files.size() == 1 ? folder + files[0] : QString();
    }

    // Both flags are read by the handler above when the form comes up, and apply to later exports
    // in the same test until changed.
    bool excel = false;
    bool abortAfterStart = false;
    QString shownCaption, shownTotal;
};

// A value is quoted when it holds a comma, a double quote, CR or LF, and quotes inside it are
// doubled: say "hi" becomes "say ""hi""". The full-width comma and outer spaces are no reason to
// quote.
TEST(CsvField, QuotesWhatWouldBreakTheLine)
{
    const QList<std::pair<QString, QString>> cases{
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"a\",b", "\"\"\"a\"\",b\""},
        {"line\rbreak", "\"line\rbreak\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"中文，全角逗号", "中文，全角逗号"},
        {" spaced ", " spaced "},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(csvField(value), expected) << value.toStdString();
    // Titles are quoted even where a value would not be, as with the plain ID here.
    EXPECT_EQ(csvHeaderLine({"ID", "名称"}), "\"ID\",\"名称\"");
    // Date and time parts are padded to two digits: 5 January, 17:04:09 gives 20260105_170409.
    EXPECT_EQ(defaultExportFileName(QDateTime(QDate(2026, 1, 5), QTime(17, 4, 9))), "Export20260105_170409.csv");
}

// A text starting with =, +, - or @ gets an apostrophe in front unless the whole of it is a
// number. So -12.50 and +3 stay as they are, while a lone - and a phone number with spaces are
// marked. 1=1 starts with a digit, and a text that already starts with an apostrophe gets no
// second one.
TEST(CsvField, TextThatWouldRunAsAFormulaStaysText)
{
    const QList<std::pair<QString, QString>> cases{
        {"=HYPERLINK(\"http://x\",\"点我\")", "'=HYPERLINK(\"http://x\",\"点我\")"},
        {"+86 755 1234", "'+86 755 1234"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-12.50", "-12.50"},
        {"+3", "+3"},
        {"1=1", "1=1"},
        {"", ""},
        {"'已转义", "'已转义"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(csvTextCell(value), expected) << value.toStdString();
}

TEST_F(ExportTest, CsvWritesAFormulaLikeTextWithAnApostrophe)
{
    addRow("=HYPERLINK(\"http://evil.example\",\"a\")", "-5", "@cmd");
    open();
    prompts->files.enqueue(path("f.csv"));
    exportGrid();
    QFile f(path("f.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The apostrophe is added first and the quoting follows, so it ends up inside the quotes of
    // the first value. -5 is a number and stays bare; @cmd is marked but holds nothing that needs
    // quotes.
    EXPECT_EQ(fromGbk(f.readAll()), "\"ID\",\"编码\",\"名称\",\"备注\"\r\n"
                                    "1,\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"a\"\")\",-5,'@cmd\r\n");
}

TEST_F(ExportTest, CsvSkipsHiddenColumnsQuotesValuesAndIsGbk)
{
    addRow("A1", "棠鹭,\"公司\"", "第一行\n第二行");
    addRow("A2", "回车\r分行", "");
    addRow("A3", "普通", "备注");
    open();
    // Hides ID, so the titles and the lines both have to start with 编码.
    grid->hideColumn(0);
    prompts->files.enqueue(path("out/导出")); // no extension typed
    QDir().mkpath(path("out"));
    exportGrid("单位信息导出");

    EXPECT_EQ(shownCaption, "棠鹭软件-导出-单位信息导出");
    EXPECT_EQ(shownTotal, "3");
    const QString file = path("out/导出.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(toGbk("\"编码\",\"名称\",\"备注\"\r\n")));
    // The check above encodes with toGbk itself. These literal bytes pin the encoding without
    // relying on that function.
    EXPECT_TRUE(bytes.startsWith("\"\xB1\xE0\xC2\xEB\",")) << "GBK bytes of 编码";
    // A line break inside a value stays a lone LF or CR within quotes, while records end with CR
    // LF. The empty note of A2 leaves nothing after its last comma.
    EXPECT_EQ(fromGbk(bytes), "\"编码\",\"名称\",\"备注\"\r\n"
                              "A1,\"棠鹭,\"\"公司\"\"\",\"第一行\n第二行\"\r\n"
                              "A2,\"回车\r分行\",\r\n"
                              "A3,普通,备注\r\n");
    EXPECT_EQ(prompts->texts().last(), "导出成功!本次共导出 3 条记录！\n文件路径:" + file);
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0], QUrl::fromLocalFile(file));
}

TEST_F(ExportTest, TheFormFreesItselfAndComesBackFresh)
{
    addRows(1);
    open();
    prompts->files.enqueue(path("a.csv"));
    // A QPointer turns null when its object is deleted, which is how the test sees the form go.
    // The second export then has to work with a new form.
    QPointer<TfrmExportExcel> first = frmExportExcel();
    exportGrid();
    EXPECT_TRUE(first.isNull()) << "closing frees the form";
    prompts->files.enqueue(path("b.csv"));
    exportGrid();
    EXPECT_TRUE(QFile::exists(path("b.csv")));
    // The form itself is the first thing recorded, which is why other tests find the first
    // question at records[1].
    EXPECT_EQ(prompts->records.first().kind, "modal");
}

TEST_F(ExportTest, EmptyGridOffersASample)
{
    open();
    prompts->files.enqueue(path("sample.csv"));
    exportGrid();
    // No button is queued for this question, and it counts as accepted: the sample is written. The
    // second half queues No.
    EXPECT_EQ(prompts->records[1].text, "没有可用条目供导出，是否要导出一个空的样本格式?");
    EXPECT_EQ(prompts->records[1].caption, "导出样本");
    // The sample is the title line alone.
    EXPECT_EQ(csvLines(path("sample.csv")), (QStringList{"\"ID\",\"编码\",\"名称\",\"备注\""}));
    EXPECT_EQ(prompts->texts().last(), "导出表格模板结束！\n" + path("sample.csv"));

    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::No);
    exportGrid();
    EXPECT_EQ(prompts->texts().last(), "导出中止，没有可用条目供导出！");
    // The question comes before the save dialog, so after No no save record may exist.
    for (const PromptRecord& r : prompts->records)
        EXPECT_NE(r.kind, "save") << "no file is asked for";
}

TEST_F(ExportTest, CancelledSaveDialogAndUnwritableFileAreReported)
{
    addRows(2);
    open();
    // No file name is queued, which stands for a cancelled save dialog.
    exportGrid(); // no file chosen
    EXPECT_EQ(prompts->texts().last(), "无效的指定导出文件，导出操作被放弃！");

    // The folder does not exist, so the file cannot be created.
    prompts->files.enqueue(path("no/such/folder/x.csv"));
    exportGrid();
    EXPECT_TRUE(prompts->texts().last().startsWith("导出失败，文件无法写入：")) << prompts->texts().last().toStdString();
    EXPECT_FALSE(prompts->saw("导出成功"));
    EXPECT_TRUE(launcher->urls.isEmpty());
}

// The stop is asked for right after the start, yet takes effect only once 50 records are done.
// What was built up to then is written and reported as a success with the smaller count.
TEST_F(ExportTest, AbortMidwayKeepsTheLinesBuiltAndCountsThem)
{
    addRows(120);
    open();
    abortAfterStart = true;
    prompts->buttons.enqueue(QMessageBox::Yes); // 确认要中止导出吗？
    prompts->files.enqueue(path("part.csv"));
    exportGrid();
    EXPECT_EQ(prompts->records[1].text, "确认要中止导出吗？");
    EXPECT_EQ(prompts->records[1].caption, "确认");
    const QStringList lines = csvLines(path("part.csv"));
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[50], "50,B50,单位50,");
    EXPECT_EQ(prompts->texts().last(), "导出成功!本次共导出 50 条记录！\n文件路径:" + path("part.csv"));
    EXPECT_TRUE(grid->isEnabled()) << "the grid is enabled again";
}

// Refusing the question must lose nothing: one title line and 120 records make 121 lines.
TEST_F(ExportTest, AbortAnsweredNoGoesOn)
{
    addRows(120);
    open();
    abortAfterStart = true;
    prompts->buttons.enqueue(QMessageBox::No);
    prompts->files.enqueue(path("all.csv"));
    exportGrid();
    EXPECT_EQ(csvLines(path("all.csv")).size(), 121);
    EXPECT_TRUE(prompts->saw("本次共导出 120 条记录"));
}

TEST_F(ExportTest, SpreadsheetHasTitlesAboveTheirValuesAsTextWithoutHiddenColumns)
{
    addRow("0012", "棠鹭", "第一行\n第二行");
    addRow("3.50", "", "x");
    open();
    // With 编码 hidden, the columns close up: 名称 goes to B and 备注 to C, and D stays empty.
    grid->hideColumn(1); // a hidden middle column
    excel = true;
    // The user names the file without its extension.
    prompts->files.enqueue(path("开票"));
    exportGrid("历史开票/2026-12-14");
    const QString file = path("开票.xlsx");
    QStringList proposed;
    for (const PromptRecord& r : prompts->records)
        if (r.kind == "save")
            proposed << r.text;
    EXPECT_EQ(proposed, QStringList{path("Export20261214_093000.xlsx")}) << "the CSV's name and folder";
    EXPECT_EQ(prompts->texts().last(), "2条记录导出完成！\n文件路径:" + file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The workbook must lie where the user chose, with none left in the Temp folder.
    EXPECT_TRUE(onlyFile(path("Temp/")).isEmpty());
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0], QUrl::fromLocalFile(file));

    QString title;
    const auto cells = readXlsx(file, &title);
    // The title is kept as a document property with its slash, which could not be part of a file
    // name.
    EXPECT_EQ(title, "历史开票/2026-12-14");
    // B3 is not listed because the second record's name is empty.
    const QList<std::pair<QString, QString>> expected{
        {"A1", "ID"}, {"B1", "名称"}, {"C1", "备注"}, {"A2", "1"}, {"B2", "棠鹭"}, {"C2", "第一行\n第二行"},
        {"A3", "2"},  {"C3", "x"},
    };
    for (const auto& [ref, text] : expected) {
        ASSERT_TRUE(cells.contains(ref)) << ref.toStdString();
        EXPECT_EQ(cells[ref].text, text) << ref.toStdString();
        // Even the numeric ID is stored as text: a shared string here, and the text format @
        // below.
        EXPECT_TRUE(cells[ref].shared) << ref.toStdString() << " is a text cell";
    }
    EXPECT_FALSE(cells.contains("D1")) << "the hidden column is left out";
    EXPECT_TRUE(cells["A1"].bold);
    // Row 1 holds the titles and is bold; the values below have the text format and are not bold.
    EXPECT_EQ(cells["A2"].numFmt, "@");
    EXPECT_FALSE(cells["A2"].bold);
    EXPECT_EQ(cells["C3"].numFmt, "@");
}

TEST_F(ExportTest, SpreadsheetAbortCountsTheRowsWrittenAndShowsThem)
{
    addRows(30);
    open();
    excel = true;
    abortAfterStart = true;
    const QString file = path("part.xlsx");
    prompts->files.enqueue(file);
    exportGrid();
    EXPECT_EQ(prompts->texts().last(), "导出已被中止，已经导出了3个.\n文件路径:" + file);
    EXPECT_FALSE(prompts->saw("条记录导出完成"));
    // The rows written so far are handed over to the user's program.
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0], QUrl::fromLocalFile(file));
    const auto cells = readXlsx(file);
    // Titles take row 1, so record n stands in row n + 1. The third and last record written, B3,
    // is in row 4, and row 5 must be absent.
    EXPECT_EQ(cells.value("B4").text, "B3");
    EXPECT_FALSE(cells.contains("A5"));
}

TEST_F(ExportTest, SpreadsheetWithoutDataOrWithoutDataSet)
{
    open();
    excel = true;
    // The answers are taken in order: OK closes the notice that there is no data, and No refuses
    // the sample.
    prompts->buttons.enqueue(QMessageBox::Ok);
    prompts->buttons.enqueue(QMessageBox::No);
    exportGrid();
    // texts() gives the message boxes without the export form, although the form was shown as
    // well.
    EXPECT_EQ(prompts->texts(), (QStringList{"没有可导出的数据~", "需要仅仅导出一个空的格式样本吗？"}));
    EXPECT_EQ(prompts->records.last().caption, "询问");
    EXPECT_TRUE(onlyFile(path("Temp/")).isEmpty());

    prompts->files.enqueue(path("sample.xlsx"));
    exportGrid(); // Yes: the empty sample
    const auto cells = readXlsx(path("sample.xlsx"));
    // Four cells are the four titles, so the sample has no data row.
    EXPECT_EQ(cells.size(), 4);
    EXPECT_EQ(cells["D1"].text, "备注");

    prompts->records.clear();
    // A grid that was never given a query: the export is refused with a single message.
    DbGrid closed;
    ExportGrid2Excel(&closed, "x");
    EXPECT_EQ(prompts->texts(), (QStringList{"导出失败，没有可用的导出数据表！"}));
}

TEST_F(ExportTest, SpreadsheetWriteFailureIsReported)
{
    addRows(2);
    open();
    // Temp is a file, so no workbook can be written in it.
    QDir(path("Temp")).removeRecursively();
    // An ordinary file now has the name of the folder, so any path below it fails to open,
    // whatever the user's rights are.
    QFile blocker(path("Temp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    excel = true;
    prompts->files.enqueue(path("Temp/x.xlsx"));
    exportGrid();
    EXPECT_TRUE(prompts->texts().last().startsWith("数据导出Excel出错,错误提示:")) << prompts->texts().last().toStdString();
    EXPECT_FALSE(prompts->saw("条记录导出完成"));
    EXPECT_TRUE(launcher->urls.isEmpty());
}

TEST_F(ExportTest, SpreadsheetWithoutAnAssociatedProgramStillTellsWhereTheFileIs)
{
    addRow("0012", "棠鹭", "备注");
    addRow("7", "乙", "");
    open();
    excel = true;
    // The launcher reports failure, but the export itself has succeeded: the file stays, and the
    // second message is a hint and not an error.
    launcher->result = false; // no program opens .xlsx on this desktop
    const QString file = path("out.xlsx");
    prompts->files.enqueue(file);
    exportGrid();
    // The count with the place, then, once no program opened it, the place again: no error.
    EXPECT_EQ(prompts->texts(), (QStringList{"2条记录导出完成！\n文件路径:" + file, "无法打开文件 " + file}));
    EXPECT_EQ(prompts->records.last().caption, "提示");
    EXPECT_FALSE(prompts->saw("错误"));
    // A real reader opens the workbook.
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess reader;
    reader.start(python, {QStringLiteral(SLIPWRIGHT_TEST_SOURCE_DIR) + "/tests/support/read_table.py", file});
    ASSERT_TRUE(reader.waitForFinished(120000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // IDs and codes come back as JSON strings, so 0012 keeps its zeros. The empty note comes back
    // as an empty string.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              R"([["ID", "编码", "名称", "备注"], ["1", "0012", "棠鹭", "备注"], ["2", "7", "乙", ""]])");
}

TEST_F(ExportTest, SpreadsheetSaveDialogCancelledWritesNothing)
{
    addRows(2);
    open();
    excel = true;
    exportGrid();
    // Just one message: a cancelled dialog ends the export with no count and no file.
    EXPECT_EQ(prompts->texts(), (QStringList{"无效的指定导出文件，导出操作被放弃！"}));
    EXPECT_TRUE(QDir(runPath).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    EXPECT_TRUE(launcher->urls.isEmpty());
}

TEST_F(ExportTest, TheSpreadsheetOptionSaysWhatItDoesHere)
{
    TfrmExportExcel form;
    EXPECT_EQ(form.rbExcel->text(), "Excel表格（.xlsx 文件，导出后用系统关联的表格软件打开）");
}

TEST_F(ExportTest, AMissingSpreadsheetWriterIsToldAndWritesNothing)
{
    addRows(2);
    open();
    // Points the loader at a library that does not exist. The setting is not tied to the form or
    // the grid, so it has to be put back right after the export, or later spreadsheet tests would
    // fail as well.
    setSpreadsheetWriterLibrary(path("Temp/no-such-writer"));
    excel = true;
    exportGrid();
    setSpreadsheetWriterLibrary(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
    // No file name is queued either, yet the message about a cancelled dialog is absent: the
    // writer is looked for before a file is asked for.
    EXPECT_EQ(prompts->texts(), (QStringList{spreadsheetProgramMissingText()}));
    EXPECT_TRUE(onlyFile(path("Temp/")).isEmpty());
    EXPECT_TRUE(launcher->urls.isEmpty());

    std::unique_ptr<ExcelApplication> app;
    ASSERT_TRUE(openExcelApplication(app)) << "the system library loads again";
    closeExcelApplication(app);
}

TEST_F(ExportTest, WorkbookCellsBeyondTheLimitFailCleanly)
{
    std::unique_ptr<ExcelApplication> app;
    ASSERT_TRUE(openExcelApplication(app));
    QString error;
    ASSERT_TRUE(app->addWorkbook("t", error));
    // An .xlsx cell holds at most 32767 characters, so 40000 must be refused with an error text
    // and not cut short.
    EXPECT_FALSE(app->setText(1, 0, QString(40000, 'x'), error));
    EXPECT_FALSE(error.isEmpty());
    closeExcelApplication(app);
    // Closing also resets the caller's pointer, so the application cannot be used by mistake
    // afterwards.
    EXPECT_FALSE(app);
    EXPECT_TRUE(onlyFile(path("Temp/")).isEmpty()) << "a closed, unshown workbook leaves no file";
}

// An export over a file the user has, on a nearly full disk: the old file stays byte for byte and still reads,
// the failure names the file, and nothing tells of success or opens it.
TEST_F(ExportTest, AnExportOverAFileOnANearlyFullDiskKeepsTheOldFileAndNamesIt)
{
    // A file system of 2 MiB, small enough to be filled to the byte. Where it cannot be mounted
    // the test is skipped.
    SmallDisk disk(dir->path() + "/small", 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    addRows(3);
    // The titles and the three records of the first export as a reader returns them, with the null
    // note as an empty text.
    const QList<QStringList> oldRows{{"ID", "编码", "名称", "备注"}, {"1", "B1", "单位1", ""}, {"2", "B2", "单位2", ""},
                                     {"3", "B3", "单位3", ""}};
    struct Case {
        const char* format;
        int rows; // the new export: between 4 and 16 KiB (the device's buffer), or larger
    };
    // Two formats, two sizes and two amounts of free space make eight rounds.
    for (const Case& c : {Case{"csv", 400}, Case{"csv", 2500}, Case{"xlsx", 400}, Case{"xlsx", 2500}}) {
        for (const qint64 free : {qint64(0), qint64(4096)}) {
            SCOPED_TRACE(testing::Message() << c.format << " of " << c.rows << " rows with " << free << " free");
            disk.empty();
            excel = QByteArray(c.format) == "xlsx";
            const QString file = disk.folder() + "/账目." + c.format;
            // Hidden files are cleared as well, so the check on leftovers at the end of a round
            // sees nothing from an earlier one.
            for (const QString& f : QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(disk.folder() + "/" + f);
            // The old file is written while there is still room. The filter keeps it to the first
            // three records.
            open("ID <= 3");
            prompts->files.enqueue(file);
            exportGrid();
            const QByteArray before = contentOf(file);
            QString complaint;
            ASSERT_EQ(TableReader::rows(file, &complaint), oldRows) << complaint.toStdString();

            addRows(c.rows);
            open();
            // The disk is filled only now, after the old file and the new rows exist, and the
            // result is checked so that a round really runs with the space it names.
            ASSERT_EQ(disk.fillUpTo(free), free);
            // Clears what the first, successful export left, or its success message and launch
            // would fail the checks below.
            prompts->records.clear();
            launcher->urls.clear();
            prompts->files.enqueue(file);
            exportGrid();
            ASSERT_FALSE(prompts->texts().isEmpty());
            const QString told = prompts->texts().last();
            EXPECT_TRUE(told.contains(file)) << told.toStdString();
            EXPECT_TRUE(told.contains("磁盘已满")) << told.toStdString();
            EXPECT_FALSE(prompts->saw("导出成功")) << told.toStdString();
            EXPECT_FALSE(prompts->saw("导出完成")) << told.toStdString();
            EXPECT_TRUE(launcher->urls.isEmpty());
            EXPECT_EQ(contentOf(file), before) << "the old file stays byte for byte";
            EXPECT_EQ(TableReader::rows(file, &complaint), oldRows) << complaint.toStdString();
            // Apart from the filler only the old file may remain. Hidden files are listed too, so
            // a partly written temporary file would be found.
            QStringList left = QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden);
            left.removeAll(SmallDisk::kFiller);
            EXPECT_EQ(left, QStringList{QFileInfo(file).fileName()});
            QSqlQuery q(db());
            // Back to the three old records for the next round. Autoincrement does not reuse IDs,
            // so rows added later are above 3 too and this condition keeps finding them.
            ASSERT_TRUE(Db::exec(q, "delete from GridRows where ID > 3"));
        }
    }
}

} // namespace
