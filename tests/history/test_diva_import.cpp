// The acceptance-draft import driven as a user does: a file chosen, titles matched, the run started, the
// questions answered. Workbooks are written here by libxlsxwriter and a Perl .xls writer.
#include "bankbills/DivaFixture.h"
#include "support/CraftedFiles.h"
#include "support/OtherCopy.h"
#include "core/XlsProcess.h"
#include "support/ResourceWatch.h"

#include "core/AppCore.h"
#include "core/BoxFit.h"
#include "core/DbWrite.h"
#include "core/ImportLog.h"
#include "core/IniFile.h"
#include "core/SheetReader.h"
#include "history/DivaImport.h"
#include "history/DivaImportFields.h"
#include "history/ImportMatchDIVA.h"

#include "widgets/ShowFile.h"

#include <QPlainTextEdit>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStringEncoder>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <xlsxwriter.h>

using namespace divatest;
using namespace Qt::StringLiterals;

namespace {

// Drives the import form through its own buttons and then reads what the run left: the rows in
// MultiPrintDIVA, the text in the log and the prompts shown. A test calls choose() first, which
// opens the form when there is none, and then start(). Tests that call DivaImport::run()
// themselves use the database and file helpers and leave the form unopened.
class DivaImportTest : public DivaTest {
public:
    // The form goes before the base fixture is torn down. In a test that never called choose() the
    // pointer is null, and deleting null does nothing.
    void TearDown() override
    {
        delete form.data();
        DivaTest::TearDown();
    }
    // Opening with WriteOnly truncates, so a test may write the same name again in a loop. The
    // file is flushed and closed when f goes out of scope, before the form reads it. A failed
    // ASSERT leaves this helper, not the test that called it.
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Opens the form and chooses the file through the file dialog.
    void choose(const QString& file)
    {
        // The form is kept for later files of the same test, so a second choose() meets the
        // titles, button states and result of the first, as it would for a user.
        if (!form) {
            form = new TfrmImportMatchDIVA;
            form->show();
            settle();
        }
        // The answer has to be queued before the click, because the file dialog is asked for
        // within it. An empty name stands for a dialog closed without a choice.
        prompts->files.enqueue(file);
        click(form->btBrowse);
    }
    void start()
    {
        // Prompts from choosing the file are dropped here, so what a test finds in the records
        // afterwards belongs to the run. A test that needs the messages of choose() must look
        // before this call.
        prompts->records.clear();
        click(form->btStart);
    }
    // Rows come back in the order of ID, so that tests can address them by index. The query is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QList<QSqlRecord> imported()
    {
        QList<QSqlRecord> out;
        QSqlQuery q(billtest::db());
        EXPECT_TRUE(Db::exec(q, u"select * from MultiPrintDIVA order by ID"_s));
        while (q.next())
            out << q.record();
        return out;
    }
    // A missing key reads as an empty string, which is how the tests recognise a result that a run
    // erased and did not write again.
    QString logged()
    {
        return IniFile(ImportLog::defaultPath()).readString(u"INFO"_s, u"MessageInfo"_s);
    }
    // Counts the currency questions since the records were last cleared; each comparison adds 0 or
    // 1. Without clearing before the run, questions of an earlier run would be counted too.
    int questions() const
    {
        int n = 0;
        for (const PromptRecord& r : prompts->records)
            n += r.text == DivaImport::kEmptyCurrencyQuestion;
        return n;
    }

