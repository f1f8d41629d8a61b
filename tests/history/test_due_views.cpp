// The acceptance-draft history's due range, its past-due and due-within views, and the due-cell highlight.
#include "HistoryFixture.h"

#include "core/DueReminder.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"

#include <QStatusBar>

namespace {

using namespace historytest;

// Today is 2026-12-14 in every run folder.
const QDate kToday(2026, 12, 14);

// The tests add their drafts before opening the form, because the list is filled when the form is
// created. A row added later shows up only after a query that really runs.
class DueViewTest : public HistoryTest {
protected:
    // The due value is passed on as it stands, so a test can give a plain date, a date with a
    // time, an empty string or a null one.
    int draft(const QString& number, const QString& status, const QString& due)
    {
        return addRow(u"DataDIVATable"_s, {{u"票据编号"_s, number}, {u"票据状态"_s, status}, {u"到期日期"_s, due}});
    }
    // Counts from the fixed kToday and not from the clock: day(7) is "2026-12-21" and day(-1) is
    // "2026-12-13".
    static QString day(int offset) { return kToday.addDays(offset).toString(Qt::ISODate); }
    // Both settings are plain text, so a test can also write a null day count or one that is no
    // number. Call it before opening the form under test.
    void reminder(const QString& on, const QString& days)
    {
        LayoutCache cache;
        cache.setCheckConfigByName(0, u"承兑是否提醒到期"_s, on);
        cache.setCheckConfigByName(0, u"承兑到期提醒天数"_s, days);
    }
    // Gives -1 for a number that is not listed and the first row for a duplicate, so callers use
    // numbers that are unique and currently shown.
    static int rowOf(const THistoryForm* f, const QString& number)
    {
        return int(column(f, u"票据编号"_s).indexOf(number));
    }
    // Asks the form for the colour instead of reading pixels. The selected state is passed in, so
    // no row has to be clicked first.
    static bool dueYellow(const TfmSearch_DIVA* f, const QString& number, bool selected)
    {
        const int c = f->DBGrid1->fieldIndex(u"到期日期"_s);
        return f->cellColours(rowOf(f, number), c, selected).background == QColor(255, 255, 0);
    }
};

// The window runs from today to the last reminder day, both included: with 7 days that is
// 2026-12-14 to 2026-12-21. The rows at +7 and +8, and at 0 and -1, sit on either side of its two
// ends.
TEST_F(DueViewTest, DueCellsTurnYellowOnSelectedOrUsedRowsWithinTheReminderDays)
{
    reminder(u"是"_s, u"7"_s);
    draft(u"used+7"_s, u"已用"_s, day(7));
    draft(u"used+8"_s, u"已用"_s, day(8));
    draft(u"used-1"_s, u"已用"_s, day(-1));
    // The time part must not push a draft that is due today out of the window.
    draft(u"used+0"_s, u"已用"_s, day(0) + u" 10:00:00"_s);
    draft(u"void+1"_s, u"作废"_s, day(1));
    draft(u"unused+1"_s, u"未用"_s, day(1));
    auto* f = openForm<TfmSearch_DIVA>();
    ASSERT_EQ(f->reminderDays(), 7);
    EXPECT_TRUE(dueYellow(f, u"used+7"_s, false));
    EXPECT_TRUE(dueYellow(f, u"used+0"_s, false));
    EXPECT_FALSE(dueYellow(f, u"used+8"_s, false));
    EXPECT_FALSE(dueYellow(f, u"used-1"_s, false));
    EXPECT_FALSE(dueYellow(f, u"void+1"_s, false));
    // The same unused draft is asked about twice: its status keeps it plain until the row is
    // selected, and then the date alone decides.
    EXPECT_TRUE(dueYellow(f, u"unused+1"_s, true));
    EXPECT_FALSE(dueYellow(f, u"unused+1"_s, false));

    // Row colours, the text always black; only the due cell turns yellow.
    const int numberColumn = f->DBGrid1->fieldIndex(u"票据编号"_s);
    // The colours are read in the number column, where the due highlight must not reach. The last
    // case shows that selection wins over the void colour.
    struct Case {
        const char16_t* number;
        bool selected;
        QColor background;
    } cases[] = {
        {u"void+1", false, QColor(252, 199, 205)},
        {u"used+8", false, QColor(251, 247, 174)},
        {u"unused+1", false, QColor(Qt::white)},
        {u"void+1", true, QColor(198, 216, 244)},
    };
    for (const Case& c : cases) {
        const CellColours colours = f->cellColours(rowOf(f, QString::fromUtf16(c.number)), numberColumn, c.selected);
        EXPECT_EQ(colours.background, c.background) << QString::fromUtf16(c.number).toStdString();
        EXPECT_EQ(colours.text, QColor(Qt::black));
    }
}

// One draft due in exactly 7 days serves both halves: it is yellow while the count falls back to 7
// and plain once the count reads as 0.
TEST_F(DueViewTest, AnEmptyDayCountMeansSevenAndTextMeansNone)
{
    reminder(u"是"_s, QString());
    draft(u"used+7"_s, u"已用"_s, day(7));
    {
        // The inner block only limits the name f, so that a second form can be opened below under
        // the changed setting.
        auto* f = openForm<TfmSearch_DIVA>();
        EXPECT_EQ(f->reminderDays(), 7);
        EXPECT_TRUE(dueYellow(f, u"used+7"_s, false));
        clickNode(f->ATreeView1, u"快到期的"_s);
        EXPECT_EQ(f->statusText(2), u"条(7天内到期)"_s);
        EXPECT_EQ(f->statusText(1), u"1"_s);
    }
    reminder(u"是"_s, u"abc"_s);
    auto* f = openForm<TfmSearch_DIVA>();
    EXPECT_EQ(f->reminderDays(), 0);
    EXPECT_FALSE(dueYellow(f, u"used+7"_s, false));
    // Drops what was recorded earlier, so the count below covers this click alone.
    prompts->records.clear();
    clickNode(f->ATreeView1, u"快到期的"_s);
    // The reminder is switched on but its day count cannot be read, so the message quotes the bad
    // text instead of saying that the reminder is off. The assertion also guards the first() call
    // below.
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().first().contains(u"abc"_s));
    EXPECT_FALSE(prompts->saw(u"系统未开启到期提醒功能"_s));
    EXPECT_EQ(f->statusText(2), u"条"_s);
}

