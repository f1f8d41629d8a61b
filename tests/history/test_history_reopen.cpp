// Reopening a history row in its kind's bill form.
#include "HistoryFixture.h"

namespace {

using namespace historytest;

// Every test starts with one used commercial draft in the history, stored under the fixed number 7
// so that a reopened bill can be recognised by its FCheckID.
class HistoryReopenTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        exec(u"insert into DataDIVATable ([流水号], [模板种类], [票据状态], [币种], [金额], [出票日期], [收款人全称]) "
             "values (7, '商业承兑汇票', '已用', '人民币', '20.00', '2026-01-05', '收款甲')"_s);
    }
    // Opens the draft history and selects its first row, which is row 7 as long as the test adds
    // no other draft. Callers mostly keep the result in a QPointer, because a successful reopen
    // destroys the form and a plain pointer would dangle.
    TfmSearch_DIVA* history()
    {
        auto* f = openForm<TfmSearch_DIVA>();
        clickRow(f, 0);
        return f;
    }
    QStringList messages() const { return prompts->texts(); }
};

TEST_F(HistoryReopenTest, OpenReopensTheRowInTheKindsFormAndCloses)
{
    // Without this check a draft form left open earlier could satisfy the later one.
    ASSERT_FALSE(fmCheckDIVA);
    QPointer<TfmSearch_DIVA> f = history();
    click(f->btOpenView);
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_EQ(fmCheckDIVA->FCheckID, 7);
    EXPECT_TRUE(fmCheckDIVA->FFromHistory);
    // The form takes its template from the row's own kind, 商业承兑汇票, and not from whatever draft
    // template would come up for a new bill.
    EXPECT_EQ(fmCheckDIVA->FCheckTypeID, divatest::kCommercialDraft);
    EXPECT_FALSE(f);
}

// The setting is written before the history opens, since the form reads it into the box at that
// point. The same double click is then tried with the box unticked, where nothing may happen, and
// with it ticked.
TEST_F(HistoryReopenTest, ADoubleClickOpensOnlyWhileTheBoxIsTicked)
{
    AppCore::instance().setINIConfigByname(u"DIVAView_DBLOPEN"_s, u"0"_s);
    QPointer<TfmSearch_DIVA> f = history();
    EXPECT_FALSE(f->ckDBLClick->isChecked());
    clickRow(f, 0, {}, true);
    EXPECT_FALSE(fmCheckDIVA);
    ASSERT_TRUE(f);
    // Leaving the ticked box stores the choice.
    click(f->ckDBLClick);
    // Moving the focus to another control is what makes the form leave the box; the click alone is
    // not what this test relies on for storing.
    f->btQur->setFocus();
    settle();
    QString stored;
    AppCore::instance().getINIConfigByname(u"DIVAView_DBLOPEN"_s, stored);
    EXPECT_EQ(stored, u"1"_s);
    clickRow(f, 0, {}, true);
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_EQ(fmCheckDIVA->FCheckID, 7);
    EXPECT_FALSE(f);
}

// A bill form of another kind is open. After No the user is asked, then told to close it first,
// and all three states stay as they were: history open, other form open, no draft form.
TEST_F(HistoryReopenTest, AnotherKindsFormOpenAndNoKeepsTheHistoryOpen)
{
    ASSERT_TRUE(open());
    QPointer<TfmSearch_DIVA> f = history();
    // Prompts from opening the forms are dropped, so the lists below hold only what the button
    // causes.
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::No);
    click(f->btOpenView);
    EXPECT_EQ(messages(), (QStringList{u"自动关闭已打开的单据吗？"_s, u"请先关闭正在编辑的单据模块！"_s}));
    EXPECT_EQ(captions(), (QStringList{u"查看历史单据"_s, u"查看历史单据"_s}));
    EXPECT_TRUE(f);
    EXPECT_TRUE(billtest::TfmCheckTest::instance);
    EXPECT_FALSE(fmCheckDIVA);

    // Yes closes the other form and reopens the row.
    prompts->buttons.enqueue(QMessageBox::Yes);
    // The row needs no second click, because the refused attempt left the history and its
    // selection alone.
    click(f->btOpenView);
    settle();
    EXPECT_FALSE(billtest::TfmCheckTest::instance);
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_EQ(fmCheckDIVA->FCheckID, 7);
    EXPECT_FALSE(f);
}