    // Becomes null by itself if the form is destroyed earlier, so TearDown cannot delete it twice
    // and choose() knows to make a new one.
    QPointer<TfrmImportMatchDIVA> form;
};

// Row i of the table below lands on sheet row i + 2, since titles take row 1. Rows 2, 3, 5 and 6
// are imported, blank row 4 is the one skipped, row 7 stops the run at its currency, and P8 on row
// 8 is not reached.
TEST_F(DivaImportTest, XlsxRunMatchesTitlesReadsTheFirstSheetAndStopsAtAnUnknownCurrency)
{
    const QByteArray file = QFile::encodeName(path(u"drafts.xlsx"_s));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "承兑");
    lxw_worksheet* other = workbook_add_worksheet(wb, "其他");
    lxw_format* zero = workbook_add_format(wb);
    format_set_num_format(zero, "0");
    lxw_format* six = workbook_add_format(wb);
    format_set_num_format(six, "000000");
    lxw_format* day = workbook_add_format(wb);
    format_set_num_format(day, "yyyy-mm-dd");
    // Columns 2 and 5 both match the payee field, which is what lets the test see which of two
    // matching titles is taken.
    const char* titles[] = {"票据编号", "收款单位", "金额", "收款人账号", "收款人全称", "币种", "出票日期", "付款行行号"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    struct Row {
        const char* number;
        const char* payee;
        double amount;
        const char* currency;
    } rows[] = {
        {"P2", "甲公司", 100, "人民币元"}, {"P3", "乙公司", 200.5, "美元"}, {nullptr, nullptr, 0, nullptr},
        {"P5", "丙公司", 300, "人民币"},   {"P6", "丁公司", 400, "欧元"},   {"P7", "戊公司", 500, "火星币"},
        {"P8", "己公司", 600, "人民币"},
    };
    for (int i = 0; i < 7; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        if (!rows[i].number)
            continue; // row 4 stays blank
        worksheet_write_string(ws, r, 0, rows[i].number, nullptr);
        // Column 2 holds a value that must not turn up in the table; if the earlier payee title
        // won, the names checked below would be this one.
        worksheet_write_string(ws, r, 1, "不用的单位", nullptr);
        worksheet_write_number(ws, r, 2, rows[i].amount, nullptr);
        worksheet_write_string(ws, r, 4, rows[i].payee, nullptr);
        worksheet_write_string(ws, r, 5, rows[i].currency, nullptr);
    }
    // Accounts as numbers: General, "0" and "000000"; a text account with a quote; a bank number.
    worksheet_write_number(ws, 1, 3, 6222020200012.0, nullptr);
    // Excel shows a General number this long in exponent form, while the import must give its
    // digits in full, with or without the "0" format.
    worksheet_write_number(ws, 2, 3, 123456789012.0, zero);
    // Here the format carries part of the value: 1234 under "000000" has to arrive as 001234, or
    // the account would lose its leading zeros.
    worksheet_write_number(ws, 4, 3, 1234, six);
    // The quote inside the text is dropped on import, so 62'22 is stored as 6222.
    worksheet_write_string(ws, 5, 3, "62'22", nullptr);
    worksheet_write_number(ws, 1, 7, 102100000001.0, zero);
    lxw_datetime d{2026, 3, 5, 0, 0, 0};
    // The cell holds a day number that only its format marks as a date; the import has to turn it
    // into the text 2026-03-05.
    worksheet_write_datetime(ws, 1, 6, &d, day);
    worksheet_write_string(other, 0, 0, "金额", nullptr);
    worksheet_write_string(other, 0, 4, "别的", nullptr);
    // The second sheet is made the active one and has its own amount title in column 1. Reading
    // the active sheet instead of the first would match 列1 for the amount.
    worksheet_activate(other);
    // libxlsxwriter writes the file on closing, so this has to come before the file is chosen. It
    // also frees the workbook, after which the sheet and format pointers are invalid.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    choose(path(u"drafts.xlsx"_s));
    EXPECT_TRUE(form->btStart->isEnabled());
    EXPECT_FALSE(form->btLog->isEnabled());
    EXPECT_EQ(form->lblResult->text(), u"请检查匹配数据列,全称和联系人为必选项！"_s);
    // Titles from the first sheet; the later matching column wins.
    EXPECT_EQ(form->fieldList(u"收款人全称"_s)->currentText(), u"列5:收款人全称"_s);
    EXPECT_EQ(form->fieldList(u"金额"_s)->currentText(), u"列3:金额"_s);
    // Index 0 is the empty entry, meaning no column: the sheet has no title for the drawer's name.
    EXPECT_EQ(form->fieldList(u"出票人全称"_s)->currentIndex(), 0);
    // Eight titles and the empty entry in front of them.
    EXPECT_EQ(form->fieldList(u"金额"_s)->count(), 9);
    start();

    const QList<QSqlRecord> got = imported();
    ASSERT_EQ(got.size(), 4);
    const auto at = [&](int i, const char* c) { return got[i].value(QString::fromUtf8(c)).toString(); };
    EXPECT_EQ(at(0, "票据编号"), u"P2"_s);
    EXPECT_EQ(at(0, "收款人全称"), u"甲公司"_s);
    // The sheet says 人民币元 here; the currency is stored under its standard name.
    EXPECT_EQ(at(0, "币种"), u"人民币"_s);
    EXPECT_EQ(at(0, "金额"), u"100"_s);
    EXPECT_EQ(at(0, "出票日期"), u"2026-03-05"_s);
    EXPECT_EQ(at(0, "收款人账号"), u"6222020200012"_s);
    EXPECT_EQ(at(0, "付款行行号"), u"102100000001"_s);
    // No column of the sheet gives this field, so the value does not come from the file.
    EXPECT_EQ(at(0, "票据状态"), u"0"_s);
    EXPECT_EQ(at(1, "币种"), u"美元"_s);
    EXPECT_EQ(at(1, "金额"), u"200.5"_s);
    EXPECT_EQ(at(1, "收款人账号"), u"123456789012"_s);
    EXPECT_EQ(at(2, "收款人账号"), u"001234"_s);
    EXPECT_EQ(at(3, "收款人账号"), u"6222"_s);
    EXPECT_EQ(at(3, "收款人全称"), u"丁公司"_s);

    // The row that stopped the run is in neither count: 4 rows imported, and 1 skipped for the
    // blank row 4.
    const QString want = DivaImport::unknownCurrencyMessage(7, u"火星币"_s)
                         + u"\r\n共有 4 条导入成功！\r\n 其中跳过了1 条重复的或无效(单位、联系人、电话都为空)的记录！"_s;
    // The wording is pinned as a literal because the expected result above is built with the same
    // function; a changed text would otherwise match itself.
    EXPECT_EQ(DivaImport::unknownCurrencyMessage(7, u"火星币"_s),
              u"导入中止，第 7 行币种(火星币)不能识别，请填写正确的币种(比如：人民币，欧元等)."_s);
    EXPECT_EQ(form->lblResult->text(), want);
    // Why the run stopped is a box of its own, before the result box.
    ASSERT_GE(prompts->records.size(), 2);
    EXPECT_EQ(prompts->records[prompts->records.size() - 2].text, DivaImport::unknownCurrencyMessage(7, u"火星币"_s));
    EXPECT_EQ(prompts->records.last().text, want);
    EXPECT_EQ(prompts->records.last().caption, u"导入结束"_s);
    EXPECT_TRUE(form->btLog->isEnabled());
    EXPECT_FALSE(form->progress->isVisible());
    // The log holds the text in UTF-8 on one line, a blank where each line break was: the sentences stay apart
    // and a line break from the sheet cannot start a key of its own.
    const QString oneLine = QString(want).replace(u"\r\n"_s, u" "_s);
    QFile log(ImportLog::defaultPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString raw = QString::fromUtf8(log.readAll());
    // Checked in the raw bytes, since reading through IniFile would not show how the text is laid
    // out on disk. The newline at the end proves that nothing follows the result on its line. A
    // break followed by a blank, as before 其中, leaves two blanks.
    EXPECT_TRUE(raw.contains(u"MessageInfo="_s + oneLine + u'\n')) << raw.toStdString();
    EXPECT_EQ(logged(), oneLine);
}

// Yes fills in 人民币 for the row asked about and for later empty ones without asking again. No
// leaves that row empty and the next empty row asks once more. So No then Yes gives two questions
// and an empty, a filled and a filled currency.
TEST_F(DivaImportTest, EmptyCurrenciesAskUntilYes)
{
    writeBytes(u"cur.csv"_s, "\xEF\xBB\xBF收款人全称,币种,金额\n甲,,1\n乙,,2\n丙,,3\n");
    const struct {
        QList<QMessageBox::StandardButton> answers;
        int asked;
        QStringList currencies;
    } cases[] = {
        {{QMessageBox::Yes}, 1, {u"人民币"_s, u"人民币"_s, u"人民币"_s}},
        {{QMessageBox::No, QMessageBox::Yes}, 2, {QString(), u"人民币"_s, u"人民币"_s}},
        {{QMessageBox::No, QMessageBox::No, QMessageBox::No}, 3, {QString(), QString(), QString()}},
    };
    for (const auto& c : cases) {
        // The cases import the same file into one database, so the rows of the previous case must
        // go first.
        exec(u"delete from MultiPrintDIVA"_s);
        choose(path(u"cur.csv"_s));
        prompts->records.clear();
        // Answers are queued after the file is chosen, which keeps them for the questions of the
        // run.
        for (QMessageBox::StandardButton b : c.answers)
            prompts->buttons.enqueue(b);
        click(form->btStart);
        EXPECT_EQ(questions(), c.asked);
        QStringList got;
        for (const QSqlRecord& r : imported())
            got << r.value(u"币种"_s).toString();
        EXPECT_EQ(got, c.currencies);
        // An answer left over from a case that asked less than expected would otherwise be given
        // in the next one.
        prompts->buttons.clear();
    }
}

// The same text in two encodings has to give the same row. The GBK file has no mark at its start,
// so the reader must tell the encoding from the bytes. The quote in front of the account, used to
// keep a number as text, is dropped.
TEST_F(DivaImportTest, GbkAndBomCsvImportAlike)
{
    const QByteArray text = QByteArrayLiteral("收款人全称,金额,收款人账号\n样例公司,12.5,'6222\n");
    writeBytes(u"utf8.csv"_s, "\xEF\xBB\xBF" + text);
    QStringEncoder gbk("GBK");
    writeBytes(u"gbk.csv"_s, gbk.encode(QString::fromUtf8(text)));
    for (const QString& name : {u"utf8.csv"_s, u"gbk.csv"_s}) {
        exec(u"delete from MultiPrintDIVA"_s);
        choose(path(name));
        start();
        const QList<QSqlRecord> got = imported();
        ASSERT_EQ(got.size(), 1) << name.toStdString();
        EXPECT_EQ(got[0].value(u"收款人全称"_s).toString(), u"样例公司"_s) << name.toStdString();
        EXPECT_EQ(got[0].value(u"金额"_s).toString(), u"12.5"_s);
        EXPECT_EQ(got[0].value(u"收款人账号"_s).toString(), u"6222"_s);
    }
}

TEST_F(DivaImportTest, ValuesOverTheirBoxAreCutAndTheResultAndLogSaySo)
{
    // Row 2 at the limits, row 3 over them: 票据编号 20 bytes, 承兑协议号 30, 收款人账号 32, 收款人全称 80.
    const QString number20 = QString(20, u'7'), agreement30 = QString(15, u'协');
    // The limits count bytes, and a Chinese character takes two: 15 characters fill 30 bytes and
    // 40 fill 80.
    const QString account32 = QString(32, u'6'), payee80 = QString(40, u'样');
    QString csv = u"票据编号,承兑协议编号,收款人账号,收款人全称,金额\n"_s;
    csv += number20 + u","_s + agreement30 + u","_s + account32 + u","_s + payee80 + u",1\n"_s;
    // Row 3 goes over each limit: 25 bytes for 20, 32 for 30, 33 for 32 and 84 for 80. Once cut,
    // it differs from row 2 in the amount alone, and both must still be imported.
    csv += number20 + u"12345,"_s + agreement30 + u"议,"_s + account32 + u"0,"_s + payee80 + u"公司,2\n"_s;
    writeBytes(u"long.csv"_s, "\xEF\xBB\xBF" + csv.toUtf8());
    choose(path(u"long.csv"_s));
    start();
    const QList<QSqlRecord> got = imported();
    ASSERT_EQ(got.size(), 2);
    for (const QSqlRecord& row : got) {
        EXPECT_EQ(row.value(u"票据编号"_s).toString(), number20);
        EXPECT_EQ(row.value(u"承兑协议号"_s).toString(), agreement30);
        EXPECT_EQ(row.value(u"收款人账号"_s).toString(), account32);
        EXPECT_EQ(row.value(u"收款人全称"_s).toString(), payee80);
    }
    // The result counts the cut row and each column with its limit; the log names the row, column and limit.
    const QString result = form->lblResult->text();
    EXPECT_TRUE(result.contains(u"读取的 2 行中有 1 行"_s)) << result.toStdString();
    for (const auto& [column, limit] : {std::pair{u"票据编号"_s, 20}, std::pair{u"承兑协议号"_s, 30},
                                        std::pair{u"收款人账号"_s, 32}, std::pair{u"收款人全称"_s, 80}}) {
        EXPECT_TRUE(result.contains(u"【%1】1 个，截为 %2 字节"_s.arg(column).arg(limit))) << result.toStdString();
        const QString note = BoxFit::importCutNote(3, column, limit);
        EXPECT_TRUE(IniFile(ImportLog::defaultPath()).readString(u"INFO"_s, u"Cut3"_s).contains(note))
            << note.toStdString();
    }
    EXPECT_TRUE(result.contains(ImportLog::defaultPath()));
    EXPECT_TRUE(prompts->saw(result));
    // Row 2 fills its boxes exactly, and a value at the limit is not a cut, so it has no note.
    EXPECT_TRUE(IniFile(ImportLog::defaultPath()).readString(u"INFO"_s, u"Cut2"_s).isEmpty());
}

// A log that cannot be written is named in the result with its cause; the rows are imported all the same.
TEST_F(DivaImportTest, ALogThatCannotBeWrittenIsNamedInTheResult)
{
    // A folder stands where the log would go.
    ASSERT_TRUE(QDir().mkpath(ImportLog::defaultPath()));
    writeBytes(u"one.csv"_s, "\xEF\xBB\xBF" + QByteArrayLiteral("收款人全称,金额,收款人账号\n样例公司,12.5,6222\n"));
    choose(path(u"one.csv"_s));
    start();
    EXPECT_EQ(imported().size(), 1);
    const QString result = form->lblResult->text();
    // The text is checked up to the colon before the cause, as the wording of the cause comes from
    // elsewhere.
    EXPECT_TRUE(result.contains(u"\r\n导入日志无法写入："_s + ImportLog::defaultPath() + u"："_s)) << result.toStdString();
    EXPECT_TRUE(prompts->saw(result));
    // The run must leave the folder standing in the log's place as it found it, not remove it to
    // make room.
    EXPECT_TRUE(QFileInfo(ImportLog::defaultPath()).isDir()) << "nothing was put in its place";
}

// Each payee has 41 characters, 82 bytes against a limit of 80, so all 2000 rows are cut. Naming
// every row in the result would make a box taller than the screen; the result gives totals per
// column and the log has the rows.
TEST_F(DivaImportTest, TwoThousandRowsWithACutColumnGiveAResultOfAFewLines)
{
    QString csv = u"收款人全称,金额\n"_s;
    for (int r = 0; r < 2000; ++r)
        csv += QString(41, u'长') + u","_s + QString::number(r + 1) + u"\n"_s;
    writeBytes(u"many.csv"_s, "\xEF\xBB\xBF" + csv.toUtf8());
    choose(path(u"many.csv"_s));
    start();
    EXPECT_EQ(imported().size(), 2000);
    const QString result = form->lblResult->text();
    const QStringList lines = result.split(u"\r\n"_s);
    EXPECT_LE(lines.size(), 8) << result.toStdString();
    EXPECT_TRUE(result.contains(u"读取的 2000 行中有 2000 行"_s)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"【收款人全称】2000 个，截为 80 字节"_s)) << result.toStdString();
    EXPECT_TRUE(prompts->saw(result));
    // The log keeps every row.
    const IniFile log(ImportLog::defaultPath());
    // The first, one in between and the last: 2000 data rows lie on sheet rows 2 to 2001.
    for (int row : {2, 1000, 2001})
        EXPECT_EQ(log.readString(u"INFO"_s, u"Cut%1"_s.arg(row)), BoxFit::importCutNote(row, u"收款人全称"_s, 80));
}

TEST_F(DivaImportTest, MatchListsShowTheirLongestTitleWholeAndTheResultLineStaysInTheWindow)
{
    const QString longTitle = u"付款行行号及开户银行全称"_s;
    writeBytes(u"long.csv"_s, "\xEF\xBB\xBF" + (u"收款人全称,金额,"_s + longTitle + u"\n样例公司,12.5,1\n"_s).toUtf8());
    choose(path(u"long.csv"_s));
    settle();
    for (QComboBox* list : form->lists) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = qMax(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        EXPECT_GE(list->width(), widest) << list->objectName().toStdString();
    }
    // The progress bar appears while a run is under way. The result line must keep its place when
    // it does, so its geometry is compared before and after the bar is shown and the layout has
    // settled.
    const QRect before = form->lblResult->geometry();
    form->progress->show();
    settle();
    EXPECT_EQ(form->lblResult->geometry(), before);
    EXPECT_TRUE(form->rect().contains(form->lblResult->geometry()));
}

// Needs perl with Spreadsheet::WriteExcel on the machine. The second sheet is active and has 金额 in
// its first column, so a match of 列2:承兑金额 shows that the titles came from the first sheet.
TEST_F(DivaImportTest, XlsFromThePerlWriterImportsItsFirstSheet)
{
    writeBytes(u"write.pl"_s, "use utf8;\nuse Spreadsheet::WriteExcel;\n"
                              "my $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                              "my $ws = $wb->add_worksheet('承兑');\nmy $other = $wb->add_worksheet('其他');\n"
                              "$ws->write_string(0, 0, '收款人全称');\n$ws->write_string(0, 1, '承兑金额');\n"
                              "$ws->write_string(1, 0, '甲公司');\n$ws->write_number(1, 1, 1234.5);\n"
                              "$other->write_string(0, 0, '金额');\n$other->activate();\n$wb->close();\n");
    QProcess perl;
    perl.start(u"perl"_s, {path(u"write.pl"_s), path(u"drafts.xls"_s)});
    // Returns false as well when perl cannot be started, so a missing interpreter ends the test
    // here and not in a puzzling failure to open the .xls file.
    ASSERT_TRUE(perl.waitForFinished(120000));
    ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
    choose(path(u"drafts.xls"_s));
    EXPECT_EQ(form->fieldList(u"金额"_s)->currentText(), u"列2:承兑金额"_s);
    start();
    const QList<QSqlRecord> got = imported();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(u"金额"_s).toString(), u"1234.5"_s);
    EXPECT_TRUE(prompts->saw(u"导入完成，共有 1 条导入成功！"_s));
}

