// The acceptance-draft batch list driven as a user does: drafts listed, filtered, filled, picked from the
// history and printed through the open draft form on the recording canvas.
#include "HistoryFixture.h"
#include "support/TableReader.h"

#include "bankbills/DivaRules.h"
#include "core/AppCore.h"
#include "core/BoundFilter.h"
#include "core/IniFile.h"
#include "history/DivaBatchList.h"
#include "history/MutiPrintDIVA.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "platform/Services.h"
#include "support/ModalDriver.h"
#include "support/PdfBoxes.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/GridConfig.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QDateEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

using namespace historytest;
using divatest::draftColumn;
using divatest::draftRows;
using namespace Qt::StringLiterals;

namespace {

// The fields of a batch row that the tests vary. Amounts and dates are plain text, so a row can
// hold what a user might type or import: 2027.02.06, +30 for a due date counted in days, or an
// amount such as 1.2.3 that must be refused.
struct Draft {
    QString payee;
    QString amount;
    QString due;
    QString number;
    QString issued;
};

class DivaBatchTest : public HistoryTest {
public:
    // The list goes before the base class takes down the draft form it prints through. A test that
    // closed the list, or never opened it, leaves a null pointer here, which is harmless to
    // delete.
    void TearDown() override
    {
        delete frmMutiPrintDIVA.data();
        HistoryTest::TearDown();
    }
    // Writes a row straight into the batch table and returns its ID, going round the list's own
    // buttons. Further columns can be added through more; those not named keep the table's
    // default, which some tests rely on when they look for null.
    qint64 addDraft(const Draft& d, const QList<std::pair<QString, QVariant>>& more = {})
    {
        QList<std::pair<QString, QVariant>> columns{{u"收款人全称"_s, d.payee}, {u"金额"_s, d.amount},
                                                    {u"汇票到期日"_s, d.due},   {u"票据编号"_s, d.number},
                                                    {u"出票日期"_s, d.issued},  {u"币种"_s, u"人民币"_s}};
        columns += more;
        QStringList names, marks;
        QVariantList values;
        for (const auto& [n, v] : columns) {
            names << u'[' + n + u']';
            marks << u"?"_s;
            values << v;
        }
        exec(u"insert into MultiPrintDIVA ("_s + names.join(u',') + u") values ("_s + marks.join(u',') + u')', values);
        return scalar(u"select max(ID) from MultiPrintDIVA"_s).toLongLong();
    }
    // The batch button of the draft form opens the list without waiting.
    TfrmMutiPrintDIVA* openList()
    {
        // Needs the draft form to be open already. The result is read from the global pointer and
        // is null when no list came up, which is why the tests wrap this call in ASSERT_TRUE.
        click(diva->btMultiPrintS);
        list = frmMutiPrintDIVA.data();
        return list;
    }
    QList<QStringList> pages() const
    {
        // Reduces each printed page to its texts. A page without texts still gets its own empty
        // list, so the index remains the page number.
        QList<QStringList> out;
        for (const QList<CanvasCall>& page : paperPages()) {
            out.append(QStringList());
            for (const CanvasCall& c : page)
                out.last() << c.text;
        }
        return out;
    }
    int pageBreaks() const
    {
        // Adds up a comparison that is 0 or 1 per call. A job of three drafts has two breaks,
        // since its first page needs none.
        int n = 0;
        for (const CanvasCall& c : canvas->calls)
            n += c.kind == CanvasCall::NewPage;
        return n;
    }
    void clickRow(int row, Qt::KeyboardModifiers keys = {})
    {
        // Hides the base class's clickRow and works on the open list, so the tests need not pass
        // the form. A plain click replaces the selection, while Ctrl and Shift extend it as they
        // do for a user.
        const QRect r = list->DBGrid1->visualRect(list->DBGrid1->model()->index(row, 1));
        QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, keys, r.center());
        settle();
    }
    static QString capitalDue(const QString& date)
    {
        // Expects the date as yyyy-MM-dd, whatever form the row itself was written in. Tests
        // therefore pass 2027-02-06 here for a row that holds 2027.02.06.
        return DivaRules::capitalDate(QDate::fromString(date, u"yyyy-MM-dd"_s));
    }
    // The year, month and day the draft prints for a date, in its capitals.
    static QStringList dateParts(const QDate& d)
    {
        // Cuts the text at its three marks: what stands before 年, between 年 and 月, and between 月
        // and 日. The parts are checked one by one because the draft prints them as separate texts.
        const QString c = DivaRules::capitalDate(d);
        return {c.section(u'年', 0, 0), c.section(u'年', 1).section(u'月', 0, 0),
                c.section(u'月', 1).section(u'日', 0, 0)};
    }
    // Reads the count box and not the model, so the tests also check that the box follows each
    // query.
    int listed() { return list->edtSelectCount->text().toInt(); }
    // Moves the columns named from shown to hidden in the column chooser and applies.
    void hideInChooser(TfrmGridConfig* chooser, const QStringList& columns)
    {
        // Selects all the columns first and moves them with one click on hide; nothing reaches the
        // grid until apply. An unknown name ends this helper before either click.
        for (const QString& c : columns) {
            const QList<QListWidgetItem*> found = chooser->lbShown->findItems(c, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << c.toStdString();
            found.first()->setSelected(true);
        }
        click(chooser->btHide);
        click(chooser->btApply);
    }
    void hideColumns(const QStringList& columns)
    {
        // The handler may capture by reference because trigger() runs the chooser before it
        // returns. Any other dialog that turns up is rejected, and the handler is removed
        // afterwards.
        prompts->onModal = [&](QDialog* d) {
            auto* chooser = qobject_cast<TfrmGridConfig*>(d);
            if (!chooser)
                return int(QDialog::Rejected);
            hideInChooser(chooser, columns);
            click(chooser->btClose);
            return chooser->result();
        };
        list->nColumns->trigger();
        prompts->onModal = nullptr;
    }
    // The rows of a written table as a reader other than ours sees them (openpyxl, Python's csv).
    QList<QStringList> readTable(const QString& file)
    {
        QString complaint;
        // A complaint from the reader fails the test but the rows are still returned, so the
        // caller's own checks add to the picture.
        const QList<QStringList> rows = TableReader::rows(file, &complaint);
        EXPECT_EQ(complaint, QString());
        return rows;
    }

    // Set by openList and not owned. Closing the list destroys it and leaves this pointer dangling
    // until the next openList, so tests that close the list watch it through a QPointer.
    TfrmMutiPrintDIVA* list = nullptr;
};

// The basic batch: three rows give one job with two page breaks, and each page holds its own row's
// texts and not a neighbour's. The rows differ in how they write their dates: dashes, dots,
// slashes and one with a time. The second has no issue date.
TEST_F(DivaBatchTest, PrintAllThreeRowsInOneJobEachPageWithItsRow)
{
    ASSERT_TRUE(openDiva());
    setIssueDate(QDate(2026, 1, 10));
    typeAndEnter(u"zdPJBH"_s, u"FORM77"_s);
    addDraft({u"甲公司"_s, u"100"_s, u"2027-01-05"_s, u"NO001"_s, u"2026-03-05"_s});
    addDraft({u"乙公司"_s, u"200.5"_s, u"2027.02.06"_s, u"NO002"_s, QString()});
    addDraft({u"丙公司"_s, u"3000"_s, u"2027/3/7"_s, u"NO003"_s, u"2026/7/20 09:30"_s});
    ASSERT_TRUE(openList());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->isModal());
    ASSERT_TRUE(list->btStartPrint->isEnabled());
    // Opening and filling the form may already have left calls and messages, so both records are
    // emptied just before the click.
    canvas->calls.clear();
    prompts->records.clear();
    click(list->btStartPrint);
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(pageBreaks(), 2);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    const QList<QStringList> p = pages();
    ASSERT_EQ(p.size(), 3);
    // The amount is printed in words: 100 becomes 壹佰元整 and 200.5 becomes 贰佰元伍角整. The number column
    // is there to be searched for and not found.
    const struct {
        QString payee, words, due, number;
    } want[] = {
        {u"甲公司"_s, u"壹佰元整"_s, capitalDue(u"2027-01-05"_s), u"NO001"_s},
        {u"乙公司"_s, u"贰佰元伍角整"_s, capitalDue(u"2027-02-06"_s), u"NO002"_s},
        {u"丙公司"_s, u"叁仟元整"_s, capitalDue(u"2027-03-07"_s), u"NO003"_s},
    };
    for (int i = 0; i < 3; ++i) {
        // Every page prints the form's own number, never the row's.
        for (const QString& t : {want[i].payee, want[i].words, want[i].due, u"FORM77"_s})
            EXPECT_TRUE(p[i].contains(t)) << i << " " << t.toStdString() << " in " << p[i].join(u'|').toStdString();
        // The numbers are searched in the joined page, so one would be found even inside a longer
        // text. The neighbours' payees are compared with whole texts.
        for (int j = 0; j < 3; ++j) {
            EXPECT_FALSE(p[i].join(u'|').contains(want[j].number)) << i << " " << want[j].number.toStdString();
            if (j != i)
                EXPECT_FALSE(p[i].contains(want[j].payee)) << i;
        }
    }
    // Afterwards the form shows the last printed row, with its own number.
    EXPECT_EQ(text(u"zdInComp"_s), u"丙公司"_s);
    EXPECT_EQ(text(u"zdTimeOutDate"_s), want[2].due);
    EXPECT_EQ(text(u"zdPJBH"_s), u"FORM77"_s);
    // The row without an issue date prints with the date of the row before it.
    for (const QString& part : dateParts(QDate(2026, 3, 5)))
        EXPECT_TRUE(p[1].contains(part)) << part.toStdString();
    for (const QString& part : dateParts(QDate(2026, 7, 20)))
        EXPECT_TRUE(p[2].contains(part)) << part.toStdString();
}

