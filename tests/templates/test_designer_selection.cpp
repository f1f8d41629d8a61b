// The print-position designer: choosing items by page, list, group and label, and the batch commands.
#include "DesignerFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QStackedWidget>

namespace {

using DesignerChoice = DesignerTest;

// Checks which items end up chosen after presses, group and label choices, list clicks and the
// select, invert and clear actions, and what the batch buttons then write for them. Tests open the
// designer, build a selection, run a command and compare the selection, the red boxes, the stored
// columns and the status line. Order matters throughout: selections are compared as ordered lists,
// and spreading starts from the item chosen first. Stored values that a test depends on are set or
// read before the command runs.
const QStringList kDigitCells = {"ZDYY", "ZDQW", "ZDBW", "ZDSW", "ZDWY", "ZDQY",
                                 "ZDBY", "ZDSY", "ZDY",  "ZDJ",  "ZDF"};

TEST_F(DesignerChoice, SingleModeKeepsOnlyThePressedBox)
{
    open();
    press("ZDYT");
    // An entry is the label and the item name joined by "=", while names() gives the name part
    // alone.
    EXPECT_EQ(form->selection().entries(), QStringList{"用途=ZDYT"});
    press("ZDPJBH");
    EXPECT_EQ(form->selection().names(), QStringList{"ZDPJBH"});
    EXPECT_TRUE(form->box("ZDPJBH")->isRed());
    EXPECT_FALSE(form->box("ZDYT")->isRed());
    EXPECT_FALSE(form->severalMode());
    EXPECT_EQ(control<QListWidget>("lstSelectedNames")->count(), 1);
    // The property panel shows the chosen item.
    EXPECT_EQ(control<QSpinBox>("edtCtlX")->value(), number("CtlX", "ZDPJBH"));
}

TEST_F(DesignerChoice, SeveralModePressTogglesAndShowsTheBatchPages)
{
    open();
    choose({"ZDYT", "ZDPJBH"});
    EXPECT_EQ(form->selection().names(), (QStringList{"ZDYT", "ZDPJBH"}));
    auto* stack = form->findChild<QStackedWidget*>();
    ASSERT_TRUE(stack);
    // Two chosen items bring up page 1 of the stack; once the second press on ZDYT leaves one
    // item, page 0 must return.
    EXPECT_EQ(stack->currentIndex(), 1);
    press("ZDYT");
    EXPECT_EQ(form->selection().names(), QStringList{"ZDPJBH"});
    EXPECT_FALSE(form->box("ZDYT")->isRed());
    EXPECT_EQ(stack->currentIndex(), 0);
}

TEST_F(DesignerChoice, GroupChoosesTheElevenDigitCells)
{
    open();
    auto* group = control<QComboBox>("cbSelGroup");
    severalMode();
    group->setFocus();
    QCoreApplication::processEvents();
    EXPECT_GE(group->findText("小写格"), 0);
    EXPECT_EQ(group->itemText(group->count() - 1), "请选择分组");
    group->setCurrentText("小写格");
    // QComboBox sends textActivated only for a choice the user makes, so setting the text alone
    // would not run the group's handler.
    emit group->textActivated("小写格");
    EXPECT_TRUE(form->severalMode());
    // The lists are compared in order, so the group must add its cells in the sequence of
    // kDigitCells.
    EXPECT_EQ(form->selection().names(), kDigitCells);
    for (const QString& n : kDigitCells)
        EXPECT_TRUE(form->box(n)->isRed()) << n.toStdString();
    EXPECT_FALSE(form->box("ZDYT")->isRed());
}

TEST_F(DesignerChoice, LabelPatternChoosesByLabel)
{
    open();
    severalMode();
    auto* group = control<QComboBox>("cbSelGroup");
    group->lineEdit()->setText("存根*");
    // Setting the text chooses nothing by itself; Return submits the pattern. The trailing * lets
    // "存根*" match any label that begins with 存根.
    QTest::keyClick(group->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->selection().names(), (QStringList{"CGNIAN", "CGYUE", "CGRI", "CGINCOMP", "CGJEXX", "CGYT"}));
    EXPECT_EQ(form->selection().entries().first(), "存根年=CGNIAN");
    // A pattern that matches nothing changes nothing.
    group->lineEdit()->setText("无此项*");
    QTest::keyClick(group->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->selection().size(), 6);
}

TEST_F(DesignerChoice, InvertWithNothingChosenChoosesEveryItem)
{
    open();
    form->actInvert->trigger();
    // Inverting from an empty selection must also leave single mode, which could not hold 27
    // items.
    EXPECT_TRUE(form->severalMode());
    EXPECT_EQ(form->selection().size(), 27);
    EXPECT_TRUE(form->box("ZDYT")->isRed());
    // Inverting again chooses nothing.
    form->actInvert->trigger();
    EXPECT_TRUE(form->selection().isEmpty());
    EXPECT_FALSE(form->box("ZDYT")->isRed());
}

// The item list writes CtlCName, the page the dictionary label: after the label is renamed, the same item
// must still be recognised as chosen.
TEST_F(DesignerChoice, RenamedLabelStillCountsAsTheSameItem)
{
    // The rename has to come before open(), so that the page is built with the new label.
    sql("update NameDict set CtlLabel = '资金用途' where CheckTypeName = '支票' and CtlName = 'ZDYT'");
    open();
    severalMode();
    press("ZDYT");
    EXPECT_EQ(form->selection().entries(), QStringList{"资金用途=ZDYT"});
    form->actInvert->trigger();
    EXPECT_FALSE(form->selection().contains("ZDYT"));
    // Inverting one choice out of 27 leaves 26. Comparing whole entries instead of names would
    // miss ZDYT here, because the list still calls it "用途=ZDYT".
    EXPECT_EQ(form->selection().size(), 26);
    EXPECT_FALSE(form->box("ZDYT")->isRed());

    // Adding it from the list is not a second entry, so "+宽" widens it once.
    form->actClearSelection->trigger();
    press("ZDYT");
    press("ZDPJBH");
    auto* list = control<QListWidget>("lstAllCtlNames");
    const QList<QListWidgetItem*> found = list->findItems("用途=ZDYT", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    emit list->itemDoubleClicked(found.first());
    // The double-clicked text differs from the chosen entry "资金用途=ZDYT" but names the same item,
    // so the count stays at 2.
    EXPECT_EQ(form->selection().size(), 2);
    click("btWider");
    // 695 is one step of 5 above the starting width of 690; a duplicate entry would have widened
    // it to 700 and raised the count in the status line to 3.
    EXPECT_EQ(number("CtlW", "ZDYT"), 695);
    EXPECT_EQ(form->statusText(3), "2个批量加宽成功！");
}

TEST_F(DesignerChoice, SelectAllAndClear)
{
    open();
    form->actSelectAll->trigger();
    EXPECT_TRUE(form->severalMode());
    EXPECT_EQ(form->selection().size(), 27);
    form->actClearSelection->trigger();
    EXPECT_TRUE(form->selection().isEmpty());
    EXPECT_FALSE(form->box("ZDF")->isRed());
}

TEST_F(DesignerChoice, AlignmentsOnThreeItems)
{
    // Expected values are the smallest or largest coordinate among the three items: X is 100, 250,
    // 400 and Y is 400, 250, 100 in the order of the items.
    struct Case {
        const char* button;
        const char* column;
        int expected;
        const char* status;
    } cases[] = {
        {"btAlignLeft", "CtlX", 100, "3批量修改最左对齐成功！"},
        {"btAlignRight", "CtlX", 400, "3批量修改最右对齐成功！"},
        {"btAlignTop", "CtlY", 100, "3批量修改距最顶对齐成功！"},
        {"btAlignBottom", "CtlY", 400, "3批量修改距最底对齐成功！"},
    };
    const QStringList items = {"ZDYT", "ZDPJBH", "CGNIAN"};
    open();
    choose(items);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Positions are set again for every button, since the previous alignment left the items
        // sharing one coordinate.
        for (int i = 0; i < 3; ++i)
            setItem(items.at(i), "CtlX = ?, CtlY = ?", {100 + 150 * i, 400 - 150 * i});
        click(QString::fromLatin1(c.button));
        for (const QString& n : items)
            EXPECT_EQ(number(QString::fromLatin1(c.column), n), c.expected) << n.toStdString();
        EXPECT_EQ(form->statusText(3), QString::fromUtf8(c.status));
    }
    // The last case moved CGNIAN from a CtlY of 100 to 400; its box on the page must follow the
    // stored value, not just the row.
    EXPECT_EQ(form->box("CGNIAN")->top(), form->GetPixByMMCent(TenthMm(400)));
}

TEST_F(DesignerChoice, EqualWidthsWithoutAWidthTakeTheDefaults)
{
    open();
    choose({"ZDYT", "ZDPJBH"});
    // With no width above zero to compare, the widest command falls back to 120 and the narrowest
    // to 35. Both widths return to 0 each round because the first command has already stored 120.
    for (const auto& [button, expected] : {std::pair{"btWidest", 120}, std::pair{"btNarrowest", 35}}) {
        SCOPED_TRACE(button);
        setItem("ZDYT", "CtlW = 0");
        setItem("ZDPJBH", "CtlW = 0");
        click(QString::fromLatin1(button));
        EXPECT_EQ(number("CtlW", "ZDYT"), expected);
        EXPECT_EQ(number("CtlW", "ZDPJBH"), expected);
    }
    // ZDYT still holds 35 from the last round, so the widest of 35 and 80 is 80 and no default
    // applies.
    setItem("ZDPJBH", "CtlW = 80");
    click("btWidest");
    EXPECT_EQ(number("CtlW", "ZDYT"), 80);
}

TEST_F(DesignerChoice, NarrowerRefusesAnItemNoWiderThanTheStep)
{
    open();
    choose({"ZDYT", "ZDPJBH"});
    // A width equal to the step of 5 would shrink to 0, so it is refused and left alone. The other
    // item still goes from 400 to 395, and the status line counts that one only.
    setItem("ZDYT", "CtlW = 5");
    click("btNarrower");
    EXPECT_EQ(number("CtlW", "ZDYT"), 5);
    EXPECT_EQ(number("CtlW", "ZDPJBH"), 395);
    EXPECT_TRUE(prompts->saw("ZDYT的CtlW更新失败！"));
    EXPECT_EQ(form->statusText(3), "1个批量减宽成功！");
}

TEST_F(DesignerChoice, FontCommands)
{
    open();
    choose({"ZDYT", "ZDPJBH"});
    control<QComboBox>("cbTabFontSize")->setCurrentText("16");
    click("btApplyFontSize");
    EXPECT_EQ(number("CtlFontSize", "ZDYT"), 16);
    EXPECT_EQ(form->statusText(3), "2修改字号（字体大小）成功！");
    auto* fonts = control<QComboBox>("cbTabFontName");
    // An empty font list leaves no name to apply, so the command must prompt; adding one entry
    // lets the same button succeed.
    fonts->clear();
    click("btApplyFontName");
    EXPECT_TRUE(prompts->saw("字体必须选择"));
    fonts->addItem("黑体");
    click("btApplyFontName");
    EXPECT_EQ(value("CtlFontName", "ZDPJBH").toString(), "黑体");
}

TEST_F(DesignerChoice, SpreadInChoiceOrder)
{
    open();
    setItem("ZDPJBH", "CtlX = 200");
    const int firstY = number("CtlY", "ZDPJBH");
    // The first choice is the anchor and keeps its place; each later one sits a further step away
    // in the order chosen, not in page order. With a step of 40 from 200 that gives 240 and 280.
    choose({"ZDPJBH", "CGNIAN", "ZDYT"});
    click("btSpreadX");
    EXPECT_EQ(number("CtlX", "ZDPJBH"), 200);
    EXPECT_EQ(number("CtlX", "CGNIAN"), 240);
    EXPECT_EQ(number("CtlX", "ZDYT"), 280);
    // The anchor is not counted, so three chosen items report 2 changes.
    EXPECT_EQ(form->statusText(3), "2个等宽分布修改成功！");
    control<QSpinBox>("edtIncreaseY")->setValue(100);
    click("btSpreadY");
    // ZDYT is third, so it lies two steps of 100 from the anchor's CtlY.
    EXPECT_EQ(number("CtlY", "ZDYT"), firstY + 200);
}

TEST_F(DesignerChoice, SpreadStopsWhenTheFirstItemHasNoRow)
{
    open();
    const int x = number("CtlX", "ZDYT");
    choose({"ZDPJBH", "ZDYT"});
    // The row goes after the choice is made, so the selection still names an item whose position
    // can no longer be read.
    sql("delete from ckControl where CheckTypeID = 3 and CtlName = 'ZDPJBH'");
    click("btSpreadX");
    EXPECT_EQ(form->statusText(3), "没有找到第一个项目的距左参数,中断分布动作！");
    // Without the anchor's position nothing may move, including items whose own rows exist.
    EXPECT_EQ(number("CtlX", "ZDYT"), x);
}

} // namespace

