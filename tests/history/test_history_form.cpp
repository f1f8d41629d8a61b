// The history forms driven as a user does: filters, count and total, presets, ordering, selection, deleting
// and voiding.
#include "HistoryFixture.h"

namespace {

using namespace historytest;

class HistoryFormTest : public HistoryTest {
protected:
    // Three deposit slips of May 2023 and one of April.
    void addSlips()
    {
        // The amounts are written in different ways on purpose: a currency sign with a thousands
        // comma, a currency code, an empty text and a bare number. J0 has the earliest date but is
        // added last, which tells the order of adding from the order of dates.
        addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}, {u"金额"_s, u"￥1,000.50"_s}, {u"出票日期"_s, u"2023-05-01"_s}});
        addRow(u"DataJZDTable"_s,
               {{u"票据编号"_s, u"J2"_s}, {u"金额"_s, u"EUR500.00"_s}, {u"出票日期"_s, u"2023-05-01 16:20:00"_s}});
        addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J3"_s}, {u"金额"_s, u""_s}, {u"出票日期"_s, u"2023-05-31"_s}});
        addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J0"_s}, {u"金额"_s, u"7"_s}, {u"出票日期"_s, u"2023-04-30"_s}});
    }
};

// J0 comes first although its issue date is the oldest, so newest means last added. The total is
// 1000.5 + 500 + 7 = 1507.5: the empty amount adds nothing and the EUR amount is added without
// conversion.
TEST_F(HistoryFormTest, CreationListsTheWholeTableNewestFirst)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    EXPECT_EQ(f->windowTitle(), u"进账单查询"_s);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"J0"_s, u"J3"_s, u"J2"_s, u"J1"_s}));
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
    EXPECT_EQ(f->lbSumMoney->text(), u"金额汇总:￥1507.5"_s);
    EXPECT_TRUE(f->del->isEnabled());
    EXPECT_TRUE(f->pri->isEnabled());
}

// J2 was issued on the first day with a time and J3 on the last day, and both must be found. J0,
// one day before the start, must not.
TEST_F(HistoryFormTest, AnIssueDateRangeListsBillsOfItsFirstAndLastDay)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    f->Date1->setDate(QDate(2023, 5, 1));
    f->Date2->setDate(QDate(2023, 5, 31));
    // Changing the end picker unticks "不限日期".
    EXPECT_FALSE(f->ckNomatterRQ->isChecked());
    click(f->btQur);
    EXPECT_EQ(f->Pjcount->text(), u"3"_s);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"J3"_s, u"J2"_s, u"J1"_s}));
    EXPECT_EQ(boxColourOf(f->Date1), QColor(Qt::yellow));
}

TEST_F(HistoryFormTest, AnEndBeforeTheStartIsRefusedAndRunsNothing)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    f->Date1->setDate(QDate(2023, 5, 31));
    f->Date2->setDate(QDate(2023, 5, 1));
    prompts->records.clear();
    // Added behind the form's back as a probe: if the refused query ran after all, the count would
    // go from 4 to 5.
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J9"_s}});
    click(f->btQur);
    EXPECT_EQ(prompts->texts(), QStringList{u"日期选择有误:\"2023-05-31>2023-05-01\""_s});
    EXPECT_EQ(captions(), QStringList{u"日期输入"_s});
    // Nothing ran: the grid still shows what it showed.
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
    EXPECT_EQ(shownRows(f), 4);
    // The stored query has no date condition, so ticking "不限日期" again changes nothing.
    click(f->ckNomatterRQ);
    ASSERT_TRUE(f->ckNomatterRQ->isChecked());
    click(f->btQur);
    // Still 4 and not 5, because the refused range never replaced the stored query. The form sees
    // the same query as before and skips it, so J9 stays unseen.
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
}