TEST_F(DivaImportTest, TheUsersChoiceWinsAndASecondFileReplacesTheTitles)
{
    writeBytes(u"a.csv"_s, "收款人全称,金额\n甲,1\n");
    writeBytes(u"b.csv"_s, "编号,收款公司,备用\nN1,乙,x\n");
    choose(path(u"a.csv"_s));
    EXPECT_EQ(form->fieldList(u"金额"_s)->currentText(), u"列2:金额"_s);
    // Takes back the match the form made by title. The run must follow the list as it stands and
    // leave the amount empty, not match the titles again.
    form->fieldList(u"金额"_s)->setCurrentIndex(0);
    start();
    ASSERT_EQ(imported().size(), 1);
    EXPECT_EQ(imported()[0].value(u"金额"_s).toString(), QString());
    EXPECT_EQ(imported()[0].value(u"收款人全称"_s).toString(), u"甲"_s);
    choose(path(u"b.csv"_s));
    QStringList items;
    for (int i = 0; i < form->fieldList(u"金额"_s)->count(); ++i)
        items << form->fieldList(u"金额"_s)->itemText(i);
    // The lists are filled anew: no title of a.csv is left, and fields are matched afresh,
    // including the amount list the user had set to empty.
    EXPECT_EQ(items, (QStringList{QString(), u"列1:编号"_s, u"列2:收款公司"_s, u"列3:备用"_s}));
    EXPECT_EQ(form->fieldList(u"收款人全称"_s)->currentText(), u"列2:收款公司"_s);
    EXPECT_EQ(form->fieldList(u"票据编号"_s)->currentText(), u"列1:编号"_s);
}