// To the PDF printer: one file, a page per draft, each with its own payee and the form's number.
TEST_F(DivaBatchTest, PrintAllToThePdfPrinterGivesOnePagePerDraft)
{
    // The finished PDF is read back with this tool, so without it the test is skipped and not
    // failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Replaces the recording canvas with a real printer canvas; from here on the file is the
    // evidence and canvas->calls stays out of it.
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openDiva());
    typeAndEnter(u"zdPJBH"_s, u"20260001"_s);
    addDraft({u"甲公司"_s, u"100"_s, u"2027-01-05"_s, u"NO001"_s, u"2026-03-05"_s});
    addDraft({u"丙公司"_s, u"200"_s, u"2027-02-06"_s, u"10002"_s, u"2026-03-06"_s});
    ASSERT_TRUE(openList());
    const QString file = dir->path() + u"/batch.pdf"_s;
    // Queued before the click, since the print job asks for its file name while the click is still
    // being handled.
    prompts->files.enqueue(file);
    click(list->btStartPrint);
    const QList<PdfPage> pdf = readPdfBoxes(file);
    ASSERT_EQ(pdf.size(), 2);
    const QStringList payees{u"甲公司"_s, u"丙公司"_s}, numbers{u"NO001"_s, u"10002"_s};
    for (int i = 0; i < 2; ++i) {
        const QString words = QString::fromStdString(wordsOf(pdf[i]));
        EXPECT_TRUE(words.contains(payees[i])) << i << words.toStdString();
        EXPECT_TRUE(words.contains(u"20260001"_s)) << i << words.toStdString();
        EXPECT_FALSE(words.contains(numbers[i])) << i << words.toStdString();
        // With two drafts, 1 - i is the other page's index, so neither payee may turn up on the
        // other's page.
        EXPECT_FALSE(words.contains(payees[1 - i])) << i;
    }
}

// A draft of a batch prints where it prints alone, whatever font the draft before it ended on.
TEST_F(DivaBatchTest, EveryDraftOfABatchPrintsWhereItPrintsAlone)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openDiva());
    // The items a draft can end on, in print order from the last, each in a font of its own.
    const struct {
        // The print item, the font it is given and its style. Each entry differs from the others
        // in font or size, so a font carried over from one draft to the next would move the texts
        // that follow.
        QString item, font;
        int size, bold, italic;
    } ends[] = {{u"ZDREMARK"_s, u"宋体"_s, 16, 1, 0},
                {u"ZDPJBH"_s, u"楷体"_s, 8, 0, 0},
                {u"ZDCDXYBH"_s, u"楷体"_s, 14, 1, 1},
                {u"ZDOUTBANKADDR"_s, u"黑体"_s, 12, 0, 0},
                {u"ZDOUTBANKNO"_s, u"宋体"_s, 10, 0, 1}};
    // The layout is changed in the database for the open form's own template, before the list is
    // opened and measures any page.
    for (const auto& e : ends)
        exec(u"update ckControl set CtlFontName = ?, CtlFontSize = ?, BreakFontSize = ?, Bold = ?, Italic = ? "
             "where CheckTypeID = ? and CtlName = ?"_s,
             {e.font, e.size, e.size, e.bold, e.italic, diva->FCheckTypeID, e.item});
    // Draft i ends on item i % 5: the ones after it are empty.
    constexpr int kDrafts = 12;
    // Twelve drafts run through the five endings twice and begin a third round, so each kind of
    // ending is followed by another draft.
    for (int i = 0; i < kDrafts; ++i) {
        const int last = i % 5;
        // Gives the value only when the draft's last item comes at or before position k. For i = 3
        // the remark, number and agreement columns are empty, and the bank address is the last one
        // filled. The bank number is always set, which is the ending for i = 4.
        const auto upTo = [&](int k, const QString& v) { return last <= k ? v : QString(); };
        addDraft({u"收款单位%1"_s.arg(i), u"%1"_s.arg(100 + i), u"+90"_s, upTo(1, u"NO%1"_s.arg(i)), u"2026-03-05"_s},
                 {{u"备注"_s, upTo(0, u"备注%1"_s.arg(i))},
                  {u"承兑协议号"_s, upTo(2, u"CD%1"_s.arg(i))},
                  {u"付款行地址"_s, upTo(3, u"城东路%1号"_s.arg(i))},
                  {u"付款行行号"_s, u"10210000%1"_s.arg(i)},
                  {u"出票人全称"_s, u"棠鹭贸易"_s}});
    }
    ASSERT_TRUE(openList());
    const QString batch = dir->path() + u"/batch.pdf"_s;
    prompts->files.enqueue(batch);
    click(list->btStartPrint);
    const QList<PdfPage> pages = readPdfBoxes(batch);
    ASSERT_EQ(pages.size(), kDrafts);
    std::string why;
    // Prints the same row alone into a file of its own and hands back the path. The plain click
    // matters: it leaves just this row selected, so the file has a single draft to compare with
    // page i of the batch.
    const double worst = largestShiftFromAlone(pages, [&](int i) {
        clickRow(i);
        const QString alone = dir->path() + u"/alone-%1.pdf"_s.arg(i);
        prompts->files.enqueue(alone);
        click(list->btSelPrint);
        return alone;
    }, &why);
    // The allowance of 0.05 mm leaves room for rounding in the positions read from the PDF, but
    // not for a shift from a wrong font.
    EXPECT_LE(worst, 0.05) << why;
    std::printf("acceptance drafts: largest distance between a draft in the batch and alone %.3f mm\n", worst);
}

// The order of the clicks must not decide the order of the pages. Rows 2 and 0 are clicked in that
// order, yet row 0 prints first, and the unselected row between them does not print.
TEST_F(DivaBatchTest, SelectedRowsClickedBottomUpPrintTopDown)
{
    ASSERT_TRUE(openDiva());
    for (const QString& n : {u"甲公司"_s, u"乙公司"_s, u"丙公司"_s})
        addDraft({n, u"10"_s, QString(), QString(), u"2026-05-01"_s});
    ASSERT_TRUE(openList());
    prompts->records.clear();
    // With nothing selected the command must explain itself and begin no job, rather than print
    // the whole list.
    list->nPrintSel->trigger();
    EXPECT_TRUE(prompts->saw(u"没有选中要打印的列表项目！"_s));
    EXPECT_EQ(begins(), 0);
    clickRow(2);
    clickRow(0, Qt::ControlModifier);
    canvas->calls.clear();
    click(list->btSelPrint);
    const QList<QStringList> p = pages();
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].contains(u"甲公司"_s));
    EXPECT_TRUE(p[1].contains(u"丙公司"_s));
}