// The form writes its complaint into the amount box itself and turns it red, and then queries as
// if no bound were given, so all four slips stay. The second pass starts with that complaint still
// in the box.
TEST_F(HistoryFormTest, AnAmountBoundThatIsNotOneNumberIsIgnored)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    for (const QString& typed : {u"9x"_s, u"1.2.3"_s}) {
        typeText(f->edtJEFrom, typed);
        click(f->btQur);
        EXPECT_EQ(f->edtJEFrom->text(), u"非法数字"_s) << typed.toStdString();
        EXPECT_EQ(boxColourOf(f->edtJEFrom), QColor(Qt::red));
        EXPECT_EQ(f->Pjcount->text(), u"4"_s);
    }
}

// A lower bound of 600 leaves only J1, whose "￥1,000.50" must be read as 1000.5. J2 with 500, J0
// with 7 and the empty amount of J3 drop out, and the total follows the filtered rows.
TEST_F(HistoryFormTest, AmountsWithCurrencyCodesAreFilteredAndTotalled)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    typeText(f->edtJEFrom, u"600"_s);
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), QStringList{u"J1"_s});
    EXPECT_EQ(f->Pjcount->text(), u"1"_s);
    EXPECT_EQ(f->lbSumMoney->text(), u"金额汇总:￥1000.5"_s);
    EXPECT_EQ(boxColourOf(f->edtJEFrom), QColor(Qt::yellow));
}

// With no rows the total ends after the currency sign instead of showing a zero, and its label
// stays visible.
TEST_F(HistoryFormTest, AnEmptyTableShowsNoRowsAndDisablesDeleteAndExport)
{
    auto* f = openForm<TfmSearch_JZD>();
    EXPECT_EQ(f->Pjcount->text(), u"0"_s);
    EXPECT_EQ(f->lbSumMoney->text(), u"金额汇总:￥"_s);
    EXPECT_TRUE(f->lbSumMoney->isVisible());
    EXPECT_FALSE(f->del->isEnabled());
    EXPECT_FALSE(f->pri->isEnabled());
}

TEST_F(HistoryFormTest, AnUnchangedQueryRunsOnceUntilRefreshed)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    // An upper bound of 5000 keeps all four slips, including J3 with its empty amount. J9 with
    // amount 1 fits it too, so only the skipped run can explain why it is missing after the second
    // click.
    typeText(f->edtJETo, u"5000"_s);
    click(f->btQur);
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J9"_s}, {u"金额"_s, u"1"_s}});
    click(f->btQur);
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
    f->nRefresh->trigger();
    EXPECT_EQ(f->Pjcount->text(), u"5"_s);
}

// The blanks around the number are cut off and the trimmed text is written back to the box. Both
// match buttons query on their own: a lone "J" equals no number but is contained in all four.
TEST_F(HistoryFormTest, MatchModeAndNumberBox)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    typeText(f->numberBox, u" J1 "_s);
    click(f->btQur);
    EXPECT_EQ(f->numberBox->currentText(), u"J1"_s);
    EXPECT_EQ(boxColourOf(f->numberBox), QColor(Qt::yellow));
    EXPECT_EQ(f->Pjcount->text(), u"1"_s);
    // The box completes from its list; the user deletes the completion.
    typeText(f->numberBox, u"J"_s);
    QTest::keyClick(f->numberBox->lineEdit(), Qt::Key_Delete);
    click(f->rbExact);
    EXPECT_EQ(f->Pjcount->text(), u"0"_s);
    click(f->rbContains);
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
}

// Once a title has been clicked, each build of the query turns the order round. The query button
// therefore gives a different query every time and runs even though no filter has changed.
TEST_F(HistoryFormTest, TheChequeTurnsItsOrderOnEveryBuildAfterATitleClick)
{
    for (const char16_t* n : {u"Z1", u"Z2", u"Z3"})
        addRow(u"DataZPTable"_s, {{u"票据编号"_s, QString::fromUtf16(n)}});
    auto* f = openForm<TfmSearch_ZP>();
    // No order until a title is clicked.
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"Z1"_s, u"Z2"_s, u"Z3"_s}));
    const int numberColumn = f->DBGrid1->fieldIndex(u"票据编号"_s);
    // The section position already allows for sideways scrolling, so the click lands 5 pixels
    // inside the title of the number column.
    QTest::mouseClick(f->DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f->DBGrid1->horizontalHeader()->sectionViewportPosition(numberColumn) + 5, 5));
    settle();
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"Z3"_s, u"Z2"_s, u"Z1"_s}));
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"Z1"_s, u"Z2"_s, u"Z3"_s}));
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"Z3"_s, u"Z2"_s, u"Z1"_s}));
}