TEST_F(DivaImportTest, TitlesOnlyEmptySheetAndUnreadableFile)
{
    // A run starts LOG, ERR and INFO afresh and keeps the other sections.
    QFile::remove(ImportLog::defaultPath());
    {
        // The inner block closes the file, so the old entries are on disk before the run reads and
        // rewrites the log.
        QFile f(ImportLog::defaultPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LOG]\nN2=old\n[ERR]\nN3=old\n[INFO]\nFile=old\n[Keep]\nk=v\n");
    }
    writeBytes(u"titles.csv"_s, "收款人全称,金额\n");
    choose(path(u"titles.csv"_s));
    start();
    EXPECT_EQ(form->lblResult->text(), u"导入完成，共有 0 条导入成功！\r\n"_s);
    // The line break that ends the result on the form is not carried into the log.
    EXPECT_EQ(logged(), u"导入完成，共有 0 条导入成功！"_s);
    {
        IniFile log(ImportLog::defaultPath());
        EXPECT_FALSE(log.sectionExists(u"LOG"_s));
        EXPECT_FALSE(log.sectionExists(u"ERR"_s));
        // INFO exists again because the run wrote its result there; the old key in it must be gone
        // all the same.
        EXPECT_EQ(log.readString(u"INFO"_s, u"File"_s), QString());
        EXPECT_EQ(log.readString(u"Keep"_s, u"k"_s), u"v"_s);
    }

    writeBytes(u"empty.csv"_s, "");
    choose(path(u"empty.csv"_s));
    start();
    EXPECT_EQ(form->lblResult->text(), DivaImport::kNoData);
    // A sheet without any rows is reported on the form's result line alone, with no box.
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    // The run erased the last run's result and wrote none.
    EXPECT_EQ(logged(), QString());

    writeBytes(u"junk.xlsx"_s, "not a workbook");
    // The failure is reported on choosing the file, so the records are cleared by hand here;
    // start() is not called for this file.
    prompts->records.clear();
    choose(path(u"junk.xlsx"_s));
    EXPECT_TRUE(prompts->saw(u"不能打开Excel文件，确认Excel软件已经安装并可用！"_s));
    EXPECT_EQ(imported().size(), 0);
}