// One faulty row must not stop the others. Three rows fail for different reasons: an amount with
// two points, an issue date in month 13 and a due date of 30 February. The fourth prints.
TEST_F(DivaBatchTest, RowsTheFormWouldRefuseAreLeftOutAndNamedOnce)
{
    ASSERT_TRUE(openDiva());
    const qint64 badAmount = addDraft({u"甲公司"_s, u"1.2.3"_s, QString(), QString(), u"2026-05-01"_s});
    const qint64 badDate = addDraft({u"乙公司"_s, u"10"_s, QString(), QString(), u"2026-13-40"_s});
    const qint64 badDue = addDraft({u"丁公司"_s, u"10"_s, u"2026.2.30"_s, QString(), u"2026-05-01"_s});
    addDraft({u"丙公司"_s, u"20"_s, u"+30"_s, QString(), u"2026-05-01 08:00:00"_s});
    ASSERT_TRUE(openList());
    canvas->calls.clear();
    prompts->records.clear();
    click(list->btStartPrint);
    EXPECT_EQ(begins(), 1);
    // One job without a break is one page, so the refused rows leave no blank sheets behind.
    EXPECT_EQ(pageBreaks(), 0);
    const QList<QStringList> p = pages();
    EXPECT_TRUE(p[0].contains(u"丙公司"_s));
    // The due date +30 counts from the issue date: 30 days after 2026-05-01 is 2026-05-31. The
    // time behind the issue date does not disturb it.
    EXPECT_TRUE(p[0].contains(capitalDue(u"2026-05-31"_s)));
    // A single message names all three rows by ID, so a long batch does not bury the user in one
    // message per row.
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
    const QString message = prompts->texts().first();
    for (qint64 id : {badAmount, badDate, badDue})
        EXPECT_TRUE(message.contains(QString::number(id))) << message.toStdString();
}

// A row without its issue date takes the form's date; measured before the job, the rows leave the job that
// date as they found it, so its first row's due date counts from the form's date, not the last row's.
TEST_F(DivaBatchTest, TheJobStartsFromTheFormsDateAfterThePass)
{
    ASSERT_TRUE(openDiva());
    // The expected date is read from the form itself, so the test holds on whatever day it runs.
    auto* picker = qobject_cast<QDateEdit*>(diva->field(u"SelDate"_s));
    ASSERT_TRUE(picker);
    const QDate formDate = picker->date();
    addDraft({u"甲公司"_s, u"10"_s, u"+30"_s, QString(), QString()});
    addDraft({u"乙公司"_s, u"20"_s, u"+30"_s, QString(), u"2026-03-06"_s});
    ASSERT_TRUE(openList());
    canvas->calls.clear();
    click(list->btStartPrint);
    const QList<QStringList> p = pages();
    ASSERT_EQ(p.size(), 2);
    // Had the measuring pass left the second row's date behind, this page would show 2026-04-05,
    // which is 30 days after 2026-03-06, and not 30 days after the form's date.
    EXPECT_TRUE(p[0].contains(capitalDue(formDate.addDays(30).toString(u"yyyy-MM-dd"_s)))) << p[0].join(u'|').toStdString();
    EXPECT_TRUE(p[1].contains(capitalDue(u"2026-04-05"_s))) << p[1].join(u'|').toStdString();
}

// A payee longer than the form's box is named with its row in the one question asked before the job begins.
TEST_F(DivaBatchTest, AnOverLongPayeeIsAskedAboutOnceBeforeThePaper)
{
    ASSERT_TRUE(openDiva());
    // Sixty wide characters are more than the payee box can take.
    const QString payee = QString(60, QChar(u'甲'));
    const qint64 longRow = addDraft({payee, u"10"_s, QString(), QString(), u"2026-05-01"_s});
    const qint64 shortRow = addDraft({u"丙公司"_s, u"20"_s, QString(), QString(), u"2026-05-01"_s});
    ASSERT_TRUE(openList());
    // No is tried first on purpose: the Yes that follows shows that a declined question leaves the
    // list ready to print the same rows.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        canvas->calls.clear();
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        click(list->btStartPrint);
        settle();
        const QStringList told = prompts->texts();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(u"\nID %1：收款人全称"_s.arg(longRow))) << told.first().toStdString();
        EXPECT_FALSE(told.first().contains(u"ID %1"_s.arg(shortRow))) << told.first().toStdString();
        // The question comes before the job begins: No begins nothing.
        int begins = 0, ends = 0, aborts = 0;
        for (const CanvasCall& c : canvas->calls) {
            begins += c.kind == CanvasCall::Begin;
            ends += c.kind == CanvasCall::End;
            aborts += c.kind == CanvasCall::Abort;
        }
        EXPECT_EQ(begins, answer == QMessageBox::Yes ? 1 : 0);
        EXPECT_EQ(ends, answer == QMessageBox::Yes ? 1 : 0);
        EXPECT_EQ(aborts, 0);
        EXPECT_EQ(canvas->texts().isEmpty(), answer == QMessageBox::No);
    }
    // The paper may have to do with less, but the stored payee must keep its full length after
    // both answers.
    EXPECT_EQ(scalar(u"select [收款人全称] from MultiPrintDIVA where ID = ?"_s, {longRow}).toString(), payee);
}

TEST_F(DivaBatchTest, ACancelledPrinterDialogStartsNoJob)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲公司"_s, u"10"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    // The set-up dialog is switched on for this job only, and the queued false cancels it. The
    // setting belongs to the shared application object, so it is switched back at once to spare
    // later tests.
    AppCore::instance().popPrinterSetup = true;
    prompts->printerSetups.enqueue(false);
    canvas->calls.clear();
    click(list->btStartPrint);
    AppCore::instance().popPrinterSetup = false;
    EXPECT_EQ(begins(), 0);
    EXPECT_TRUE(canvas->texts().isEmpty());
}

// After a job the form shows the last printed row as a new draft: a save stores it as a new row and the
// draft that was open stays as it was stored.
TEST_F(DivaBatchTest, TheFormShowsTheLastPrintedRowAsANewDraft)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    typeAndEnter(u"zdInComp"_s, u"YLKJ"_s);
    enterDiva(u"88"_s);
    click(diva->btSaveCheck);
    // Keeps the ID of the stored draft, because the form lets go of it once the batch has printed.
    const int saved = diva->FCheckID;
    ASSERT_GT(saved, 0);
    addDraft({u"甲公司"_s, u"100"_s, u"2027-05-05"_s, u"NO9"_s, u"2026-03-05"_s});
    addDraft({u"乙公司"_s, u"250"_s, u"2027-06-06"_s, u"NO10"_s, u"2026-03-06"_s});
    ASSERT_TRUE(openList());
    click(list->btStartPrint);
    ASSERT_EQ(begins(), 1);
    // An ID of -1 marks a draft not yet stored. If the form still held the old ID, the save below
    // would overwrite the earlier draft with the last batch row.
    EXPECT_EQ(diva->FCheckID, -1);
    EXPECT_FALSE(diva->FSaved);
    EXPECT_EQ(text(u"zdInComp"_s), u"乙公司"_s);
    EXPECT_EQ(text(u"zdJEXX"_s), u"250.00"_s);
    // The form does not take over the row's number, on the screen any more than on the paper.
    EXPECT_NE(text(u"zdPJBH"_s), u"NO10"_s);
    prompts->records.clear();
    click(diva->btSaveCheck);
    // Two rows now: the draft saved at the start, checked below to be unchanged, and the one just
    // saved from the batch row.
    EXPECT_EQ(draftRows(), 2) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(draftColumn(saved, u"收款人全称"_s), u"样例科技有限公司"_s);
    EXPECT_EQ(draftColumn(saved, u"金额"_s), u"88.00"_s);
    EXPECT_EQ(draftColumn(diva->FCheckID, u"收款人全称"_s), u"乙公司"_s);
}