// Both forms are opened on empty tables and the rows are added afterwards, so a count of 1 proves
// a new run and a count of 0 proves a skipped one.
TEST_F(HistoryFormTest, AllForgetsTheLastQueryOnlyWhereTheKindSaysSo)
{
    auto* jzd = openForm<TfmSearch_JZD>();
    auto* dhd = openForm<TfmSearch_DHD>();
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}});
    addRow(u"DataDHDTable"_s, {{u"票据编号"_s, u"D1"_s}});
    click(jzd->btAll);
    click(dhd->btAll);
    EXPECT_EQ(jzd->Pjcount->text(), u"1"_s);
    // The wire transfer's boxes were already empty: nothing new runs.
    EXPECT_EQ(dhd->Pjcount->text(), u"0"_s);
}

TEST_F(HistoryFormTest, DateTreeNodesSetTheDaysAndQuery)
{
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"old"_s}, {u"出票日期"_s, u"2026-12-01"_s}});
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"new"_s}, {u"出票日期"_s, u"2026-12-13 08:00:00"_s}});
    auto* f = openForm<TfmSearch_JZD>();
    // Matches neither row, so a leftover of it would empty the list after the node is clicked.
    typeText(f->numberBox, u"zz"_s);
    // The week includes today: from 2026-12-08 to 2026-12-14 is seven days. The row of 12-01 lies
    // outside it but inside the current month, which starts on that very day.
    clickNode(f->ATreeView1, u"最近一周"_s);
    EXPECT_EQ(f->Date1->date(), QDate(2026, 12, 8));
    EXPECT_EQ(f->Date2->date(), QDate(2026, 12, 14));
    EXPECT_FALSE(f->ckNomatterRQ->isChecked());
    // "全 部" ran first and emptied the boxes.
    EXPECT_TRUE(f->numberBox->currentText().isEmpty());
    EXPECT_EQ(column(f, u"票据编号"_s), QStringList{u"new"_s});
    clickNode(f->ATreeView1, u"本月内"_s);
    EXPECT_EQ(f->Date1->date(), QDate(2026, 12, 1));
    EXPECT_EQ(f->Pjcount->text(), u"2"_s);

    prompts->records.clear();
    // This node only prepares the pickers and leaves the query to the user. The start goes back 18
    // months, from 2026-12-14 to 2025-06-14.
    clickNode(f->ATreeView1, u"其他日期"_s);
    EXPECT_EQ(prompts->texts(), QStringList{u"请选择右侧限定的起始年月日~再点击【查询】按钮"_s});
    EXPECT_EQ(f->Date1->date(), QDate(2025, 6, 14));
    EXPECT_FALSE(f->ckNomatterRQ->isChecked());
    EXPECT_TRUE(f->Date1->isEnabled());
    // No query ran: the list still shows this month's rows.
    EXPECT_EQ(f->Pjcount->text(), u"2"_s);
}

TEST_F(HistoryFormTest, ShiftAndCtrlClicksSelectRanges)
{
    for (int i = 0; i < 5; ++i)
        addRow(u"DataJZDTable"_s, {{u"票据编号"_s, QString::number(i)}});
    auto* f = openForm<TfmSearch_JZD>();
    // A plain click sets the anchor from which a later Shift click selects, here rows 1 to 3. Ctrl
    // adds a single row to that, while the next plain click drops everything and moves the anchor
    // to row 4.
    clickRow(f, 1);
    clickRow(f, 3, Qt::ShiftModifier);
    EXPECT_EQ(selected(f), (QList<int>{1, 2, 3}));
    clickRow(f, 0, Qt::ControlModifier);
    EXPECT_EQ(selected(f), (QList<int>{0, 1, 2, 3}));
    clickRow(f, 4);
    EXPECT_EQ(selected(f), QList<int>{4});
    // Upward from the anchor works the same.
    clickRow(f, 2, Qt::ShiftModifier);
    EXPECT_EQ(selected(f), (QList<int>{2, 3, 4}));
}

