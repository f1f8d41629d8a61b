// Every bill kind by keyboard alone: Tab from the template chooser reaches each box a user fills once, the
// amount's box opening its editor, and the form's Alt letters click its own buttons before the menu's.
#include "support/MainWindowFixture.h"
#include "support/TabWalk.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "platform/RecordingCanvas.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const char* const kKinds[] = {"m_new_diva", "m_new_kdd", "m_new_zp", "m_new_jzd",
                              "m_new_dhd",  "m_new_JKD", "m_new_JWH", "m_new_Def"};

class BillKeysTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        MainWindowTest::TearDown();
    }
    TBillForm* open(const char* command)
    {
        main->runCommand(QStringLiteral("m_CloseALL"));
        QApplication::processEvents();
        main->runCommand(QString::fromLatin1(command));
        QApplication::processEvents();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        if (!sub && !main->mdiArea()->subWindowList().isEmpty())
            sub = main->mdiArea()->subWindowList().first();
        return sub ? qobject_cast<TBillForm*>(sub->widget()) : nullptr;
    }
};

TEST_F(BillKeysTest, TabVisitsEveryBoxOfEveryBillKindOnce)
{
    for (const char* command : kKinds) {
        TBillForm* form = open(command);
        ASSERT_TRUE(form) << command;
        const tabwalk::Walk walk = tabwalk::walk(form);
        EXPECT_TRUE(walk.missing.isEmpty()) << command << " misses " << walk.missing.join(u' ').toStdString()
                                            << "; visits " << walk.visited.join(u' ').toStdString();
        EXPECT_TRUE(walk.repeated.isEmpty()) << command << " visits twice " << walk.repeated.join(u' ').toStdString();
        // The digit cells are written by the amount, never entered.
        for (const char* cell : {"zdYY", "zdY", "zdF"})
            EXPECT_FALSE(walk.visited.contains(QString::fromLatin1(cell))) << command << " " << cell;
        // The bill's boxes come first, its options after them.
        const QWidget* first = form->field(walk.first);
        EXPECT_TRUE(first && first->parentWidget() == form->panelImgBg) << command << " starts at " << walk.first.toStdString();
    }
}

TEST_F(BillKeysTest, TheAmountIsTypedWhereTabEntersItAndShiftTabLeavesItBackwards)
{
    TBillForm* form = open("m_new_diva");
    ASSERT_TRUE(form);
    QWidget* words = form->field(QStringLiteral("zdJEDX"));
    ASSERT_TRUE(words && words->isVisible());
    // Tab up to the amount: the editor opens over its box.
    form->cbFirstTypeName->setFocus(Qt::TabFocusReason);
    QString before;
    for (int key = 0; key < 60 && tabwalk::focusedBox(form) != QLatin1String("zdJEDX"); ++key) {
        before = tabwalk::focusedBox(form);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), form->inputJEXX);
    EXPECT_TRUE(form->inputJEXX->isVisible());
    EXPECT_EQ(form->inputJEXX->geometry(), words->geometry());
    QTest::keyClicks(form->inputJEXX, QStringLiteral("1234.5"));
    QTest::keyClick(form->inputJEXX, Qt::Key_Tab);
    EXPECT_FALSE(form->inputJEXX->isVisible());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    const QString after = tabwalk::focusedBox(form);
    EXPECT_NE(after, QStringLiteral("zdJEDX"));
    EXPECT_NE(after, QStringLiteral("zdJEXX"));
    // Back into the amount, and back past it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->inputJEXX);
    QTest::keyClick(form->inputJEXX, Qt::Key_Backtab);
    EXPECT_EQ(tabwalk::focusedBox(form), before);
    EXPECT_FALSE(form->inputJEXX->isVisible());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("1234.50"));
}

TEST_F(BillKeysTest, AltLettersClickTheFormsButtonsOnEveryBillKind)
{
    for (const char* command : kKinds) {
        TBillForm* form = open(command);
        ASSERT_TRUE(form) << command;
        for (QToolButton* button : {form->btSaveCheck, form->btPrint1}) {
            ASSERT_TRUE(button->isVisible()) << command;
            const Qt::Key key = button == form->btSaveCheck ? Qt::Key_S : Qt::Key_P;
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            form->cbFirstTypeName->setFocus();
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(clicked.count(), 1) << command << " " << button->text().toStdString();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << command << " opened a menu";
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
}

TEST_F(BillKeysTest, AltSSavesTheDraftAndTheMenusStayReachable)
{
    TBillForm* form = open("m_new_diva");
    ASSERT_TRUE(form);
    QWidget* number = form->field(QStringLiteral("zdPJBH"));
    ASSERT_TRUE(number && number->isVisible());
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("A001"));
    QTest::keyClick(number, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(form->FSaved) << prompts->texts().join(u'|').toStdString();
    EXPECT_GT(form->FCheckID, 0);
    // F10 takes the keyboard to the menu bar.
    QTest::keyClick(form->cbFirstTypeName, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_NE(main->menuBar()->activeAction(), nullptr);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // With no form holding the focus the menu keeps its letter.
    main->runCommand(QStringLiteral("m_CloseALL"));
    QApplication::processEvents();
    main->setFocus();
    QTest::keyClick(main.get(), Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_NE(main->menuBar()->activeAction(), nullptr);
}

} // namespace