// Column titles of 60 characters leave the window narrower than a 1024-pixel screen; each title is whole in
// its list's tooltip.
TEST_F(DivaImportTest, LongColumnTitlesCannotWidenTheWindowPastTheScreen)
{
    const QString title = QString(60, QChar(u'款')) + u"名"_s;
    writeBytes(u"wide.csv"_s, (title + u","_s + title + u"额\n甲,1\n"_s).toUtf8());
    choose(path(u"wide.csv"_s));
    QApplication::processEvents();
    // Both hints are checked: the minimum decides how far the window can be narrowed, the size
    // hint how wide it opens.
    EXPECT_LT(form->minimumSizeHint().width(), 1000);
    EXPECT_LT(form->sizeHint().width(), 1000);
    QComboBox* list = form->lists.first();
    QStringList tips;
    for (int i = 0; i < list->count(); ++i)
        tips << list->itemData(i, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tips.join(u'|').contains(title)) << tips.join(u'|').toStdString();
}

// Where the desktop has no program for the log, "查看导入日志" shows it in a read-only window of the program.
TEST_F(DivaImportTest, WithoutAProgramForTheLogItShowsInAWindowOfTheProgram)
{
    writeBytes(u"one.csv"_s, "收款人全称,金额\n甲,1\n");
    choose(path(u"one.csv"_s));
    start();
    ASSERT_TRUE(form->btLog->isEnabled());
    // Makes the desktop's attempt to open the log fail, which is what sends the form to its own
    // window.
    launcher->result = false;
    click(form->btLog);
    QDialog* viewer = nullptr;
    // The viewer is found by its object name among the top-level windows, as the form hands out no
    // pointer to it. One that is hidden does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(ShowFile::kViewerName) && w->isVisible())
            viewer = qobject_cast<QDialog*>(w);
    ASSERT_TRUE(viewer);
    auto* text = viewer->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().contains(u"共有 1 条导入成功"_s)) << text->toPlainText().toStdString();
    delete viewer;
}