TEST_F(HistoryFormTest, VoidingTheSelectedRows)
{
    for (const char16_t* n : {u"Z1", u"Z2", u"Z3"})
        addRow(u"DataZPTable"_s, {{u"票据编号"_s, QString::fromUtf16(n)}, {u"票据状态"_s, u"已用"_s}});
    auto* f = openForm<TfmSearch_ZP>();
    // Makes sure that no row is selected, whatever the form selects on opening, so that the first
    // click meets the case with nothing to void.
    f->DBGrid1->clearSelection();
    prompts->records.clear();
    click(f->btVoid);
    EXPECT_EQ(prompts->texts(), QStringList{u"没有点中要作废的票据!（按住ctrl+点击，可多选哦）"_s});
    // The cheque list has no order before a title click, so rows 0 and 2 are Z1 and Z3. Z2 between
    // them must keep its status.
    clickRow(f, 0);
    clickRow(f, 2, Qt::ControlModifier);
    prompts->records.clear();
    click(f->btVoid);
    EXPECT_EQ(prompts->texts(), QStringList{u"成功作废2条记录！"_s});
    EXPECT_EQ(scalar(u"select group_concat([票据编号]) from DataZPTable where [票据状态] = '作废'"_s).toString(),
              u"Z1,Z3"_s);
    EXPECT_EQ(scalar(u"select [票据状态] from DataZPTable where [票据编号] = 'Z2'"_s).toString(), u"已用"_s);
    // The list was refreshed: a void row shows white on red.
    const CellColours c = f->cellColours(0, 1, false);
    EXPECT_EQ(c.background, QColor(Qt::red));
    EXPECT_EQ(c.text, QColor(Qt::white));
}

// Only J1 is above 600, so one row is deleted from the table while the list goes empty. Count,
// total and delete button must then look as they do for an empty table.
TEST_F(HistoryFormTest, DeletingTheListedRowsUpdatesCountTotalAndButtons)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    typeText(f->edtJEFrom, u"600"_s);
    click(f->btQur);
    ASSERT_EQ(f->Pjcount->text(), u"1"_s);
    // One answer is enough for this kind of history. The draft history needs the code and a second
    // question.
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(f->btDeleteList);
    EXPECT_EQ(tableRows(u"DataJZDTable"_s), 3);
    EXPECT_EQ(f->Pjcount->text(), u"0"_s);
    EXPECT_EQ(f->lbSumMoney->text(), u"金额汇总:￥"_s);
    EXPECT_FALSE(f->del->isEnabled());
    // 查 询 works again at once.
    typeText(f->edtJEFrom, QString());
    // Empties the box whatever typeText() does with a null string. An old bound of 600 would hide
    // the three slips that are left.
    f->edtJEFrom->clear();
    click(f->btQur);
    // The deletion must have dropped the stored query or the changed bound must count as a new
    // one; in both cases the three remaining slips are listed.
    EXPECT_EQ(f->Pjcount->text(), u"3"_s);
}

// Rows 0 and 1 are J0 and J3, the last two added. The question names the number of selected rows,
// and the list is refreshed to the two that remain.
TEST_F(HistoryFormTest, DeletingTheSelectedRows)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    clickRow(f, 0);
    clickRow(f, 1, Qt::ShiftModifier);
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(f->del);
    EXPECT_TRUE(prompts->saw(u"确认要删除所选中的2个进账单吗?"_s));
    EXPECT_EQ(tableRows(u"DataJZDTable"_s), 2);
    EXPECT_EQ(f->Pjcount->text(), u"2"_s);
}

