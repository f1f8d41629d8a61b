// The address book, its picker and the position designer on the screens they are made for, opened as a user
// opens them: each stands inside the available area, holds its commands without a scroll bar and shows every
// button whole and uncovered, and the buttons at the far end are reached by mouse and by keyboard. Under
// scripts/with-xwindow the screen is a real X server with a window manager; elsewhere the screen of the size.
#include "support/RunFolderFixture.h"
#include "support/WindowSight.h"

#include "app/MainMDI.h"
#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "sysdata/PersonManage.h"
#include "widgets/DbGrid.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

using windowsight::realScreen;
using windowsight::settle;

// Runs every test once per screen size. A test registers under a form's class name what the user
// does there; the modal hook shows the form, runs that body and then cancels the form if it is
// still open.
class WindowFitTest : public RunFolderTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        screen = GetParam();
        // A skip returns from SetUp at once but TearDown still runs, which is why TearDown has to
        // cope with main being null.
        if (!windowsight::screenCanBe(screen))
            GTEST_SKIP() << "the X screen is another size";
        RunFolderTest::SetUp();
        windowsight::useTheRealScreen();
        // Replaced before the main window is built, so that it gets a plain widget where its
        // browser would be.
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        QSqlQuery q(AppCore::instance().database());
        // Twelve parties, 往来公司01 to 往来公司12. Numbers 3, 6, 9 and 12 are 我方单位 and the other eight
        // 往来单位; odd numbers lie in 广东省, even ones in 湖南省; only 4, 8 and 12 have a group. Both
        // kinds therefore have rows to list.
        for (int i = 1; i <= 12; ++i)
            ASSERT_TRUE(Db::exec(q, "insert into CKPersonalInfoTable ([全称], [单位类型], [省], [分组], [联系人]) values (?, ?, ?, ?, ?)",
                                 {QStringLiteral("往来公司%1").arg(i, 2, 10, QLatin1Char('0')),
                                  i % 3 ? QStringLiteral("往来单位") : QStringLiteral("我方单位"),
                                  i % 2 ? QStringLiteral("广东省") : QStringLiteral("湖南省"),
                                  i % 4 ? QString() : QStringLiteral("客户组%1").arg(i), QStringLiteral("联系人%1").arg(i)}));
        // Installed before the first window exists, so the main window is already covered by it.
        ScreenFit::install();
        main = std::make_unique<Tfm_Main>();
        main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
        prompts->onModal = [this](QDialog* d) {
            // The body or the events run by settle may delete the dialog, so it is checked through
            // a QPointer before each later use.
            QPointer<QDialog> dialog = d;
            d->show();
            settle();
            // A class without an entry yields an empty function; such a form is merely shown and
            // cancelled.
            const auto body = onShown.value(QString::fromLatin1(d->metaObject()->className()));
            if (dialog && body)
                body(d);
            // A body may already have closed the form, as choosing a row in the picker does;
            // rejecting then would overwrite its result.
            if (dialog && dialog->isVisible())
                dialog->reject();
            settle();
            return dialog ? dialog->result() : int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        if (main) {
            // The bodies in onShown refer to locals of the finished test, so no form opened during
            // the clean-up may reach them.
            prompts->onModal = nullptr;
            PartyPickers::freeForms();
            main.reset();
            settle();
        }
        RunFolderTest::TearDown();
    }

    // The window reads whole where it opened; the screen is kept to look at when asked.
    void expectWhole(QWidget* window, const QString& shot)
    {
        // The problems are collected before the picture is taken, and the picture is taken whether
        // or not there are any. A shot is named like book-tbSelfComp-1024x768.
        const QStringList found = windowsight::problems(window);
        windowsight::shoot(shot + QStringLiteral("-%1x%2").arg(screen.width()).arg(screen.height()));
        EXPECT_TRUE(found.isEmpty()) << shot.toStdString() << ":\n" << found.join(QLatin1Char('\n')).toStdString();
    }
    // A click where the widget shows: whatever the window has at that point takes it.
    static void clickWhereShown(QWidget* w)
    {
        QWidget* window = w->window();
        const QPoint at = w->mapTo(window, w->rect().center());
        // childAt gives the topmost child at the point. If another widget covers the target, or
        // the point lies outside the window, the assertion ends the helper without a click.
        QWidget* there = window->childAt(at);
        ASSERT_EQ(there, w) << "at " << at.x() << "," << at.y() << " the window shows "
                            << (there ? there->objectName().toStdString() : std::string("nothing"));
        QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFrom(window, at));
    }
    // Tab (Shift+Tab backwards) from the focused control until the target has the focus; false when it
    // never does.
    static bool tabTo(QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The limit ends the search when Tab circles among controls that do not include the
        // target, or when a control keeps the key for itself.
        for (int i = 0; i < 40; ++i) {
            if (QApplication::focusWidget() == target)
                return true;
            // Read anew on each turn, since every Tab may have moved the focus. Qt takes Tab with
            // Shift as a step backwards.
            QWidget* from = QApplication::focusWidget();
            if (!from)
                return false;
            QTest::keyClick(from, Qt::Key_Tab, modifiers);
        }
        // The loop tests before it presses, so the effect of the fortieth press is seen only here.
        return QApplication::focusWidget() == target;
    }
    static void activate(QWidget* window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // A window manager grants activation in its own time, and keys sent earlier could miss the
        // window.
        if (realScreen())
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    std::unique_ptr<Tfm_Main> main;
    // Keyed by the form's class name. Assigning again replaces the body, which the loop over the
    // two toolbar buttons relies on.
    QHash<QString, std::function<void(QDialog*)>> onShown;
};