// The drafts are added in an order that differs from their due dates. Listing the newest added
// first would put used-3 at the top, so the expected order can only come from the due date.
TEST_F(DueViewTest, ThePastDueViewListsEveryStatusNewestDueFirst)
{
    draft(u"void-1"_s, u"作废"_s, day(-1));
    draft(u"unused-5"_s, u"未用"_s, day(-5));
    draft(u"used-3"_s, u"已用"_s, day(-3) + u" 08:00:00"_s);
    draft(u"nodate"_s, u"已用"_s, QString());
    // An empty string, as against the null one above. Neither may count as a date in the past, and
    // a draft due today is not past due either.
    draft(u"blank"_s, u"已用"_s, u""_s);
    draft(u"today"_s, u"已用"_s, day(0));
    auto* f = openForm<TfmSearch_DIVA>();
    ASSERT_EQ(f->statusText(1), u"6"_s);
    clickNode(f->ATreeView1, u"已经到期的"_s);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"void-1"_s, u"used-3"_s, u"unused-5"_s}));
    EXPECT_EQ(f->statusText(1), u"3"_s);
    // The view leaves the stored query: 查 询 with the boxes as they are runs nothing, 刷新 returns.
    click(f->btQur);
    EXPECT_EQ(shownRows(f), 3);
    f->nRefresh->trigger();
    EXPECT_EQ(shownRows(f), 6);
}