// "查看导入日志" opens the log the last run wrote with the desktop's program; before a run there is none to see.
TEST_F(DivaImportTest, TheLogButtonOpensTheLogOfTheLastRun)
{
    writeBytes(u"one.csv"_s, "收款人全称,金额\n甲,1\n");
    choose(path(u"one.csv"_s));
    EXPECT_FALSE(form->btLog->isEnabled());
    start();
    ASSERT_TRUE(form->btLog->isEnabled());
    launcher->urls.clear();
    click(form->btLog);
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls.first(), QUrl::fromLocalFile(ImportLog::defaultPath()));
    EXPECT_EQ(QFileInfo(launcher->urls.first().toLocalFile()).dir(), QDir(AppCore::instance().runPath()));
    QFile log(launcher->urls.first().toLocalFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole file is compared: a run with nothing cut and nothing refused writes no section
    // besides INFO.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), u"[INFO]\nMessageInfo=导入完成，共有 1 条导入成功！\n"_s);
    // Choosing another file closes the view of the last run until the next one.
    choose(path(u"one.csv"_s));
    EXPECT_FALSE(form->btLog->isEnabled());
    // A run without data rows has a log to see too, emptied by the run.
    writeBytes(u"none.csv"_s, "");
    choose(path(u"none.csv"_s));
    start();
    ASSERT_TRUE(form->btLog->isEnabled());
    launcher->urls.clear();
    click(form->btLog);
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_TRUE(QFile::exists(launcher->urls.first().toLocalFile()));
    EXPECT_EQ(logged(), QString());
}

TEST_F(DivaImportTest, ARefusedInsertEndsTheRunNamedAndIsNotCountedAsSkipped)
{
    // SQLite's abort undoes the refused statement and keeps earlier changes of the same
    // transaction. So 甲 on row 2 stays, 坏 on row 3 ends the run and 乙 on row 4 is not tried.
    exec(u"create trigger refuse before insert on MultiPrintDIVA when new.[收款人全称] = '坏' "
         "begin select raise(abort, 'refused'); end"_s);
    writeBytes(u"r.csv"_s, "收款人全称,金额\n甲,1\n坏,2\n乙,3\n");
    choose(path(u"r.csv"_s));
    start();
    EXPECT_EQ(imported().size(), 1);
    const QString result = form->lblResult->text();
    EXPECT_TRUE(result.startsWith(u"导入中止，refused"_s)) << result.toStdString();
    // The text ends right after the count of imported rows, which shows that the refused row was
    // not reported as a skipped one.
    EXPECT_TRUE(result.endsWith(u"\r\n共有 1 条导入成功！\r\n"_s)) << result.toStdString();
    EXPECT_TRUE(prompts->saw(u"导入中止，refused"_s));
}

// 2,000 drafts, one per line, as a CSV file of the test.
QByteArray draftsCsv(int rows)
{
    QByteArray csv = "收款人全称,金额\n";
    // Amounts run from 1 to the number of rows, so the largest amount in the table tells which row
    // was imported last. There is no currency column, so the currency of each row is empty.
    for (int i = 0; i < rows; ++i)
        csv += "单位" + QByteArray::number(i) + "," + QByteArray::number(i + 1) + "\n";
    return csv;
}

QString databaseFile()
{
    return AppCore::instance().database().databaseName();
}

// The field columns of a sheet whose column 1 is the payee and column 2 the amount.
QList<int> payeeAndAmount()
{
    // One entry per import field, in the order of divaImportFields(); -1 means that no column was
    // matched, and columns count from 1.
    QList<int> columns(divaImportFields().size(), -1);
    for (int f = 0; f < divaImportFields().size(); ++f) {
        if (divaImportFields()[f].column == u"收款人全称"_s)
            columns[f] = 1;
        if (divaImportFields()[f].column == u"金额"_s)
            columns[f] = 2;
    }
    return columns;
}