// A job that printed nothing (the set-up cancelled) leaves the form as it was.
TEST_F(DivaBatchTest, AJobThatPrintedNothingLeavesTheForm)
{
    ASSERT_TRUE(openDiva());
    typeAndEnter(u"zdInComp"_s, u"手填收款人"_s);
    enterDiva(u"66.5"_s);
    // A copy of the form's cells from before the job. The local name hides the method, hence
    // this-> here and in the comparison at the end.
    const QStringList cells = this->cells();
    addDraft({u"甲公司"_s, u"100"_s, u"2027-05-05"_s, u"NO9"_s, u"2026-03-05"_s});
    ASSERT_TRUE(openList());
    AppCore::instance().popPrinterSetup = true;
    prompts->printerSetups.enqueue(false);
    click(list->btStartPrint);
    AppCore::instance().popPrinterSetup = false;
    EXPECT_EQ(begins(), 0);
    EXPECT_EQ(text(u"zdInComp"_s), u"手填收款人"_s);
    EXPECT_EQ(text(u"zdJEXX"_s), u"66.50"_s);
    EXPECT_EQ(this->cells(), cells);
}

// Keywords must be taken literally. A quote in O'Brien may not break the query, and the SQL
// wildcards _ and % count as ordinary characters.
TEST_F(DivaBatchTest, KeywordsAreBoundValuesWithLiteralWildcards)
{
    ASSERT_TRUE(openDiva());
    for (const QString& n : {u"O'Brien 商行"_s, u"O'Brien"_s, u"A_1"_s, u"AB1"_s})
        addDraft({n, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    EXPECT_EQ(listed(), 4);
    // No filter column chosen: a keyword makes no condition.
    list->keyEdit->setEditText(u"A_1"_s);
    click(list->btQur);
    EXPECT_EQ(listed(), 4);
    choose(list->cbFilterFields, u"收款人全称"_s);
    // Containing O'Brien finds two rows, equal to it finds one. A_1 does not find AB1, as it would
    // if _ stood for any character, and A% finds nothing for the same reason. The last case is
    // typed with blanks around it and still matches.
    const struct {
        QString match, keyword;
        int rows;
    } cases[] = {
        {u"包含"_s, u"O'Brien"_s, 2}, {u"等于"_s, u"O'Brien"_s, 1}, {u"包含"_s, u"A_1"_s, 1},
        {u"等于"_s, u"A_1"_s, 1},     {u"包含"_s, u"A%"_s, 0},      {u"包含"_s, u"  AB1 "_s, 1},
    };
    for (const auto& c : cases) {
        list->cbEqualType->setCurrentText(c.match);
        list->keyEdit->setEditText(c.keyword);
        click(list->btQur);
        EXPECT_EQ(listed(), c.rows) << c.match.toStdString() << " " << c.keyword.toStdString();
        // The keyword box is yellow after a filtered query and white again once everything is
        // listed, so the user can see that rows are being held back.
        EXPECT_EQ(list->keyEdit->palette().color(QPalette::Base), QColor(Qt::yellow));
    }
    EXPECT_EQ(list->keyEdit->currentText(), u"AB1"_s);
    click(list->btAll);
    EXPECT_EQ(listed(), 4);
    EXPECT_EQ(list->keyEdit->palette().color(QPalette::Base), QColor(Qt::white));
    // A sort column that is no column falls back to ID.
    list->edtOrderBy->setEditable(true);
    list->edtOrderBy->setEditText(u"ID] desc; drop table MultiPrintDIVA; --"_s);
    click(list->btQur);
    EXPECT_EQ(listed(), 4);
}

// The filter puts the second stored row at grid row 0. An edit that went by position would hit the
// first stored row, so the check looks the value up by ID and then makes sure no other row got a
// remark.
TEST_F(DivaBatchTest, TheGridEditsInPlaceByID)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲公司"_s, u"1"_s, QString(), QString(), QString()});
    const qint64 id = addDraft({u"乙公司"_s, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    choose(list->cbFilterFields, u"收款人全称"_s);
    list->keyEdit->setEditText(u"乙"_s);
    click(list->btQur);
    ASSERT_EQ(listed(), 1);
    QAbstractItemModel* m = list->DBGrid1->model();
    ASSERT_TRUE(m->setData(m->index(0, list->DBGrid1->fieldIndex(u"备注"_s)), u"急件"_s));
    EXPECT_EQ(scalar(u"select [备注] from MultiPrintDIVA where ID = ?"_s, {id}).toString(), u"急件"_s);
    EXPECT_EQ(scalar(u"select count(*) from MultiPrintDIVA where [备注] is not null"_s).toInt(), 1);
}

// Filling writes one column from up to three operands. The filter leaves two of three rows listed,
// and the third must come out untouched.
TEST_F(DivaBatchTest, FillJoinsColumnsAndTextsOverTheListedRowsOnly)
{
    ASSERT_TRUE(openDiva());
    const qint64 a = addDraft({u"甲公司"_s, u"1"_s, QString(), QString(), QString()}, {{u"备注"_s, u"急"_s}});
    const qint64 b = addDraft({u"甲分公司"_s, u"1"_s, QString(), QString(), QString()});
    const qint64 c = addDraft({u"乙公司"_s, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    choose(list->cbFilterFields, u"收款人全称"_s);
    list->keyEdit->setEditText(u"甲"_s);
    click(list->btQur);
    ASSERT_EQ(listed(), 2);
    click(list->btFillColumn);
    ASSERT_TRUE(list->panelModify->isVisible());
    EXPECT_EQ(list->cbField1->itemText(0), u"光盘数:"_s);
    // ID identifies the row in every update, so it must not be offered as a column to overwrite.
    EXPECT_EQ(list->cbField->findText(u"@ID"_s), -1);
    prompts->records.clear();
    // Without a target column the button may only ask for one.
    click(list->btModifyField);
    EXPECT_TRUE(prompts->saw(u"请选择要批量改写列~"_s));
    // An operand beginning with @ names a column, any other text is used as it stands. Payee, dash
    // and remark give 甲公司-急 for the first row; the second has no remark, and the null counts as
    // empty text and leaves 甲分公司-.
    list->cbField->setCurrentText(u"@自定义1"_s);
    list->cbField1->setCurrentText(u"@收款人全称"_s);
    list->cbField2->setCurrentText(u"-"_s);
    list->cbField3->setCurrentText(u"@备注"_s);
    click(list->btModifyField);
    EXPECT_EQ(list->lbResult->text(), u"2条收件人的【自定义1】修改成功！"_s);
    EXPECT_TRUE(list->panelModify->isVisible());
    const auto custom = [](qint64 id) {
        return scalar(u"select [自定义1] from MultiPrintDIVA where ID = ?"_s, {id});
    };
    EXPECT_EQ(custom(a).toString(), u"甲公司-急"_s);
    EXPECT_EQ(custom(b).toString(), u"甲分公司-"_s);
    // The row outside the filter still holds null and not an empty text, so it was not written at
    // all.
    EXPECT_TRUE(custom(c).isNull());
    // An operand naming no offered column changes nothing.
    list->cbField1->setCurrentText(u"@nosuch"_s);
    click(list->btModifyField);
    EXPECT_EQ(list->lbResult->text(), u"没有修改或修改失败~"_s);
    EXPECT_EQ(custom(a).toString(), u"甲公司-急"_s);
    // Emptying asks first; No keeps the column.
    list->ckClear->click();
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    prompts->buttons.enqueue(QMessageBox::No);
    click(list->btModifyField);
    EXPECT_TRUE(prompts->saw(u"你确信要置空所有的[自定义1]列吗？"_s));
    EXPECT_EQ(custom(a).toString(), u"甲公司-急"_s);
    click(list->btFinished);
    EXPECT_FALSE(list->panelModify->isVisible());
}

TEST_F(DivaBatchTest, FirstLastAndADoubleClickThatClosesTheFillPanel)
{
    ASSERT_TRUE(openDiva());
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s})
        addDraft({n, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    // Both buttons select the row they go to, so the next command on the selection has something
    // to work on.
    click(list->btLast);
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), QList<int>{2});
    click(list->btFirst);
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), QList<int>{0});
    click(list->btFillColumn);
    ASSERT_TRUE(list->panelModify->isVisible());
    EXPECT_EQ(list->ckClear->text(), u"清空"_s);
    EXPECT_EQ(list->btFinished->text(), u"完成关闭"_s);
    QTest::mouseDClick(list->panelModify, Qt::LeftButton);
    EXPECT_FALSE(list->panelModify->isVisible());
}

// Rows are copied from the history into the batch list, and the message must count the rows that
// arrived and not those selected.
TEST_F(DivaBatchTest, PickingFromTheHistoryCountsWhatWasAdded)
{
    ASSERT_TRUE(openDiva());
    const QString day = today().toString(u"yyyy-MM-dd"_s);
    const int first = addRow(u"DataDIVATable"_s, {{u"收款人全称"_s, u"历史甲"_s}, {u"出票日期"_s, day},
                                                  {u"金额"_s, u"10"_s}, {u"票据编号"_s, u"H1"_s},
                                                  {u"票据状态"_s, u"已用"_s}, {u"其他选项"_s, u"opt"_s}});
    const int second = addRow(u"DataDIVATable"_s, {{u"收款人全称"_s, u"历史乙"_s}, {u"出票日期"_s, day},
                                                   {u"金额"_s, u"20"_s}, {u"票据状态"_s, u"已用"_s}});
    ASSERT_TRUE(openList());
    prompts->onModal = [&](QDialog* d) {
        auto* h = qobject_cast<TfmSearch_DIVA*>(d);
        if (!h)
            return int(QDialog::Rejected);
        // The handler takes the place of the dialog's own modal loop, so it has to show the form
        // itself before visibility can be checked and buttons clicked.
        h->show();
        settle();
        // Opened from the batch list, the history is there for picking: the add button shows,
        // while the button and the check box for opening a draft are hidden.
        EXPECT_TRUE(h->btAddSel2MultiPrint && h->btAddSel2MultiPrint->isVisible());
        EXPECT_FALSE(h->btOpenView->isVisible());
        EXPECT_FALSE(h->ckDBLClick->isVisible());
        EXPECT_FALSE(h->ckDBLClick->isChecked());
        EXPECT_EQ(h->DBGrid1->recordCount(), 2);
        // Both rows are selected while both exist. One is then deleted behind the form's back, so
        // the copy finds only one of the two and must report 1.
        h->DBGrid1->selectAll();
        // One of the two rows goes before the copy.
        exec(u"delete from DataDIVATable where [流水号] = ?"_s, {second});
        click(h->btAddSel2MultiPrint);
        return int(QDialog::Accepted);
    };
    prompts->records.clear();
    click(list->btFromHistory);
    prompts->onModal = nullptr;
    EXPECT_TRUE(prompts->saw(u"本次共成功添加 1 个批打记录!"_s)) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(listed(), 1);
    const auto column = [](const QString& c) { return scalar(u"select ["_s + c + u"] from MultiPrintDIVA"_s); };
    EXPECT_EQ(column(u"收款人全称"_s).toString(), u"历史甲"_s);
    EXPECT_EQ(column(u"票据编号"_s).toString(), u"H1"_s);
    // Columns beyond the everyday ones travel along as well.
    EXPECT_EQ(column(u"其他选项"_s).toString(), u"opt"_s);
    EXPECT_EQ(column(u"批打分组"_s).toString(), QString());
    EXPECT_TRUE(column(u"备注"_s).isNull());
    // The history row was marked 已用. That state belongs to the old draft, so the copied row must
    // start without it.
    EXPECT_TRUE(column(u"票据状态"_s).isNull());
    (void)first;
}

// Row 2 is clicked first and the Shift click on row 0 extends the selection upwards over all
// three. The numbers still begin at the top.
TEST_F(DivaBatchTest, RenumberingSelectedRowsCountsUpInListOrder)
{
    ASSERT_TRUE(openDiva());
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s})
        addDraft({n, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    clickRow(2);
    clickRow(0, Qt::ShiftModifier);
    prompts->onModal = [](QDialog* d) {
        // Typing the text and pressing Return takes the keyboard way through the prompt, unlike
        // the tests that call the OK button's method.
        auto* prompt = static_cast<TfrmInputValue*>(d);
        prompt->edtValue->lineEdit()->setText(u"NO0098A"_s);
        QTest::keyClick(prompt->edtValue, Qt::Key_Return);
        return prompt->result();
    };
    list->nInputDH->trigger();
    prompts->onModal = nullptr;
    QStringList numbers;
    QSqlQuery q(billtest::db());
    ASSERT_TRUE(Db::exec(q, u"select [票据编号] from MultiPrintDIVA order by ID"_s));
    while (q.next())
        numbers << q.value(0).toString();
    // This list shows its rows by rising ID, so here table order and grid order agree: 0098, 0099,
    // and then 0100 with its width kept across the carry.
    EXPECT_EQ(numbers, (QStringList{u"NO0098A"_s, u"NO0099A"_s, u"NO0100A"_s}));
}

TEST_F(DivaBatchTest, OneRowTakesTheTypedNumberAndCancellingChangesNothing)
{
    ASSERT_TRUE(openDiva());
    const qint64 id = addDraft({u"甲"_s, u"1"_s, QString(), u"OLD"_s, QString()});
    ASSERT_TRUE(openList());
    clickRow(0);
    // The empty entry stands for cancelling the prompt, the second for typing X7. Both rounds run
    // on the same row.
    for (const QString& typed : {QString(), u"X7"_s}) {
        prompts->onModal = [typed](QDialog* d) {
            auto* prompt = static_cast<TfrmInputValue*>(d);
            // The prompt opens with the row's present number as its default.
            EXPECT_EQ(prompt->edtValue->lineEdit()->text(), u"OLD"_s);
            if (typed.isEmpty())
                return int(QDialog::Rejected);
            prompt->edtValue->lineEdit()->setText(typed);
            QTest::keyClick(prompt->edtValue, Qt::Key_Return);
            return prompt->result();
        };
        list->nInputDH->trigger();
        EXPECT_EQ(scalar(u"select [票据编号] from MultiPrintDIVA where ID = ?"_s, {id}).toString(),
                  typed.isEmpty() ? u"OLD"_s : typed);
        // The prompt's default stays the number the grid showed first.
        exec(u"update MultiPrintDIVA set [票据编号] = 'OLD'"_s);
        list->DBGrid1->refresh();
        // The row is clicked again so that the second round has a selection after the refresh.
        clickRow(0);
    }
    prompts->onModal = nullptr;
}

// Adding a row by hand starts from an empty list, so this also shows that the print button becomes
// available with the first row.
TEST_F(DivaBatchTest, ATypedRowTakesTheFormsTemplateNowAndZero)
{
    ASSERT_TRUE(openDiva());
    ASSERT_TRUE(openList());
    EXPECT_FALSE(list->btStartPrint->isEnabled());
    click(list->btFromWrite);
    EXPECT_EQ(listed(), 1);
    EXPECT_TRUE(list->btStartPrint->isEnabled());
    // A new row takes the template chosen in the draft form, so it prints on the form the user has
    // open.
    EXPECT_EQ(scalar(u"select [模板种类] from MultiPrintDIVA"_s).toString(), diva->cbFirstTypeName->currentText());
    EXPECT_EQ(scalar(u"select [金额] from MultiPrintDIVA"_s).toString(), u"0"_s);
    // Only the beginning is compared, because the stored value may go on with the time of day.
    EXPECT_TRUE(scalar(u"select [出票日期] from MultiPrintDIVA"_s).toString().startsWith(
        today().toString(u"yyyy-MM-dd"_s)));
    // The focus moves into the grid, so the user can type into the new row straight away.
    EXPECT_TRUE(list->DBGrid1->hasFocus());
}

// A new row has no payee yet, so the filter 甲 would hide it at once. Adding it must therefore
// clear the keyword, and the list goes from one row to three.
TEST_F(DivaBatchTest, ATypedRowIsListedWhileAKeywordFilterIsOn)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲"_s, u"1"_s, QString(), QString(), QString()});
    addDraft({u"乙"_s, u"2"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    choose(list->cbFilterFields, u"收款人全称"_s);
    list->keyEdit->setEditText(u"甲"_s);
    click(list->btQur);
    ASSERT_EQ(listed(), 1);
    click(list->btFromWrite);
    EXPECT_EQ(list->keyEdit->currentText(), QString());
    EXPECT_EQ(listed(), 3) << "the new row is there to be filled in";
    const qint64 id = scalar(u"select max(ID) from MultiPrintDIVA"_s).toLongLong();
    // The current row must be the new one. It is recognised by its ID, since its position depends
    // on the sort order.
    const QModelIndex current = list->DBGrid1->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(list->DBGrid1->value(current.row(), list->DBGrid1->fieldIndex(u"ID"_s)).toLongLong(), id);
}

TEST_F(DivaBatchTest, AddingAllReportsAFailedInsertAndStaysOpen)
{
    ASSERT_TRUE(openDiva());
    const QString day = today().toString(u"yyyy-MM-dd"_s);
    addRow(u"DataDIVATable"_s, {{u"收款人全称"_s, u"历史甲"_s}, {u"出票日期"_s, day}, {u"金额"_s, u"10"_s}});
    ASSERT_TRUE(openList());
    // This trigger makes each insert into the batch table fail, as a locked database would, while
    // reading the table goes on working.
    exec(u"create trigger refuse before insert on MultiPrintDIVA begin select raise(abort, 'locked'); end"_s);
    bool open = false;
    prompts->onModal = [&](QDialog* d) {
        auto* h = qobject_cast<TfmSearch_DIVA*>(d);
        if (!h)
            return int(QDialog::Rejected);
        h->show();
        settle();
        click(h->btAddALL2MultiPrint);
        // Visibility is read inside the handler, because once it returns the picking is over and
        // the form may be gone.
        open = h->isVisible();
        return int(QDialog::Accepted);
    };
    prompts->records.clear();
    click(list->btFromHistory);
    prompts->onModal = nullptr;
    EXPECT_TRUE(prompts->saw(u"添加出现异常中断,已经成功添加0个批打记录！"_s)) << prompts->texts().join(u'|').toStdString();
    // The normal closing message must not follow the report of the failure.
    EXPECT_FALSE(prompts->saw(u"本次共添加"_s));
    EXPECT_TRUE(open) << "the history stays open";
    EXPECT_EQ(listed(), 0);
}

TEST_F(DivaBatchTest, ClearingAsksTwiceAndNoKeepsTheList)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲"_s, u"1"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    // Answers are used up in the order they are queued. Yes then No must keep the row; Yes twice
    // empties the table, the list and with them the print button.
    prompts->buttons.enqueue(QMessageBox::Yes);
    prompts->buttons.enqueue(QMessageBox::No);
    click(list->btClear);
    EXPECT_EQ(tableRows(u"MultiPrintDIVA"_s), 1);
    prompts->buttons.enqueue(QMessageBox::Yes);
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(list->btClear);
    EXPECT_EQ(tableRows(u"MultiPrintDIVA"_s), 0);
    EXPECT_EQ(listed(), 0);
    EXPECT_FALSE(list->btStartPrint->isEnabled());
}

TEST_F(DivaBatchTest, ClosingTheDraftFormClosesTheList)
{
    ASSERT_TRUE(openDiva());
    ASSERT_TRUE(openList());
    // The QPointer turns null when the list is destroyed, which the raw pointer in list could not
    // show.
    QPointer<TfrmMutiPrintDIVA> watch(list);
    // The draft form may sit inside a window of its own; the user closes that window, so the test
    // does the same where there is one.
    diva->parentWidget() ? diva->parentWidget()->close() : diva->close();
    settle();
    EXPECT_TRUE(watch.isNull());
}

// "导出到Excel.." writes the listed rows with the shown columns, as the chosen file kind; a reader that is not
// ours reads back every text as the grid held it.
TEST_F(DivaBatchTest, TheExportHoldsTheListedRowsAndTheShownColumns)
{
    ASSERT_TRUE(openDiva());
    // Values that a careless export would damage: 1.50 and 001234 lose their zeros when read as
    // numbers, and a 19-digit account number is more than a spreadsheet number can hold exactly.
    const qint64 a = addDraft({u"甲公司"_s, u"1.50"_s, u"+30"_s, u"001234"_s, u"2026-03-05"_s},
                              {{u"备注"_s, u"不导出"_s}, {u"收款人账号"_s, u"6222020200012345678"_s}});
    // The comma, the double quotes and the line break test the quoting of the csv file, and =1+1
    // tests how a text that looks like a formula is written.
    const qint64 b = addDraft({u"O'Brien, \"乙\" 公司"_s, u"20"_s, QString(), u"=1+1"_s, QString()},
                              {{u"付款行地址"_s, u"第一行\n第二行"_s}});
    addDraft({u"丙商行"_s, u"30"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    choose(list->cbFilterFields, u"收款人全称"_s);
    list->keyEdit->setEditText(u"公司"_s);
    click(list->btQur);
    ASSERT_EQ(listed(), 2);
    prompts->records.clear();
    hideColumns({u"备注"_s});
    EXPECT_TRUE(prompts->saw(u"栏目显示设置成功~"_s));
    // The expected titles are the table's own columns without the hidden one, so a column added to
    // the table later needs no change here.
    QStringList header = Db::columns(billtest::db(), u"MultiPrintDIVA"_s);
    header.removeAll(u"备注"_s);

    for (const bool excel : {false, true}) {
        SCOPED_TRACE(excel ? "xlsx" : "csv");
        QString caption;
        prompts->onModal = [&](QDialog* d) {
            auto* form = qobject_cast<TfrmExportExcel*>(d);
            if (!form)
                return int(QDialog::Rejected);
            caption = form->windowTitle();
            if (excel)
                form->rbExcel->setChecked(true);
            // The form frees itself once closed: its result is read before events run again.
            form->btStart->click();
            return form->result();
        };
        const QString file = path(excel ? u"批打.xlsx"_s : u"批打.csv"_s);
        // The file name is queued before the click and the old launches are dropped, so the one
        // address recorded below belongs to this export.
        prompts->files.enqueue(file);
        launcher->urls.clear();
        click(list->btToExcel);
        prompts->onModal = nullptr;
        EXPECT_EQ(caption, u"棠鹭软件-导出-批量打印导出"_s);
        ASSERT_EQ(launcher->urls.size(), 1);
        EXPECT_EQ(launcher->urls.first(), QUrl::fromLocalFile(file));

        const QList<QStringList> rows = readTable(file);
        // One line of titles and the two listed rows; 丙商行 does not contain 公司 and stays out.
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0], header);
        // Finds the cell by its title. A missing title gives an empty text and not an access out
        // of range, so the check fails without a crash.
        const auto cell = [&](int row, const QString& column) { return rows[row].value(int(header.indexOf(column))); };
        EXPECT_EQ(cell(1, u"ID"_s), QString::number(a));
        EXPECT_EQ(cell(1, u"收款人全称"_s), u"甲公司"_s);
        EXPECT_EQ(cell(1, u"票据编号"_s), u"001234"_s);
        EXPECT_EQ(cell(1, u"金额"_s), u"1.50"_s);
        EXPECT_EQ(cell(1, u"收款人账号"_s), u"6222020200012345678"_s);
        EXPECT_EQ(cell(2, u"ID"_s), QString::number(b));
        EXPECT_EQ(cell(2, u"收款人全称"_s), u"O'Brien, \"乙\" 公司"_s);
        EXPECT_EQ(cell(2, u"付款行地址"_s), u"第一行\n第二行"_s);
        EXPECT_EQ(cell(2, u"出票日期"_s), QString());
        // A text that a spreadsheet would run as a formula stays text.
        EXPECT_TRUE(cell(2, u"票据编号"_s).endsWith(u"=1+1"_s)) << cell(2, u"票据编号"_s).toStdString();
        // The remark was hidden, so its value must appear nowhere, not even under another title.
        for (const QStringList& row : rows)
            EXPECT_FALSE(row.contains(u"不导出"_s));
    }
}

// A column hidden with "【显隐】数据列" stays hidden when the list opens again, and the drafts still print it.
TEST_F(DivaBatchTest, AHiddenColumnStaysHiddenAndStillPrints)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲公司"_s, u"10"_s, QString(), u"NO7"_s, u"2026-03-05"_s}, {{u"备注"_s, u"急件"_s}});
    ASSERT_TRUE(openList());
    hideColumns({u"备注"_s, u"金额"_s});
    // These positions stay valid after hiding: a hidden column keeps its index in the grid and
    // just is not drawn.
    const int remark = list->DBGrid1->fieldIndex(u"备注"_s);
    const int amount = list->DBGrid1->fieldIndex(u"金额"_s);
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(remark));
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(amount));
    EXPECT_FALSE(list->DBGrid1->isColumnHidden(list->DBGrid1->fieldIndex(u"收款人全称"_s)));

    // Closing destroys the list, so the grid opened next can know about the hidden columns only
    // from what was saved.
    QPointer<TfrmMutiPrintDIVA> first(list);
    list->close();
    settle();
    ASSERT_TRUE(first.isNull());
    IniFile config(QDir(AppCore::instance().runPath()).filePath(u"Config.ini"_s));
    // Widths are stored under the grid's name and the column index, and a hidden column is stored
    // as -1.
    EXPECT_EQ(config.readString(u"FRMMUTIPRINTDIVA"_s, u"DBGRID1.W"_s + QString::number(remark)), u"-1"_s);

    ASSERT_TRUE(openList());
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(list->DBGrid1->fieldIndex(u"备注"_s)));
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(list->DBGrid1->fieldIndex(u"金额"_s)));
    canvas->calls.clear();
    click(list->btStartPrint);
    // value(0) gives an empty page when nothing was printed, so the checks fail without reading
    // out of range.
    const QStringList printed = pages().value(0);
    // The hidden amount prints; the row's number never does.
    EXPECT_TRUE(printed.contains(u"壹拾元整"_s)) << printed.join(u'|').toStdString();
    EXPECT_FALSE(printed.contains(u"NO7"_s));
    EXPECT_TRUE(printed.contains(u"甲公司"_s));

    // Shown again, it stays shown.
    prompts->onModal = [this](QDialog* d) {
        auto* chooser = static_cast<TfrmGridConfig*>(d);
        for (QListWidgetItem* item : chooser->lbHidden->findItems(u"备注"_s, Qt::MatchExactly))
            item->setSelected(true);
        click(chooser->btShow);
        click(chooser->btApply);
        return int(QDialog::Accepted);
    };
    list->nColumns->trigger();
    prompts->onModal = nullptr;
    EXPECT_FALSE(list->DBGrid1->isColumnHidden(list->DBGrid1->fieldIndex(u"备注"_s)));
    // The saved -1 must not come back as a width: a column shown again needs room on the screen
    // too.
    EXPECT_GT(list->DBGrid1->columnWidth(list->DBGrid1->fieldIndex(u"备注"_s)), 0);
}