// Answering No must leave both the rows and the button as they were, so the same button can be
// used for the second try. Only a finished clearing disables it.
TEST_F(HistoryFormTest, ClearingEverythingDisablesTheButtonAfterYes)
{
    addSlips();
    auto* f = openForm<TfmSearch_JZD>();
    prompts->buttons.enqueue(QMessageBox::No);
    click(f->DelAll);
    EXPECT_TRUE(f->DelAll->isEnabled());
    EXPECT_EQ(tableRows(u"DataJZDTable"_s), 4);
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(f->DelAll);
    EXPECT_EQ(tableRows(u"DataJZDTable"_s), 0);
    EXPECT_TRUE(prompts->saw(u"清空成功！共删除4条记录"_s));
    EXPECT_FALSE(f->DelAll->isEnabled());
    EXPECT_EQ(f->Pjcount->text(), u"0"_s);
}

// A wrong code and a null one are both refused with the same message, and neither disables the
// button, so each pass can start over.
TEST_F(HistoryFormTest, TheDraftHistoryAsksForTheCodeBeforeMassDeletes)
{
    for (int i = 0; i < 3; ++i)
        addRow(u"DataDIVATable"_s, {{u"票据编号"_s, QString::number(i)}});
    auto* f = openForm<TfmSearch_DIVA>();
    for (const QString& wrong : {u"123456"_s, QString()}) {
        prompts->records.clear();
        // The answers are set up before the click, because the prompts come up and are answered
        // while click() is still running.
        prompts->buttons.enqueue(QMessageBox::Yes);
        answerValue(wrong);
        click(f->DelAll);
        EXPECT_TRUE(prompts->saw(u"清空需谨慎，请确认是否要继续清空？如果继续，请输入该口令：351624"_s));
        EXPECT_TRUE(prompts->saw(u"口令不正确，清空操作取消！"_s));
        EXPECT_EQ(tableRows(u"DataDIVATable"_s), 3);
        EXPECT_TRUE(f->DelAll->isEnabled());
    }
    prompts->buttons.enqueue(QMessageBox::Yes);
    answerValue(u"351624"_s);
    click(f->DelAll);
    EXPECT_EQ(tableRows(u"DataDIVATable"_s), 0);
    EXPECT_FALSE(f->DelAll->isEnabled());
    EXPECT_EQ(f->statusText(1), u"0"_s);
}

// The filter lists one draft out of three, so a deletion that ignored the filter would show up in
// the table count. After the right code N0 and N2 must remain.
TEST_F(HistoryFormTest, TheDraftHistoryDeletesTheListOnlyWithTheCode)
{
    for (int i = 0; i < 3; ++i)
        addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"N"_s + QString::number(i)}});
    auto* f = openForm<TfmSearch_DIVA>();
    typeText(f->numberBox, u"N1"_s);
    click(f->btQur);
    ASSERT_EQ(f->statusText(1), u"1"_s);
    prompts->buttons.enqueue(QMessageBox::Yes);
    answerValue(u"1"_s);
    click(f->btDeleteList);
    EXPECT_TRUE(prompts->saw(u"口令不正确，删除操作取消！"_s));
    EXPECT_EQ(tableRows(u"DataDIVATable"_s), 3);
    // The code, then the grid helper's own question.
    prompts->buttons.enqueue(QMessageBox::Yes);
    prompts->buttons.enqueue(QMessageBox::Yes);
    answerValue(u"351624"_s);
    click(f->btDeleteList);
    EXPECT_EQ(tableRows(u"DataDIVATable"_s), 2);
    EXPECT_EQ(f->statusText(1), u"0"_s);
}

TEST_F(HistoryFormTest, HistoryCommandsOpenTheirFormsModally)
{
    main->runCommand(u"mZPSearch"_s);
    main->runCommand(u"mJWHSearch"_s);
    main->runCommand(u"mJKDSearch"_s);
    QStringList modal;
    // The records hold plain messages as well as dialogs, so only the modal ones are picked out.
    // Each entry joins the window title and the object name, which ties a command to its form.
    for (const PromptRecord& r : prompts->records)
        if (r.kind == u"modal"_s)
            modal << r.caption + u'/' + r.text;
    EXPECT_EQ(modal, (QStringList{u"支票查询/fmSearch_ZP"_s, u"境外汇款申请书查询/fmSearch_JWH"_s,
                                  u"现金缴款单查询/fmSearch_JKD"_s}));
    // Lets pending deletions run first; the global pointers read as empty only once the forms are
    // really gone.
    settle();
    // Each frees itself when closed.
    EXPECT_FALSE(fmSearch_ZP);
    EXPECT_FALSE(fmSearch_JKD);
}

} // namespace