TEST_F(DivaImportTest, NoLockIsHeldWhileTheCurrencyQuestionWaits)
{
    writeBytes(u"d.csv"_s, draftsCsv(3));
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"d.csv"_s)));
    DivaImport run;
    QList<bool> free;
    // Answering no makes the next row ask again, so three rows give three probes of the lock. Each
    // must find it free: a user may leave the question open for long, and a write begun before it
    // would shut other copies out meanwhile.
    run.askDefaultCurrency = [&] {
        free << writeLockIsFree(databaseFile());
        return false;
    };
    const DivaImport::Result r = run.run(sheet, payeeAndAmount(), billtest::db());
    EXPECT_EQ(r.successes, 3);
    EXPECT_EQ(free, (QList<bool>{true, true, true}));
}

TEST_F(DivaImportTest, AnImportBesideACopyThatWritesAgainAndAgainImportsEveryRow)
{
    // However slow the machine, the import waits for each of the other copy's writes.
    const BusyLimitFor wait(int(ResourceWatch::kHangGuardMs));
    writeBytes(u"d.csv"_s, draftsCsv(2000));
    choose(path(u"d.csv"_s));
    OtherCopy copy;
    ASSERT_TRUE(copy.start(databaseFile(), OtherCopy::Mode::Repeat));
    start();
    EXPECT_TRUE(copy.release());
    // The full text is compared, so a row reported as skipped or a stop halfway would show as
    // well.
    EXPECT_EQ(form->lblResult->text(), u"导入完成，共有 2000 条导入成功！\r\n"_s);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), 2000);
    // Had the other copy written nothing, the import would have met no contention and the test
    // would prove nothing.
    EXPECT_EQ(scalar(u"select count(*) from other_copy"_s).toInt() > 0, true) << "the other copy wrote";
}

TEST_F(DivaImportTest, ALockPastTheWaitIsNamedAndNothingIsCountedSkipped)
{
    // A short limit, so that the lock held by the other copy outlasts it and the test does not
    // wait long.
    const BusyLimitFor wait(300);
    writeBytes(u"d.csv"_s, draftsCsv(2000));
    choose(path(u"d.csv"_s));
    OtherCopy copy;
    ASSERT_TRUE(copy.start(databaseFile(), OtherCopy::Mode::Hold));
    start();
    // The other copy lets go before the table is counted, so the count itself does not run into
    // the lock.
    EXPECT_TRUE(copy.release());
    EXPECT_EQ(form->lblResult->text(), u"导入中止，数据库正被另一程序使用\r\n共有 0 条导入成功！\r\n"_s);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), 0);
    EXPECT_TRUE(logged().startsWith(u"导入中止，数据库正被另一程序使用"_s)) << logged().toStdString();
}

TEST_F(DivaImportTest, ALockTakenDuringTheRunKeepsTheWholeRowsImportedBeforeIt)
{
    const BusyLimitFor wait(300);
    writeBytes(u"d.csv"_s, draftsCsv(2000));
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(path(u"d.csv"_s)));
    OtherCopy copy;
    DivaImport run;
    // The rows up to a batch's end are committed when the copy comes in.
    const int at = 2 * BatchedWrites::kRowsPerCommit;
    run.progress = [&](int handled) {
        // The copy can take the lock here because progress is reported after the batch is
        // committed. The ASSERT leaves the lambda only; the checks below fail if the copy did not
        // start.
        if (handled == at)
            ASSERT_TRUE(copy.start(databaseFile(), OtherCopy::Mode::Hold));
    };
    const DivaImport::Result r = run.run(sheet, payeeAndAmount(), billtest::db());
    EXPECT_TRUE(copy.release());
    EXPECT_EQ(r.successes, at);
    EXPECT_EQ(r.stopMessage, u"导入中止，数据库正被另一程序使用"_s);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), at);
    // With as many rows as the largest amount, these are the first rows of the file without a gap.
    // Adding 0 makes the stored text a number; compared as text, 999 would be larger than 1000.
    EXPECT_EQ(scalar(u"select max([金额] + 0) from MultiPrintDIVA"_s).toInt(), at);
}

TEST_F(DivaImportTest, AtMostRowsTwoToSixThousand)
{
    QByteArray csv = "收款人全称,金额\n";
    for (int i = 0; i < 6001; ++i)
        csv += "单位" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    writeBytes(u"big.csv"_s, csv);
    choose(path(u"big.csv"_s));
    start();
    // The 6001 data rows lie on sheet rows 2 to 6002, and the run ends with row 6000, which makes
    // 5999 imported. Amounts start at 0 here, so the last one stored is 5998.
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), 5999);
    EXPECT_EQ(form->lblResult->text(), DivaImport::kRowCapMessage + u"\r\n共有 5999 条导入成功！\r\n"_s);
    ASSERT_GE(prompts->records.size(), 2);
    EXPECT_EQ(prompts->records[prompts->records.size() - 2].text, DivaImport::kRowCapMessage);
    EXPECT_EQ(prompts->records.last().caption, u"导入结束"_s);
    EXPECT_EQ(scalar(u"select max([金额] + 0) from MultiPrintDIVA"_s).toInt(), 5998);
}

TEST_F(DivaImportTest, AWorkbookOfFarCellsEndsAtTheRowCapQuickly)
{
    // 20,000 rows, each with a cell in the last column; the payee in column A.
    ASSERT_TRUE(CraftedFiles::writeXlsx(path(u"far.xlsx"_s), CraftedFiles::farColumnRows(20000, "收款人全称")));
    // Started before the file is chosen, so that opening the workbook is measured along with the
    // run.
    ResourceWatch watch;
    choose(path(u"far.xlsx"_s));
    start();
    watch.stop();
    EXPECT_EQ(form->lblResult->text(), DivaImport::kRowCapMessage + u"\r\n共有 5999 条导入成功！\r\n"_s);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA"_s).toInt(), 5999);
    // An .xlsx sheet has 16,384 columns, so a full grid for 20,000 rows would be over 327 million
    // cells. The bound holds the reader to the cells that are really there.
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
}

