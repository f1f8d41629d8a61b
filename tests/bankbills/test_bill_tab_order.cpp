// The tab key through the frame's boxes laid out in a grid: every box once, line by line, the amount's box
// opening its editor.
#include "BillFixture.h"
#include "support/TabWalk.h"

namespace {

using namespace billtest;

class BillTabOrderTest : public BillFormTest {
protected:
    TfmCheckTest* openActive()
    {
        form = open();
        if (form) {
            QApplication::setActiveWindow(main.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(main.get(), 60000));
        }
        return form;
    }
    // The picture's boxes in the order the fixture lays out its items: six to a line, from the top.
    QStringList laidOut() const
    {
        const QStringList boxes = tabwalk::entryBoxes(form);
        QStringList order;
        for (const Item& item : items())
            for (const QString& box : boxes)
                if (box.compare(item.name, Qt::CaseInsensitive) == 0 && form->field(box)->parentWidget() == form->panelImgBg)
                    order << box;
        return order;
    }
};

TEST_F(BillTabOrderTest, TabReadsTheBillLineByLineThenTheOptions)
{
    ASSERT_TRUE(openActive());
    const tabwalk::Walk walk = tabwalk::walk(form);
    EXPECT_TRUE(walk.missing.isEmpty()) << walk.missing.join(u' ').toStdString();
    EXPECT_TRUE(walk.repeated.isEmpty()) << walk.repeated.join(u' ').toStdString();
    const QStringList expected = laidOut();
    ASSERT_GE(walk.visited.size(), expected.size());
    EXPECT_EQ(walk.visited.mid(0, expected.size()), expected);
    // The option bar follows the bill.
    for (const QString& name : walk.visited.mid(expected.size()))
        EXPECT_EQ(form->shortbar->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) != nullptr, true) << name.toStdString();
    EXPECT_TRUE(walk.visited.contains(QStringLiteral("cfgNoPrtJEDX")));
    // The boxes the program writes are never entered.
    for (const char* name : {"zdYY", "zdF", "cgJEXX"})
        EXPECT_FALSE(walk.visited.contains(QString::fromLatin1(name))) << name;
}

TEST_F(BillTabOrderTest, WithoutTheWordsTheFiguresTakeTheAmount)
{
    ASSERT_TRUE(openActive());
    ASSERT_TRUE(control(QStringLiteral("zdJEXX"))->isVisible());
    form->cfgNoPrtJEDX->click();
    ASSERT_FALSE(control(QStringLiteral("zdJEDX"))->isVisible());
    const tabwalk::Walk walk = tabwalk::walk(form);
    EXPECT_TRUE(walk.visited.contains(QStringLiteral("zdJEXX"))) << walk.visited.join(u' ').toStdString();
    EXPECT_TRUE(walk.missing.isEmpty()) << walk.missing.join(u' ').toStdString();
    // Entered by Tab, the figures open the editor over them.
    control(QStringLiteral("zdInBankAcct"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->inputJEXX);
    EXPECT_EQ(form->inputJEXX->geometry(), control(QStringLiteral("zdJEXX"))->geometry());
    // Ticked off again, the words are the amount's box once more.
    form->cfgNoPrtJEDX->click();
    const tabwalk::Walk again = tabwalk::walk(form);
    EXPECT_TRUE(again.visited.contains(QStringLiteral("zdJEDX")));
    EXPECT_FALSE(again.visited.contains(QStringLiteral("zdJEXX")));
}

TEST_F(BillTabOrderTest, TabInTheRemarkGoesOnToTheNextBox)
{
    ASSERT_TRUE(openActive());
    auto* remark = control<QPlainTextEdit>(QStringLiteral("zdRemark"));
    ASSERT_TRUE(remark && remark->isVisible());
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("ab"));
    QTest::keyClick(remark, Qt::Key_Tab);
    EXPECT_EQ(remark->toPlainText(), QStringLiteral("ab"));
    EXPECT_NE(QApplication::focusWidget(), remark);
}

} // namespace