TEST_P(WindowFitTest, TheAddressBookFromEitherToolbarButtonShowsEveryCommandAndReachesTheLast)
{
    for (const char* command : {"tbSelfComp", "tbCustomerComp"}) {
        const QString kind = QString::fromLatin1(command) == QLatin1String("tbSelfComp") ? QStringLiteral("我方单位")
                                                                                          : QStringLiteral("往来单位");
        int shown = 0;
        onShown[QStringLiteral("Tfm_PersonManage")] = [&](QDialog* d) {
            auto* book = static_cast<Tfm_PersonManage*>(d);
            ++shown;
            EXPECT_EQ(book->TabControl1->tabText(0), QStringLiteral("【") + kind + QStringLiteral("】"));
            expectWhole(book, QStringLiteral("book-") + QString::fromLatin1(command));
            // The far end by mouse: 删除所有 asks first (answered 否).
            prompts->records.clear();
            // The answer is queued before the click because the question comes up inside it. The
            // records are cleared each time too, so that saw() cannot be satisfied by the earlier
            // question.
            prompts->buttons.enqueue(QMessageBox::No);
            clickWhereShown(book->btClearAll);
            EXPECT_TRUE(prompts->saw(QStringLiteral("警告:此操作将删除所有") + kind)) << prompts->texts().join('|').toStdString();
            // And by keyboard alone, back from the search box (the grid keeps Tab for its cells).
            activate(book);
            book->KeyEdit->setFocus();
            prompts->records.clear();
            prompts->buttons.enqueue(QMessageBox::No);
            // Stops here if the button is not reached, so Space is never sent to a button without
            // the focus.
            ASSERT_TRUE(tabTo(book->btClearAll, Qt::ShiftModifier));
            QTest::keyClick(book->btClearAll, Qt::Key_Space);
            EXPECT_TRUE(prompts->saw(QStringLiteral("警告:此操作将删除所有") + kind));
            // Dragged to its least size the rows wrap further and still cover nothing.
            book->resize(1, 1);
            settle();
            QWidget* lists = book->findChild<QWidget*>(QStringLiteral("Splitter1"));
            EXPECT_GE(lists->height(), lists->minimumSizeHint().height()) << "the tree and the list keep their least height";
            expectWhole(book, QStringLiteral("book-least-") + QString::fromLatin1(command));
        };
        QToolBar* bar = main->toolBar();
        QWidget* button = bar->widgetForAction(main->action(QString::fromLatin1(command)));
        ASSERT_TRUE(button) << command;
        clickWhereShown(button);
        // The checks in the body count only if the body ran; a button that opened nothing would
        // otherwise pass unnoticed.
        EXPECT_EQ(shown, 1) << command;
    }
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(Db::exec(q, "select count(*) from CKPersonalInfoTable") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 12) << "answered 否, nothing was deleted";
}

TEST_P(WindowFitTest, ThePickerFromTheRedCircleOpensUnscrolledAndEnterChoosesARow)
{
    main->runCommand(QStringLiteral("m_new_zp"));
    settle();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub);
    auto* form = qobject_cast<TBillForm*>(sub->widget());
    ASSERT_TRUE(form);
    QString chose;
    // Runs inside the mouse click on the circle below, so chose is already filled when that click
    // returns.
    onShown[QStringLiteral("Tfm_PersonManage")] = [&](QDialog* d) {
        auto* picker = static_cast<Tfm_PersonManage*>(d);
        EXPECT_TRUE(picker->SelectMode);
        expectWhole(picker, QStringLiteral("picker"));
        activate(picker);
        picker->DBGrid1->setFocus();
        QTest::keyClick(picker->DBGrid1, Qt::Key_Down);
        const int row = picker->DBGrid1->currentIndex().row();
        // Read before Enter is pressed, while the picker is still open on the row.
        chose = picker->DBGrid1->value(row, picker->DBGrid1->fieldIndex(QStringLiteral("全称"))).toString();
        QTest::keyClick(picker->DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible()) << "Enter chose the row";
    };
    QWidget* circle = form->field(QStringLiteral("shpskr"));
    ASSERT_TRUE(circle && circle->isVisible());
    QTest::mouseClick(circle, Qt::LeftButton, {}, circle->rect().center());
    // An empty name means that the picker never opened or that its row had no name, and the
    // comparison below would then prove nothing.
    ASSERT_FALSE(chose.isEmpty());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), chose);
}

TEST_P(WindowFitTest, ThePositionDesignerStandsInsideTheScreen)
{
    int shown = 0;
    // The preview click opens the designer while this form is still modal, so the hook is entered
    // a second time from within this body.
    onShown[QStringLiteral("TfmCheckDesign")] = [](QDialog* d) {
        auto* preview = d->findChild<QPushButton*>(QStringLiteral("btPreview"));
        ASSERT_TRUE(preview && preview->isEnabled());
        clickWhereShown(preview);
    };
    onShown[QStringLiteral("TfmTemplateDesigner")] = [&](QDialog* d) {
        ++shown;
        expectWhole(d, QStringLiteral("designer"));
    };
    main->runCommand(QStringLiteral("nDesign"));
    EXPECT_EQ(shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFitTest, ::testing::Values(QSize(1024, 768), QSize(1366, 900)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             // Gives test names ending in /1024x768 and /1366x900; GoogleTest
                             // allows only letters, digits and underscores here.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