TEST_F(DivaImportTest, AFileOverTheCellBudgetSaysSo)
{
    // 1001 filled cells in a row, times 1000 rows, make 1,001,000, just over the limit of
    // 1,000,000 named in the message.
    const QByteArray row = QByteArray("1,").repeated(1001) + "\n";
    writeBytes(u"many.csv"_s, row.repeated(1000));
    choose(path(u"many.csv"_s));
    EXPECT_TRUE(prompts->saw(u"超过1000000个"_s)) << prompts->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts->saw(path(u"many.csv"_s)));
}

// Damaged .xls files end the import in the message naming the file as damaged, with nothing imported, and
// the form goes on to read a sound file.
TEST_F(DivaImportTest, DamagedXlsFilesEndInTheMessageAndImportNothing)
{
    const auto cases = CraftedFiles::damagedXls(CraftedFiles::writeSoundXls(path(u"sound.xls"_s)));
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(cases.isEmpty());
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what.toStdString());
        writeBytes(u"damaged.xls"_s, bytes);
        prompts->records.clear();
        choose(path(u"damaged.xls"_s));
        EXPECT_TRUE(prompts->saw(u"不是有效的Excel(xls)文件"_s)) << prompts->texts().join(u'|').toStdString();
        prompts->records.clear();
        // Whether a damaged file leaves the start button enabled is left open; where it does, the
        // run must import nothing either.
        if (form->btStart->isEnabled())
            click(form->btStart);
        EXPECT_EQ(imported().size(), 0);
    }
    prompts->records.clear();
    choose(path(u"sound.xls"_s));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
}

// A workbook the .xls reader cannot take and a missing reader are each told once, at the first step, with
// their own message; the start waits for another file and nothing is imported.
TEST_F(DivaImportTest, ARefusalIsToldOnceWithItsOwnMessage)
{
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    writeBytes(u"large.xls"_s, CraftedFiles::xlsDeclaringTexts(sound, 1048577));
    const struct { const char* what; QString file, reader, says; } cases[] = {
        {"too many texts", path(u"large.xls"_s), QString(), u"另存为.xlsx"_s},
        {"no reader", path(u"sound.xls"_s), path(u"gone/slipwright-xls"_s), u"安装"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case keeps the usual reader and has a file it refuses; the second has a sound
        // file and points to a reader that does not exist.
        XlsProcess::readerOverride() = c.reader;
        prompts->records.clear();
        choose(c.file);
        ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts->texts().first().contains(c.says)) << prompts->texts().first().toStdString();
        EXPECT_FALSE(prompts->texts().first().contains(u"不是有效"_s));
        EXPECT_EQ(form->lblResult->text(), prompts->texts().first());
        EXPECT_FALSE(form->btStart->isEnabled());
        // A click on a disabled button does nothing, so the message count must still be 1
        // afterwards.
        click(form->btStart);
        EXPECT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        EXPECT_EQ(imported().size(), 0);
    }
    // Gives the form its usual reader back, so the same sound file that was refused a moment ago
    // can be read.
    XlsProcess::readerOverride().clear();
    prompts->records.clear();
    choose(path(u"sound.xls"_s));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    EXPECT_TRUE(form->btStart->isEnabled());
}

// A cell past the reader's limit is cut there, and the log names its row, column and the limit.
TEST_F(DivaImportTest, ACutCellIsNamedInTheLog)
{
    writeBytes(u"long.csv"_s, "收款人全称,金额\n" + QByteArray(40000, 'A') + ",12.5\n");
    choose(path(u"long.csv"_s));
    start();
    // The key is made of the sheet row and column, here row 2 and column 1. These notes go to LOG,
    // apart from the notes on values cut to their box, which stand in INFO.
    const QString line = IniFile(ImportLog::defaultPath()).readString(u"LOG"_s, u"N2C1"_s);
    EXPECT_TRUE(line.contains(u"第2行第1列"_s)) << line.toStdString();
    EXPECT_TRUE(line.contains(QString::number(SheetReader::kMaxCellChars))) << line.toStdString();
}

} // namespace

namespace {

// The file dialog starts in the folder of the workbook imported last, remembered across a restart; the first
// time in the user's documents folder.
TEST_F(DivaImportTest, TheFileDialogStartsInTheFolderImportedFromLast)
{
    // Searches backwards for the latest file dialog, because other prompts, such as a failure to
    // open the file, may have been recorded after it.
    const auto startedIn = [this] {
        for (auto it = prompts->records.crbegin(); it != prompts->records.crend(); ++it)
            if (it->kind == QLatin1String("open"))
                return it->text;
        return QString();
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Closing the dialog without a choice is enough to learn where it started.
    choose(QString());
    EXPECT_EQ(startedIn(), QFileInfo(documents).isDir() ? documents : QDir::homePath());

    const QString folder = path(u"sheets"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // No such file is written, so choosing a name in the folder is what counts here, not a
    // successful import.
    choose(folder + u"/drafts.csv"_s);
    choose(QString());
    EXPECT_EQ(startedIn(), folder);

    // Kept in Config.ini, where the next start reads it.
    EXPECT_EQ(IniFile(path(u"Config.ini"_s)).readString(u"Config"_s, u"LastImportFolder"_s), folder);
}

} // namespace