// With the draft form already open on an unsaved bill, both answers lead on to bill 7; they differ
// only in whether the unsaved bill is stored first.
TEST_F(HistoryReopenTest, TheKindsOwnUnsavedBillIsAskedAboutFirst)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        ASSERT_TRUE(openDiva());
        typeAndEnter(u"zdInComp"_s, u"YLKJ"_s);
        enterDiva(u"10"_s);
        // The question depends on this state: a bill already saved would be replaced without
        // asking.
        ASSERT_FALSE(diva->FSaved);
        // Counted in each round, so the expected difference is exactly one row for Yes and none
        // for No.
        const int before = divatest::draftRows();
        QPointer<TfmSearch_DIVA> f = history();
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        click(f->btOpenView);
        settle();
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().first(), u"是否保存该承兑汇票？"_s);
        EXPECT_EQ(divatest::draftRows(), before + (answer == QMessageBox::Yes ? 1 : 0));
        EXPECT_EQ(diva->FCheckID, 7);
        EXPECT_FALSE(f);
        // The kind's form is not closed for the reopen: the same window shows the old bill.
        EXPECT_EQ(fmCheckDIVA.data(), diva);
        // Closes the draft form, so the next answer starts from a freshly opened one with a new
        // unsaved bill.
        main->runCommand(u"m_CloseALL"_s);
        settle();
    }
}

// Whether the kind's form can open is known only after the attempt, so the history may close only
// once that has worked. Two kinds are tried, each with its templates hidden and none left as
// default.
TEST_F(HistoryReopenTest, AKindWhoseFormCannotOpenStopsAndTheHistoryStays)
{
    // The deposit slip has no usable template, so its form cannot open.
    exec(u"update CKTypeTable set Visiable = '隐藏', IsDefault = '0' where TypeFirstName = '进账单'"_s);
    addRow(u"DataJZDTable"_s, {{u"票据编号"_s, u"J1"_s}, {u"模板种类"_s, u"通用"_s}});
    auto* jzd = openForm<TfmSearch_JZD>();
    QPointer<TfmSearch_JZD> alive(jzd);
    clickRow(jzd, 0);
    click(jzd->btOpenView);
    EXPECT_TRUE(alive);
    // The history is still alive here and yet not in this list, so an empty list means that no
    // bill form was opened.
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());

    // The draft kind refusing to open (no usable template) stops the same way.
    exec(u"update CKTypeTable set Visiable = '隐藏', IsDefault = '0' where TypeFirstName = '承兑汇票'"_s);
    QPointer<TfmSearch_DIVA> f = history();
    prompts->records.clear();
    click(f->btOpenView);
    settle();
    EXPECT_FALSE(fmCheckDIVA);
    EXPECT_TRUE(prompts->saw(u"没有找到任何启用的【承兑汇票】模板！"_s));
    EXPECT_TRUE(f);
}

// Yes to saving is not enough, the save must also succeed. Going on after a failed one would put
// bill 7 over the unsaved entries and lose them, so the form keeps its bill and the history stays.
TEST_F(HistoryReopenTest, AFailedSaveOfTheOwnBillStopsTheReopen)
{
    ASSERT_TRUE(openDiva());
    typeAndEnter(u"zdInComp"_s, u"YLKJ"_s);
    enterDiva(u"10"_s);
    QPointer<TfmSearch_DIVA> f = history();
    // The history table refuses writes while the form tries to save.
    exec(u"create trigger refuse before insert on DataDIVATable begin select raise(abort, 'refused'); end"_s);
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(f->btOpenView);
    settle();
    EXPECT_TRUE(prompts->saw(u"refused"_s));
    EXPECT_NE(diva->FCheckID, 7);
    EXPECT_TRUE(f);
}

// ---- a reopened bill over its boxes meets the print guard -------------------------------------------------

// The captions the template gives the items, as the print guard names them.
QString itemCaption(int templateId, const QString& name)
{
    // Control names are compared in upper case on both sides, so the case stored in the template
    // does not matter. Without a matching control the result is an empty text, which the caller
    // has to rule out.
    return scalar(u"select CtlCName from ckControl where CheckTypeID = ? and upper(CtlName) = upper(?)"_s,
                  {templateId, name})
        .toString()
        .trimmed();
}

// How the recorded print jobs finished: a completed job adds to ends, a cancelled one to aborts.
struct JobEnd {
    int ends = 0, aborts = 0;
};

JobEnd jobEnd(const RecordingCanvas& canvas)
{
    JobEnd e;
    for (const CanvasCall& c : canvas.calls) {
        // A comparison counts as 0 or 1, so each sum is the number of calls of that kind.
        e.ends += c.kind == CanvasCall::End;
        e.aborts += c.kind == CanvasCall::Abort;
    }
    return e;
}