namespace {

using namespace historytest;

class HistoryFormMoreTest : public HistoryTest {};

TEST_F(HistoryFormMoreTest, EnterInAPartyBoxLooksUpTheMnemonic)
{
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}, {u"收款人全称"_s, u"样例科技有限公司"_s}});
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J2"_s}, {u"收款人全称"_s, u"别家"_s}});
    auto* f = openForm<TfmSearch_JZD>();
    // The letters are the pinyin initials of 样例科技, typed with blanks around them to show that the
    // lookup trims its input.
    typeText(f->filterSKR, u" YLKJ "_s);
    QTest::keyClick(f->filterSKR, Qt::Key_Return);
    EXPECT_EQ(f->filterSKR->text(), u"样例科技有限公司"_s);
    // Without a match the typed text stays, so a name that is not on record can still be used as a
    // filter.
    typeText(f->payerBox, u"nobody"_s);
    QTest::keyClick(f->payerBox, Qt::Key_Return);
    EXPECT_EQ(f->payerBox->text(), u"nobody"_s);
    // Left in place, the unmatched payer text would filter out J1 as well.
    f->payerBox->clear();
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), QStringList{u"J1"_s});
    EXPECT_EQ(boxColourOf(f->filterSKR), QColor(Qt::yellow));
    // Clearing the box takes its colour back to white at once, with no query in between.
    click(f->btClearSKRen);
    EXPECT_TRUE(f->filterSKR->text().isEmpty());
    EXPECT_EQ(boxColourOf(f->filterSKR), QColor(Qt::white));
}

// On this form the payer box filters by account number. The digits 1234 stand in the middle of the
// first account, so a match anywhere in it is enough.
TEST_F(HistoryFormMoreTest, TheChequesPayerBoxFiltersTheAccount)
{
    addRow(u"DataZPTable"_s, {{u"票据编号"_s, u"Z1"_s}, {u"出票人账号"_s, u"6200001234567890"_s}});
    addRow(u"DataZPTable"_s, {{u"票据编号"_s, u"Z2"_s}, {u"出票人账号"_s, u"111"_s}});
    auto* f = openForm<TfmSearch_ZP>();
    EXPECT_EQ(f->payerBox->objectName(), u"filterOutBankAcct"_s);
    typeText(f->payerBox, u"1234"_s);
    // Enter only moves on to the query button.
    QTest::keyClick(f->payerBox, Qt::Key_Return);
    EXPECT_EQ(f->payerBox->text(), u"1234"_s);
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), QStringList{u"Z1"_s});
}

// The two kinds of history report a failed query differently: the deposit slip with two messages,
// the cheque with a single one that carries the error text.
TEST_F(HistoryFormMoreTest, ADatabaseErrorKeepsTheGridAndIsShown)
{
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}});
    addRow(u"DataZPTable"_s, {{u"票据编号"_s, u"Z1"_s}});
    auto* jzd = openForm<TfmSearch_JZD>();
    auto* zp = openForm<TfmSearch_ZP>();
    // Only this grid is closed before its table is renamed. The cheque form keeps its rows, so
    // that is where the unchanged row count can be checked.
    jzd->DBGrid1->closeDataSet();
    exec(u"alter table DataJZDTable rename to Gone"_s);
    exec(u"alter table DataZPTable rename to GoneToo"_s);
    prompts->records.clear();
    jzd->nRefresh->trigger();
    EXPECT_EQ(captions(), (QStringList{u"查询"_s, u"错误"_s}));
    // value(0) gives an empty string when nothing was recorded, so a missing message fails the
    // comparison instead of stopping the test.
    EXPECT_EQ(prompts->texts().value(0), u"数据库操作错误！"_s);
    prompts->records.clear();
    const int before = shownRows(zp);
    zp->nRefresh->trigger();
    EXPECT_EQ(captions(), QStringList{u"失败"_s});
    EXPECT_TRUE(prompts->texts().value(0).startsWith(u"数据库错误,Error="_s));
    EXPECT_EQ(shownRows(zp), before);
}