// The column chooser of the list through the real dialog service: its own modal loop and its message box.
TEST_F(DivaBatchTest, TheColumnChooserRunsThroughTheRealDialogs)
{
    ASSERT_TRUE(openDiva());
    addDraft({u"甲公司"_s, u"10"_s, QString(), QString(), QString()});
    ASSERT_TRUE(openList());
    // From here on dialogs are no longer answered by the recording service. They open for real,
    // and the driver has to close them.
    ModalDriver::useRealDialogs();
    ModalDriver driver;
    QString told;
    // Handlers are chosen by the type of the dialog. The message box comes up while the chooser is
    // still open, since applying happens inside this handler, so the two run nested.
    driver.on<TfrmGridConfig>([this](TfrmGridConfig* chooser) {
        hideInChooser(chooser, {u"模板种类"_s});
        click(chooser->btClose);
    });
    driver.on<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        box->accept();
    });
    // The driver must run before the command is triggered: trigger() does not return until the
    // chooser is closed, and nobody else would close it.
    driver.start();
    list->nColumns->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(told, u"栏目显示设置成功~"_s);
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(list->DBGrid1->fieldIndex(u"模板种类"_s)));
}

// Answered No, the one question leaves the draft form exactly as it was: over a saved draft and over one the
// user typed and did not save (whose save question is answered "don't save" first).
TEST_F(DivaBatchTest, NoToTheQuestionLeavesTheFormExactlyAsItWas)
{
    // Both rounds end with No to the question about the long payee; they differ in whether the
    // form's save question comes first.
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved draft" : "typed unsaved draft");
        ASSERT_TRUE(openDiva());
        QApplication::setActiveWindow(diva->window());
        setIssueDate(QDate(2026, 12, 14));
        enterDrawerFromList();
        typeAndEnter(u"zdInComp"_s, u"手填名称"_s);
        enterDiva(u"66.5"_s);
        typeAndEnter(u"zdTimeOutDate"_s, u"+30"_s);
        if (saved)
            ASSERT_TRUE(diva->btSaveCheckClick());
        const int rowsBefore = draftRows();
        addDraft({QString(60, QChar(u'甲')), u"10"_s, u"+90"_s, QString(), u"2026-05-01"_s});
        addDraft({u"乙公司"_s, u"20"_s, u"2027-01-01"_s, QString(), QString()});
        ASSERT_TRUE(openList());
        // The picture of the form is taken after the list has opened and before printing, so any
        // difference later comes from the batch.
        const QStringList before = billtest::formFace(diva);
        prompts->records.clear();
        // The queue must match the order of the questions: first the save question, which comes
        // only over an unsaved draft, then the one about the long payee.
        if (!saved)
            prompts->buttons.enqueue(QMessageBox::No); // don't save
        prompts->buttons.enqueue(QMessageBox::No);     // the one question
        canvas->calls.clear();
        click(list->btStartPrint);
        settle();
        EXPECT_EQ(batchAskedToSave(), !saved);
        EXPECT_EQ(prompts->records.size(), saved ? 1 : 2) << prompts->texts().join(u'|').toStdString();
        EXPECT_EQ(begins(), 0);
        EXPECT_EQ(billtest::formFace(diva), before);
        EXPECT_EQ(text(u"zdInComp"_s), u"手填名称"_s);
        EXPECT_EQ(draftRows(), rowsBefore);
        // The flag that lets a print go ahead must not be left set by a batch that was declined.
        EXPECT_FALSE(AppCore::instance().printGoAhead);
        // Closing asks as it asked before the batch: only over the unsaved draft.
        prompts->records.clear();
        prompts->buttons.enqueue(QMessageBox::No);
        // The list is deleted first, so closing the draft form meets nothing but the form's own
        // question.
        delete frmMutiPrintDIVA.data();
        diva->btCloseClick();
        settle();
        EXPECT_EQ(prompts->saw(u"是否保存该"_s), !saved) << prompts->texts().join(u'|').toStdString();
        // Both rounds share one database, and rows left behind would be listed again in the
        // second.
        exec(u"delete from MultiPrintDIVA"_s);
    }
}