TEST_F(DueViewTest, TheDueWithinViewRunsTheRemindersQuery)
{
    // "yes" switches the reminder on just as "是" does in the other tests.
    reminder(u"yes"_s, u"3"_s);
    draft(u"used+3"_s, u"已用"_s, day(3));
    draft(u"used+4"_s, u"已用"_s, day(4));
    draft(u"used+1"_s, u"已用"_s, day(1));
    draft(u"void+1"_s, u"作废"_s, day(1));
    auto* f = openForm<TfmSearch_DIVA>();
    clickNode(f->ATreeView1, u"快到期的"_s);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"used+1"_s, u"used+3"_s}));
    EXPECT_EQ(f->statusText(1), u"2"_s);
    EXPECT_EQ(f->statusText(2), u"条(3天内到期)"_s);
    // The next query that differs sets the status back.
    typeText(f->numberBox, u"used"_s);
    click(f->btQur);
    EXPECT_EQ(f->statusText(2), u"条"_s);
}

// No reminder() call here: the test relies on the settings a new run starts with, in which the
// reminder is off.
TEST_F(DueViewTest, WithTheReminderOffTheViewSaysSoAndKeepsTheRows)
{
    draft(u"used+1"_s, u"已用"_s, day(1));
    draft(u"used+9"_s, u"已用"_s, day(9));
    auto* f = openForm<TfmSearch_DIVA>();
    prompts->records.clear();
    f->btTimeOutingClick();
    EXPECT_EQ(prompts->texts(),
              QStringList{u"系统未开启到期提醒功能，如果需要提醒请进入【系统管理】-【字典管理】打开~"_s});
    EXPECT_EQ(shownRows(f), 2);
    EXPECT_EQ(f->statusText(2), u"条"_s);
    // The first use wrote the default rows.
    QString days;
    LayoutCache().getDMValueByName(u"承兑到期提醒天数"_s, 0, days);
    EXPECT_EQ(days, u"7"_s);
}

// The range is 2026-12-24 to 2027-01-03. Draft b is due at noon on the last day and must still be
// found, so the end day counts in full; draft a, due 2026-12-16, falls outside.
TEST_F(DueViewTest, TheDueRangeFiltersUntilItsBoxIsTicked)
{
    draft(u"a"_s, u"已用"_s, day(2));
    draft(u"b"_s, u"已用"_s, day(20) + u" 12:00:00"_s);
    auto* f = openForm<TfmSearch_DIVA>();
    EXPECT_EQ(f->ckNomatterRQ->text(), u"不限开票日期"_s);
    f->DateTimeOut1->setDate(kToday.addDays(10));
    f->DateTimeOut2->setDate(kToday.addDays(20));
    EXPECT_FALSE(f->ckNomatterTimeOutDate->isChecked());
    click(f->btQur);
    EXPECT_EQ(column(f, u"票据编号"_s), QStringList{u"b"_s});
    EXPECT_EQ(boxColourOf(f->DateTimeOut1), QColor(Qt::yellow));
    // Setting the pickers had unticked the box. This click ticks it again, which lifts the limit
    // and takes the yellow off the pickers.
    click(f->ckNomatterTimeOutDate);
    click(f->btQur);
    EXPECT_EQ(shownRows(f), 2);
    EXPECT_EQ(boxColourOf(f->DateTimeOut1), QColor(Qt::white));

    // Due dates the wrong way round: the date message and no run.
    click(f->ckNomatterTimeOutDate);
    f->DateTimeOut1->setDate(kToday.addDays(5));
    f->DateTimeOut2->setDate(kToday.addDays(1));
    prompts->records.clear();
    click(f->btQur);
    EXPECT_EQ(prompts->texts(), QStringList{u"日期选择有误:\"2026-12-19>2026-12-15\""_s});
    EXPECT_EQ(shownRows(f), 2);
}