namespace {

TEST_F(DesignerChoice, TransparencyLeavesChosenBoxesRedAndOpaque)
{
    open();
    press("ZDYT");
    // Transparency is switched on while ZDYT is chosen, so the chosen box must be exempt from it.
    control<QCheckBox>("ckTransportColor")->click();
    EXPECT_TRUE(form->box("ZDYT")->isRed());
    EXPECT_TRUE(form->box("ZDYT")->isOpaque());
    EXPECT_FALSE(form->box("ZDPJBH")->isOpaque());
    press("ZDPJBH");
    // Losing the choice must also end the exemption: ZDYT turns transparent as ZDPJBH becomes
    // opaque.
    EXPECT_FALSE(form->box("ZDYT")->isOpaque());
    EXPECT_TRUE(form->box("ZDPJBH")->isOpaque());
}

TEST_F(DesignerChoice, DoubleClickInSeveralModeStartsAFreshChoice)
{
    open();
    choose({"ZDYT", "ZDPJBH"});
    TDesignerBox* b = form->box("CGNIAN");
    ASSERT_TRUE(b);
    // As the window system delivers it: press, release, double-click, release.
    const QPoint at = pixelOf(b);
    // This first click adds CGNIAN to the two chosen items; the double-click must then drop the
    // others, and the release after it must not toggle CGNIAN off again.
    QTest::mouseClick(form->pageView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->pageView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->pageView()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form->selection().names(), QStringList{"CGNIAN"});
    EXPECT_FALSE(form->box("ZDYT")->isRed());
    EXPECT_TRUE(form->box("CGNIAN")->isRed());
    EXPECT_EQ(control<QSpinBox>("edtCtlX")->value(), 145);
}

TEST_F(DesignerChoice, ItemListClickAddsOnlyTheFirstChoice)
{
    open();
    auto* list = control<QListWidget>("lstAllCtlNames");
    emit list->itemClicked(list->item(0));
    // Something is already chosen by now, so a second single click neither adds to the selection
    // nor replaces it.
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(form->selection().entries(), QStringList{list->item(0)->text()});
    // In 单选 mode a double-click chooses that item alone and shows it.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(form->selection().entries(), QStringList{list->item(1)->text()});
    EXPECT_TRUE(form->boxesOf(form->selection().current()).first()->isRed());
    // List texts have the form "用途=ZDYT", so the item name is taken out before its boxes are
    // looked up.
    EXPECT_FALSE(form->boxesOf(designerEntryName(list->item(0)->text())).first()->isRed());
}

TEST_F(DesignerChoice, PageClickFullScreenAndGuidePicture)
{
    open();
    // A point just inside the top right corner of the surface, where the press is meant to meet
    // the page and not a box.
    const QPoint empty = form->pageView()->mapFromScene(QPointF(form->surfaceSize().width() - 3, 2));
    QTest::mouseClick(form->pageView()->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(form->statusText(3), "850,302");
    // A guide picture that cannot be read shows nothing; the status line names the file.
    prompts->files.enqueue(path("Image/none.jpg"));
    // The file name is queued first because the open dialog is answered from that queue during the
    // click.
    click("btBrowse");
    EXPECT_EQ(prompts->records.last().kind, "open");
    EXPECT_TRUE(form->statusText(3).contains(path("Image/none.jpg"))) << form->statusText(3).toStdString();
    click("btFullScreen");
    // The caption names what the next click does: "返回" while the page fills the window, "满屏" once
    // the title and size fields are back.
    EXPECT_EQ(control<QPushButton>("btFullScreen")->text(), "返回");
    EXPECT_FALSE(control<QLabel>("LbTitle")->isVisible());
    EXPECT_FALSE(control<QLineEdit>("edtPWidth")->isVisible());
    click("btFullScreen");
    EXPECT_EQ(control<QPushButton>("btFullScreen")->text(), "满屏");
    EXPECT_TRUE(control<QLineEdit>("edtPWidth")->isVisible());
}

} // namespace