TEST_F(HistoryReopenTest, ADraftStoredOverItsBoxesIsAskedAboutBeforeItsPaperAndStaysStored)
{
    // Written as an older release did: a 45-character payee (90 bytes) and a 38-character agreement number.
    const QString payee = QString(45, u'收'), agreement = u"XY"_s + QString(36, u'7');
    // The row goes straight into the table, past the form and its length limits; through the form
    // such long values could not be set up reliably.
    const int id = addRow(u"DataDIVATable"_s, {{u"模板种类"_s, u"银行承兑汇票"_s},
                                               {u"票据状态"_s, u"未用"_s},
                                               {u"币种"_s, u"人民币"_s},
                                               {u"金额"_s, u"100.00"_s},
                                               {u"出票日期"_s, u"2026-01-06"_s},
                                               {u"收款人全称"_s, payee},
                                               {u"承兑协议号"_s, agreement},
                                               {u"出票人全称"_s, u"棠鹭贸易有限公司"_s}});
    // The template's frames are roomy enough for the stored text (three wrapped lines of the payee, the
    // whole number): only the values' length is over the boxes' limits, not where they land.
    exec(u"update ckControl set CtlH = 150 where CheckTypeID = ? and upper(CtlName) = 'ZDINCOMP'"_s,
         {divatest::kBankDraft});
    exec(u"update ckControl set CtlW = 700 where CheckTypeID = ? and upper(CtlName) = 'ZDCDXYBH'"_s,
         {divatest::kBankDraft});
    auto* f = openForm<TfmSearch_DIVA>();
    // The history also lists bill 7 from the set-up, so the row is found by its number. A missing
    // number gives -1, which the next check catches before it is used as a row.
    const int row = int(column(f, u"流水号"_s).indexOf(QString::number(id)));
    ASSERT_GE(row, 0);
    clickRow(f, row);
    click(f->btOpenView);
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    TfmCheckDIVA* d = fmCheckDIVA;
    ASSERT_EQ(d->FCheckID, id);
    ASSERT_EQ(d->FCheckTypeID, divatest::kBankDraft);
    // The form must show the stored values uncut. Had loading shortened them, there would be
    // nothing over the limits and the print guard would stay silent.
    ASSERT_EQ(d->fieldText(u"zdInComp"_s), payee);
    ASSERT_EQ(d->fieldText(u"zdCDXYBH"_s), agreement);

    const QString payeeCaption = itemCaption(divatest::kBankDraft, u"zdInComp"_s);
    const QString agreementCaption = itemCaption(divatest::kBankDraft, u"zdCDXYBH"_s);
    // Every text contains the empty text, so with an empty caption the checks on the message would
    // pass without proving anything.
    ASSERT_FALSE(payeeCaption.isEmpty());
    ASSERT_FALSE(agreementCaption.isEmpty());
    // No comes first, so the second round also shows that a cancelled print leaves the form able
    // to print.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        // Both recorders keep adding up, so without clearing them the second round would count the
        // first one's job and message again.
        canvas->calls.clear();
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        click(d->btPrint1);
        settle();
        const QStringList told = messages();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(kOutsideHeader)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(payeeCaption)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(agreementCaption)) << told.first().toStdString();
        EXPECT_EQ(told.first().count(payeeCaption), 1) << "each box is named once";
        // No ends a job that has already begun, so it shows as one abort and not as an empty
        // recording.
        const JobEnd e = jobEnd(*canvas);
        EXPECT_EQ(e.ends, answer == QMessageBox::Yes ? 1 : 0);
        EXPECT_EQ(e.aborts, answer == QMessageBox::No ? 1 : 0);
        if (answer == QMessageBox::Yes) {
            // The bill prints as the form shows it: every stored character reaches the paper.
            const QString paper = printed().join(QString());
            // The payee is wrapped over several lines, so the pieces are joined without a
            // separator and its character is counted: all 45 must be there.
            EXPECT_EQ(paper.count(u'收'), payee.size()) << paper.toStdString();
            EXPECT_TRUE(paper.contains(agreement)) << paper.toStdString();
        }
    }
    // Neither the question nor the printing may shorten the values, in the form or in the stored
    // row.
    EXPECT_EQ(d->fieldText(u"zdInComp"_s), payee);
    EXPECT_EQ(divatest::draftColumn(id, u"收款人全称"_s), payee);
    EXPECT_EQ(divatest::draftColumn(id, u"承兑协议号"_s), agreement);
}

// The counterpart to the test above: with values inside the limits the guard must stay silent, and
// the job completes with the payee printed as one piece.
TEST_F(HistoryReopenTest, ADraftThatFitsItsBoxesPrintsWithoutAQuestion)
{
    QPointer<TfmSearch_DIVA> f = history();
    click(f->btOpenView);
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    ASSERT_EQ(fmCheckDIVA->FCheckID, 7);
    canvas->calls.clear();
    prompts->records.clear();
    click(fmCheckDIVA->btPrint1);
    settle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(jobEnd(*canvas).ends, 1);
    EXPECT_TRUE(printed().contains(u"收款甲"_s)) << printed().join(u'|').toStdString();
}

} // namespace