// All three drafts share one due date, so the order shown comes from the order of adding. The
// radio button runs the query itself, without the query button.
TEST_F(DueViewTest, TheOrderRadioTurnsTheList)
{
    for (const char16_t* n : {u"1", u"2", u"3"})
        draft(QString::fromUtf16(n), u"已用"_s, day(1));
    auto* f = openForm<TfmSearch_DIVA>();
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    click(f->rbAscending);
    EXPECT_EQ(column(f, u"票据编号"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(DueViewTest, TheSettingsButtonOpensTheDictionaryManagerAtTheDayCount)
{
    QList<std::pair<int, QString>> opened;
    Lookups::openDictManager = [&](int id, const QString& name) { opened.append({id, name}); };
    auto* f = openForm<TfmSearch_DIVA>();
    click(f->btTimeOutSet);
    // The hook captures a local list by reference, so it must be unset before the test returns.
    Lookups::openDictManager = nullptr;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first, 0);
    EXPECT_EQ(opened.first().second, u"承兑到期提醒天数"_s);
}

TEST_F(DueViewTest, TheRemindersYesOpensTheHistoryAtTheDueView)
{
    reminder(u"是"_s, u"7"_s);
    draft(u"used+2"_s, u"已用"_s, day(2));
    draft(u"used+30"_s, u"已用"_s, day(30));
    QStringList seen;
    // Runs in place of a user while the dialog is open: it notes what the history shows and then
    // closes it with Rejected.
    prompts->onModal = [&](QDialog* d) {
        if (auto* f = qobject_cast<TfmSearch_DIVA*>(d)) {
            seen << f->statusText(2) << column(f, u"票据编号"_s);
        }
        return int(QDialog::Rejected);
    };
    // Queued before openDiva(), because the question is answered while that call is still running.
    prompts->buttons.enqueue(QMessageBox::Yes);
    ASSERT_TRUE(openDiva());
    EXPECT_TRUE(prompts->saw(u"系统有 1 张承兑汇票即将于7天内到期，是否现在查看？"_s));
    EXPECT_EQ(seen, (QStringList{u"条(7天内到期)"_s, u"used+2"_s}));
    // The handler refers to the local list seen and must not outlive it. settle() then lets the
    // closed form be destroyed before its global pointer is tested.
    prompts->onModal = nullptr;
    settle();
    EXPECT_FALSE(fmSearch_DIVA);
}

} // namespace

namespace {

using namespace historytest;

class DuePaintTest : public HistoryTest {};

// Reads the colours from a picture of the viewport, so it also covers the painting, which the
// cellColours() checks pass by.
TEST_F(DuePaintTest, TheGridPaintsTheRowColoursItself)
{
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"void"_s}, {u"票据状态"_s, u"作废"_s}});
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"used"_s}, {u"票据状态"_s, u"已用"_s},
                                {u"到期日期"_s, kToday.addDays(1).toString(Qt::ISODate)}});
    auto* f = openForm<TfmSearch_DIVA>();
    clickRow(f, 0);
    settle();
    const QImage shot = f->DBGrid1->viewport()->grab().toImage();
    // Samples near the bottom right corner, clear of the cell border. The cell must be scrolled
    // into view, and its coordinates fit the image only at a device pixel ratio of 1.
    auto pixel = [&](int row, const QString& field) {
        const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(row, f->DBGrid1->fieldIndex(field)));
        return QColor(shot.pixel(cell.right() - 2, cell.bottom() - 2));
    };
    // Newest first: the used draft is row 0 (selected), the void one row 1.
    EXPECT_EQ(pixel(0, u"模板种类"_s), QColor(198, 216, 244));
    EXPECT_EQ(pixel(0, u"到期日期"_s), QColor(255, 255, 0));
    EXPECT_EQ(pixel(1, u"模板种类"_s), QColor(252, 199, 205));
}

} // namespace