// The title of the export dialog joins the name of the bill and today's date, which the run fixes
// at 2026-12-14.
TEST_F(HistoryFormMoreTest, ExportNamesTheBillAndToday)
{
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}});
    auto* f = openForm<TfmSearch_JZD>();
    prompts->records.clear();
    click(f->pri);
    QStringList modal;
    for (const PromptRecord& r : prompts->records)
        if (r.kind == u"modal"_s)
            modal << r.caption;
    EXPECT_EQ(modal, QStringList{u"棠鹭软件-导出-进账单历史开票2026-12-14"_s});
}

// One wheel step is 120 units, and a negative step goes down. From row 1 one step down gives row
// 2, and two steps up then give row 0.
TEST_F(HistoryFormMoreTest, TheWheelMovesTheCurrentRow)
{
    for (int i = 0; i < 4; ++i)
        addRow(u"DataJZDTable"_s, {{u"票据编号"_s, QString::number(i)}});
    auto* f = openForm<TfmSearch_JZD>();
    clickRow(f, 1);
    // The wheel is tested with the grid focused, as it is for a user who has just clicked a row.
    ASSERT_TRUE(f->DBGrid1->hasFocus());
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), f->DBGrid1->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f->DBGrid1->viewport(), &e);
        settle();
    };
    wheel(-120);
    EXPECT_EQ(f->DBGrid1->currentIndex().row(), 2);
    wheel(120);
    wheel(120);
    EXPECT_EQ(f->DBGrid1->currentIndex().row(), 0);
}

TEST_F(HistoryFormMoreTest, ADraftDateNodeAlsoDropsTheDueRangeAndTheNumber)
{
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"N1"_s}, {u"出票日期"_s, u"2026-12-14"_s}});
    auto* f = openForm<TfmSearch_DIVA>();
    // Changing the picker unticks the due box. The draft has no due date, so it can be listed for
    // today only if the node lifts the due limit again.
    f->DateTimeOut2->setDate(QDate(2027, 1, 1));
    ASSERT_FALSE(f->ckNomatterTimeOutDate->isChecked());
    clickNode(f->ATreeView1, u"今天"_s);
    EXPECT_TRUE(f->ckNomatterTimeOutDate->isChecked());
    EXPECT_EQ(f->statusText(1), u"1"_s);
    EXPECT_EQ(f->statusText(2), u"条"_s);
}

} // namespace

namespace {

using namespace historytest;

class NumberBoxTest : public HistoryTest {};

// Three drafts carry two different numbers, so a list of two entries shows that duplicates are
// merged. The list stays empty until the box gets the focus.
TEST_F(NumberBoxTest, EnteringTheEmptyNumberBoxFillsItsListAndTheDraftsClearEmptiesIt)
{
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"B2"_s}});
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"B1"_s}});
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"B1"_s}});
    auto* f = openForm<TfmSearch_DIVA>();
    EXPECT_EQ(f->numberBox->objectName(), u"cb_CDXYBH"_s);
    EXPECT_EQ(f->numberBox->count(), 0);
    f->numberBox->setFocus();
    settle();
    EXPECT_EQ(f->numberBox->count(), 2);
    // This number is in neither the table nor the list, so the clear button has both typed text
    // and list entries to remove.
    typeText(f->numberBox, u"B9"_s);
    click(f->btClearNumber);
    EXPECT_EQ(f->numberBox->count(), 0);
    EXPECT_TRUE(f->numberBox->currentText().isEmpty());
    // The next entry fills it again.
    f->btQur->setFocus();
    // The focus had to leave the box first: setFocus() on a widget that already has it sends no
    // focus event, and the list would stay empty.
    f->numberBox->setFocus();
    settle();
    EXPECT_EQ(f->numberBox->count(), 2);
}

} // namespace