// Over a typed, unsaved draft the batch first asks the form's save question: cancel prints nothing and keeps
// the form, save stores the draft and goes on, don't save goes on without storing it.
TEST_F(DivaBatchTest, ABatchOverAnUnsavedDraftAsksTheSaveQuestionFirst)
{
    // For each answer to the save question: whether the batch prints, and how many drafts are
    // added to the stored ones.
    const struct {
        QMessageBox::StandardButton answer;
        bool prints;
        int stored;
    } cases[] = {{QMessageBox::Cancel, false, 0}, {QMessageBox::Yes, true, 1}, {QMessageBox::No, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ASSERT_TRUE(openDiva());
        QApplication::setActiveWindow(diva->window());
        enterDrawerFromList();
        typeAndEnter(u"zdInComp"_s, u"手填名称"_s);
        enterDiva(u"66.5"_s);
        const int rowsBefore = draftRows();
        addDraft({QString(60, QChar(u'甲')), u"10"_s, u"+90"_s, QString(), u"2026-05-01"_s});
        addDraft({u"乙公司"_s, u"20"_s, u"2027-01-01"_s, QString(), u"2026-05-02"_s});
        ASSERT_TRUE(openList());
        const QStringList before = billtest::formFace(diva);
        prompts->records.clear();
        prompts->buttons.enqueue(c.answer);
        // Needed for the long payee when the batch goes on. After Cancel it is never asked for,
        // which is why the queue is emptied at the end of each round.
        prompts->buttons.enqueue(QMessageBox::Yes); // the one question
        canvas->calls.clear();
        click(list->btStartPrint);
        settle();
        ASSERT_FALSE(prompts->records.isEmpty());
        // The save question must be the first of all messages, because afterwards the batch puts
        // its own rows into the form.
        EXPECT_TRUE(prompts->records.first().text.startsWith(u"是否保存该"_s)) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(batchAskedToSave());
        EXPECT_EQ(begins(), c.prints ? 1 : 0);
        EXPECT_EQ(draftRows(), rowsBefore + c.stored);
        if (c.stored)
            EXPECT_EQ(scalar(u"select [收款人全称] from DataDIVATable order by [流水号] desc limit 1"_s).toString(), u"手填名称"_s);
        if (c.prints) {
            ASSERT_EQ(pages().size(), 2);
            EXPECT_TRUE(pages()[1].contains(u"乙公司"_s));
            // The form shows the last printed row, as a new draft.
            EXPECT_EQ(text(u"zdInComp"_s), u"乙公司"_s);
            // Even where the typed draft was just stored, the form must not keep its ID, or the
            // next save would write the batch row over it.
            EXPECT_EQ(diva->FCheckID, -1);
        } else {
            EXPECT_EQ(prompts->records.size(), 1) << prompts->texts().join(u'|').toStdString();
            EXPECT_EQ(billtest::formFace(diva), before);
            EXPECT_FALSE(AppCore::instance().printGoAhead);
        }
        delete frmMutiPrintDIVA.data();
        prompts->buttons.clear();
        // Closing may or may not ask to save, depending on the case. One No is provided, and the
        // second clearing removes it if it was not used.
        prompts->buttons.enqueue(QMessageBox::No);
        diva->btCloseClick();
        settle();
        prompts->buttons.clear();
        exec(u"delete from MultiPrintDIVA"_s);
    }
}

// A refused first row shifts no date: the row after it without an issue date prints the form's own date and
// counts its due date from there; the row after that its own.
TEST_F(DivaBatchTest, ARefusedFirstRowLeavesTheNextRowTheFormsDate)
{
    ASSERT_TRUE(openDiva());
    setIssueDate(QDate(2026, 12, 14));
    // The refused row has an issue date of its own, 2026-05-01. If it were applied before the
    // amount is refused, the next row would print it.
    const qint64 refused = addDraft({u"甲公司"_s, u"1.2.3"_s, u"+30"_s, QString(), u"2026-05-01"_s});
    addDraft({u"乙公司"_s, u"10"_s, u"+30"_s, QString(), QString()});
    addDraft({u"丙公司"_s, u"20"_s, u"+30"_s, QString(), u"2026-03-06"_s});
    ASSERT_TRUE(openList());
    prompts->records.clear();
    canvas->calls.clear();
    click(list->btStartPrint);
    ASSERT_EQ(begins(), 1);
    const QList<QStringList> p = pages();
    ASSERT_EQ(p.size(), 2);
    // On the paper: each page's texts with their device positions.
    const QList<QList<CanvasCall>> paper = paperPages();
    // Also requires a position on the paper, so a text that was recorded without a place to print
    // does not count.
    const auto printedOnPage = [&](int page, const QString& text) {
        for (const CanvasCall& c : paper[page])
            if (c.text == text && c.x > 0 && c.y > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(printedOnPage(0, u"乙公司"_s));
    for (const QString& part : dateParts(QDate(2026, 12, 14)))
        EXPECT_TRUE(printedOnPage(0, part)) << part.toStdString() << " in " << p[0].join(u'|').toStdString();
    // 30 days after the form's 2026-12-14 is 2027-01-13; counted from the refused row's date it
    // would be 2026-05-31.
    EXPECT_TRUE(printedOnPage(0, capitalDue(u"2027-01-13"_s))) << p[0].join(u'|').toStdString();
    EXPECT_TRUE(printedOnPage(1, u"丙公司"_s));
    for (const QString& part : dateParts(QDate(2026, 3, 6)))
        EXPECT_TRUE(printedOnPage(1, part)) << part.toStdString();
    EXPECT_TRUE(printedOnPage(1, capitalDue(u"2026-04-05"_s))) << p[1].join(u'|').toStdString();
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts->texts().first().contains(QString::number(refused)));
}

// A batch whose every row is refused names them and does nothing else: no save question, no file dialog, no
// document, the form as it was.
TEST_F(DivaBatchTest, EveryRowRefusedBeginsNoDocument)
{
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openDiva());
    // Leaves a typed, unsaved draft in the form, so a save question would have a reason to come up
    // if the batch went that far.
    typeAndEnter(u"zdInComp"_s, u"手填名称"_s);
    const qint64 a = addDraft({u"甲公司"_s, u"1.2.3"_s, QString(), QString(), u"2026-05-01"_s});
    const qint64 b = addDraft({u"乙公司"_s, u"10"_s, QString(), QString(), u"2026-13-40"_s});
    ASSERT_TRUE(openList());
    const QStringList before = billtest::formFace(diva);
    const QString file = dir->path() + u"/nothing.pdf"_s;
    // A name is ready in case a file dialog opens. The file must not exist afterwards, which tells
    // a batch that never started from one that merely had no name to write to.
    prompts->files.enqueue(file);
    prompts->records.clear();
    click(list->btStartPrint);
    settle();
    expectNoDocument(diva, before, file);
    // Not even the save question: nothing would replace the typed draft.
    ASSERT_EQ(prompts->records.size(), 1) << prompts->texts().join(u'|').toStdString();
    const QString told = prompts->records.last().text;
    EXPECT_TRUE(told.contains(QString::number(a)) && told.contains(QString::number(b))) << told.toStdString();
}

// The batch plays each draft's page as measured: its texts, positions, fonts and colours are those the form
// prints when it prints the same row on its own.
TEST_F(DivaBatchTest, AReplayedBatchPrintsWhatTheFormPrintsDirectly)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    typeAndEnter(u"zdPJBH"_s, u"FORM77"_s);
    // The payee gets a font, size and weight of its own, so a replay that kept positions but lost
    // the fonts would be noticed.
    exec(u"update ckControl set CtlFontName = '楷体', CtlFontSize = 14, Bold = 1 where CheckTypeID = ? and CtlName = 'ZDINCOMP'"_s,
         {diva->FCheckTypeID});
    // The rows bring in the harder cases: a remark of two lines, an amount with decimals and a due
    // date counted from the issue date.
    addDraft({u"甲公司"_s, u"100"_s, u"2027-01-05"_s, QString(), u"2026-03-05"_s}, {{u"备注"_s, u"第一行\n第二行"_s}});
    addDraft({u"乙公司"_s, u"200.5"_s, u"+90"_s, QString(), u"2026-03-06"_s}, {{u"承兑协议号"_s, u"CD2"_s}});
    ASSERT_TRUE(openList());
    canvas->calls.clear();
    click(list->btStartPrint);
    ASSERT_EQ(begins(), 1);
    const QList<QList<CanvasCall>> batch = paperPages();
    ASSERT_EQ(batch.size(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // The loading flag is set while the row is copied into the form and cleared again before
        // the print button is clicked, so the form prints as it would for a user.
        diva->FLoading = true;
        ASSERT_TRUE(list->copyRow(diva, list->listModel()->record(row), false));
        diva->FLoading = false;
        canvas->calls.clear();
        click(diva->btPrint1);
        // Compares the page replayed in the batch with the one just printed directly from the same
        // row.
        expectSamePage(batch[row], canvas->texts());
    }
}

TEST(DivaBatchRows, IssueDatesReadLikeTypedDates)
{
    // Empty and unreadable are different results. An empty text lets the row take the date already
    // in the form, while an unreadable one is not empty and yet has no date, so the row is
    // refused.
    const struct {
        const char* text;
        bool empty;
        QDate date;
    } cases[] = {
        {"", true, {}},
        {"2026-03-05", false, {2026, 3, 5}},
        {"2026.3.5", false, {2026, 3, 5}},
        {"2026/03/05 12:30", false, {2026, 3, 5}},
        {"2026-03-05 12:30:15", false, {2026, 3, 5}},
        {"2026-13-40", false, {}},
        {"2026-03-05 25:00", false, {}},
        {"05/03/2026", false, {}},
    };
    for (const auto& c : cases) {
        // A bad time spoils the whole value, as 25:00 shows, and a date with the day first is not
        // guessed at. Without a date value_or gives a null QDate, which equals the {} in the
        // table.
        const DivaBatchList::IssueDate d = DivaBatchList::readIssueDate(QString::fromUtf8(c.text));
        EXPECT_EQ(d.empty, c.empty) << c.text;
        EXPECT_EQ(d.date.value_or(QDate()), c.date) << c.text;
    }
}

} // namespace
