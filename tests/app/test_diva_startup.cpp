// The acceptance draft as the program's first child window, its menu commands and design mode's reload.
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DueReminder.h"
#include "core/LayoutCache.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSqlQuery>

#include <memory>

namespace {

// Starts the real main window on a fixture run folder and drives the acceptance draft it opens
// through actions, keys and closing questions. Tests seed the database or swap a global hook
// first, then call startProgram(), since the start is what reads them. Commands are triggered by
// action name, and results are read from the scripted prompts, the AppCore singleton and
// fmCheckDIVA, a global pointer that turns false once the draft is destroyed. That destruction is
// deferred, so settle() must run between a close and a check that the draft is gone. DivaExitTest
// adds an unsaved draft to the same set-up.
class DivaStartupTest : public RunFolderTest {
protected:
    // The window goes first, then a draft that outlived it; deleting a null pointer does nothing.
    // The fixture's own teardown comes last, so neither object is destroyed after it.
    void TearDown() override
    {
        main.reset();
        delete fmCheckDIVA.data();
        RunFolderTest::TearDown();
    }
    Tfm_Main& startProgram()
    {
        main.reset(startMainWindow());
        // The unique_ptr owns the window. With delete-on-close left on, a successful close() would
        // free it a second time and leave the test's reference dangling.
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->show();
        QApplication::processEvents();
        return *main;
    }
    // deleteLater() called outside a running event loop is not carried out by processEvents()
    // alone, so the deferred deletes are sent by hand. The last pass handles whatever the
    // destructors posted.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A fatal assertion here returns from this helper only: the calling test is marked failed but
    // goes on to its next line.
    static void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, statement, values)) << statement.toStdString();
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(DivaStartupTest, TheDraftIsTheFirstChildOnItsDefaultTemplate)
{
    Tfm_Main& m = startProgram();
    const QList<QMdiSubWindow*> children = m.mdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first()->widget(), fmCheckDIVA.data());
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_TRUE(fmCheckDIVA->isVisible());
    EXPECT_EQ(fmCheckDIVA->cbFirstTypeName->currentText(), "银行承兑汇票");
    EXPECT_EQ(fmCheckDIVA->property("tag").toInt(), 1);
    EXPECT_EQ(AppCore::instance().currentTemplateId, 1);
    // A plain start asks and reports nothing; the joined texts show up in the failure message if
    // it does.
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(DivaStartupTest, MenuAndPopupOpenTheDraftOneAtATime)
{
    Tfm_Main& m = startProgram();
    // The draft from the start is still open, so the command must refuse and leave the child count
    // at 1.
    m.action("m_new_diva")->trigger();
    EXPECT_EQ(prompts->texts(), QStringList{"请先关闭打开的单据！"});
    EXPECT_EQ(m.mdiArea()->subWindowList().size(), 1);

    m.action("m_CloseALL")->trigger();
    settle();
    ASSERT_FALSE(fmCheckDIVA);
    // Closing the draft also resets the shared template id from 1 to -1, meaning no template is
    // current.
    EXPECT_EQ(AppCore::instance().currentTemplateId, -1);
    m.action("m_new_diva")->trigger();
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_TRUE(fmCheckDIVA->isVisible());

    fmCheckDIVA->btCloseClick();
    settle();
    ASSERT_FALSE(fmCheckDIVA);
    // The popup's action is a separate one from m_new_diva, so it gets its own close and reopen.
    m.action("nDIVA")->trigger();
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_EQ(m.mdiArea()->subWindowList().size(), 1);
}

TEST_F(DivaStartupTest, WithoutATemplateTheStartOpensNoChild)
{
    // This must run before the start: the templates of this kind are both hidden and stripped of
    // the default mark, which leaves none to open.
    sql("update CKTypeTable set Visiable = '隐藏', IsDefault = '0' where TypeFirstName = '承兑汇票'");
    Tfm_Main& m = startProgram();
    EXPECT_TRUE(m.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(fmCheckDIVA);
}

TEST_F(DivaStartupTest, DesignModeReloadsTheDraftsLayout)
{
    Tfm_Main& m = startProgram();
    m.mdiArea()->setActiveSubWindow(m.mdiArea()->subWindowList().first());
    QList<int> designed;
    // Stands in for the designer window: the nDesign command calls it with the current template's
    // id, and the change is made before the callback returns.
    m.registerTemplateForm("nDesign", [&](int id) {
        designed << id;
        // The designer moves the agreement box.
        sql("update ckControl set SrcX = 20, SrcY = 30 where CheckTypeID = ? and CtlName = 'ZDCDXYBH'", {id});
        // The layout is built again from the changed row inside the callback, so it is ready when
        // the command turns back to the open draft.
        LayoutCache().buildCheckIniFile(id);
    });
    m.action("nDesign")->trigger();
    EXPECT_EQ(designed, QList<int>{1});
    // The same draft object is still open and its box has moved, so the layout was applied without
    // reopening. The row spells the name ZDCDXYBH and the lookup zdCDXYBH; they still meet.
    EXPECT_EQ(fmCheckDIVA->field("zdCDXYBH")->pos(), QPoint(20, 30));
}

TEST_F(DivaStartupTest, TheDueQuestionWaitsForTheLogin)
{
    LayoutCache cache;
    cache.setCheckConfigByName(0, "承兑是否提醒到期", "1");
    sql("insert into DataDIVATable ([票据状态], [到期日期]) values ('已用', '2026-12-16')");
    AppCore::instance().setConfigByname("进入系统需验证", "yes");
    QStringList order;
    // A copy, not a reference: the hooks are global, and the shipped ones must come back for later
    // tests.
    const StartupForms shipped = startupForms();
    startupForms().login = [&](Tfm_Main& m) {
        // Records how many prompts had been shown when the login ran. "login:0" means the due
        // question had not been asked yet; "login:1" would mean it came first.
        order << "login:" + QString::number(prompts->records.size());
        m.core().CurrentRoleName = "管理员";
    };
    int views = 0;
    DueReminder::openDueView() = [&] { ++views; };
    // Queued before the start because the question is asked during it.
    prompts->buttons.enqueue(QMessageBox::No);
    startProgram();
    startupForms() = shipped;
    DueReminder::openDueView() = nullptr;
    EXPECT_EQ(order, QStringList{"login:0"});
    EXPECT_EQ(prompts->texts(), QStringList{"系统有 1 张承兑汇票即将于7天内到期，是否现在查看？"});
    // The No answer must keep the due view shut, while the draft still opens as usual.
    EXPECT_EQ(views, 0);
    EXPECT_TRUE(fmCheckDIVA);
}

// The cheque, deposit-slip and wire-transfer keys typed on the open draft, the focus in each kind of box.
TEST_F(DivaStartupTest, TheHiddenBillKeysReachTheirCommandsFromTheDraftsBoxes)
{
    // The remark, the draft's multi-line box, shown on the default template.
    sql("insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlType, SrcX, SrcY, SrcW, SrcH, NeedShow, NeedPrint) "
        "values (1, 'ZDREMARK', '备注', 'TEXT', 420, 330, 200, 40, 1, 1)");
    Tfm_Main& m = startProgram();
    QApplication::setActiveWindow(&m);
    // Focus and shortcuts work only in an active window, so nothing is typed before activation is
    // confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, ResourceWatch::kHangGuardMs));
    ASSERT_TRUE(fmCheckDIVA);
    TfmCheckDIVA* f = fmCheckDIVA;
    // Kept because the wire transfer becomes another child later, and focusOn() has to bring this
    // one back.
    QMdiSubWindow* draft = m.mdiArea()->activeSubWindow();
    ASSERT_TRUE(draft);
    const QString refused = QStringLiteral("请先关闭打开的单据！");
    // Returns the widget that really holds the focus, which may be a child inside the field, so
    // keys go where a user's would.
    const auto focusOn = [&](const QString& name) {
        m.mdiArea()->setActiveSubWindow(draft);
        f->field(name)->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    const auto dateText = [&] { return qobject_cast<QDateEdit*>(f->field("SelDate"))->date().toString(Qt::ISODate); };
    // Reads the selection from each kind of box the loop visits; the combo branch relies on the
    // combo being editable. A date box falls through to an empty string.
    const auto selection = [&](QWidget* w) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->lineEdit()->selectedText();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->selectedText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            return memo->textCursor().selectedText();
        return QString();
    };
    struct Box {
        const char* name;
        const char* text; // empty: the date spin box
    };
    for (const Box b : {Box{"zdOutBank", "工商银行城东支行"}, Box{"zdOutComp", "甲贸易公司"}, Box{"zdRemark", "到期托收"},
                        Box{"SelDate", ""}}) {
        SCOPED_TRACE(b.name);
        const QString name = QString::fromLatin1(b.name);
        // The empty text marks the date: "" gives true, "甲贸易公司" gives false.
        const bool spin = !*b.text;
        if (!spin)
            f->setFieldText(name, QString::fromUtf8(b.text));
        // Reads the box afresh on each call, so comparing with the stored value catches a key that
        // altered the text.
        const auto shown = [&] { return spin ? dateText() : f->fieldText(name); };
        const QString before = shown();
        QWidget* target = focusOn(name);
        ASSERT_TRUE(target && (target == f->field(name) || f->field(name)->isAncestorOf(target)))
            << (target ? target->objectName().toStdString() : "no focus") << " shown " << f->fieldShown(name);
        // Drops any selection that came with the focus and puts the caret after the text.
        QTest::keyClick(target, Qt::Key_End);

        // The cheque refuses while the draft is open; the box keeps its text.
        prompts->records.clear();
        QTest::keyClick(target, Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(prompts->texts(), QStringList{refused});
        EXPECT_EQ(shown(), before);

        // The wire transfer opens beside the draft.
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(fmCheckDHD);
        EXPECT_EQ(m.mdiArea()->subWindowList().size(), 2);
        EXPECT_EQ(shown(), before);
        // Closed again so the next box starts with the draft as the only child.
        fmCheckDHD->btCloseClick();
        settle();
        EXPECT_FALSE(fmCheckDHD);

        // Select-all stays in a box with text; the empty box and the date run the deposit slip's command.
        target = focusOn(name);
        prompts->records.clear();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        // A box with text needs two presses: the first selects, the second, once the box is
        // emptied, reaches the command. The date needs one. Either way exactly one refusal is
        // recorded since the clear above.
        if (!spin) {
            EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join('|').toStdString();
            EXPECT_EQ(selection(target), before);
            f->setFieldText(name, QString());
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        }
        EXPECT_EQ(prompts->texts(), QStringList{refused});
        EXPECT_EQ(shown(), spin ? before : QString());
    }

    // A click on the bill picture takes the focus to the date, where Ctrl+A is the deposit slip's.
    f->field("zdOutBank")->setFocus();
    // The focus was put on the bank box just before, so finding it on the date proves the click
    // moved it.
    QTest::mouseClick(f->bgImage, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == f->field("SelDate") || f->field("SelDate")->isAncestorOf(focus)));
    prompts->records.clear();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(prompts->texts(), QStringList{refused});
}

// A draft with an amount and no save: closing it asks "是否保存该承兑汇票？".
class DivaExitTest : public DivaStartupTest {
protected:
    // The amount together with FSaved = false makes closing ask about saving. Prompts from the
    // start are cleared so a test can count from its own first question. The check is EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    Tfm_Main& startWithDraft()
    {
        Tfm_Main& m = startProgram();
        EXPECT_TRUE(fmCheckDIVA);
        fmCheckDIVA->setFieldText("zdJEDX", "人民币壹佰元整");
        fmCheckDIVA->FSaved = false;
        prompts->records.clear();
        return m;
    }
    // The history table refuses the save (another program holds the database).
    static void refuseSaves()
    {
        // Aborts each insert with the text "locked", so a save really reaches the database and its
        // error can be recognised in the prompts.
        sql("create trigger refuse before insert on DataDIVATable begin select raise(abort, 'locked'); end");
    }
};

TEST_F(DivaExitTest, ExitRunsTheDraftsClosingQuestionFirst)
{
    Tfm_Main& m = startWithDraft();
    // Answers are taken in order: Yes to leaving, then No to saving.
    prompts->buttons << QMessageBox::Yes << QMessageBox::No;
    m.action("ExitSystem")->trigger();
    // Fatal, because the next line reads index 1.
    ASSERT_EQ(prompts->texts().size(), 2) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->texts()[1], "是否保存该承兑汇票？");
    EXPECT_TRUE(m.terminateRequested());
    settle();
    EXPECT_FALSE(fmCheckDIVA);
}

TEST_F(DivaExitTest, ASaveThatFailsKeepsTheProgramAndTheDraft)
{
    Tfm_Main& m = startWithDraft();
    refuseSaves();
    // 退出: Yes, then Yes to saving the draft, which fails.
    prompts->buttons << QMessageBox::Yes << QMessageBox::Yes;
    m.action("ExitSystem")->trigger();
    EXPECT_TRUE(prompts->saw("是否保存该承兑汇票？"));
    // Yes to leaving is not enough: the failed save withdraws the exit, and the draft keeps its
    // amount.
    EXPECT_FALSE(m.terminateRequested());
    settle();
    ASSERT_TRUE(fmCheckDIVA);
    EXPECT_EQ(fmCheckDIVA->fieldText("zdJEDX"), "人民币壹佰元整");
    // The question ran while the database was there: the save reached it and was refused.
    EXPECT_TRUE(prompts->saw("locked")) << prompts->texts().join('|').toStdString();

    // The window's close box (Alt+F4) asks the same and stays open too.
    prompts->buttons << QMessageBox::Yes;
    // One answer is queued, for the saving question alone. close() returns false when the window
    // ignores its close event.
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.isVisible());
    ASSERT_TRUE(fmCheckDIVA);

    // The restart command keeps this copy and starts no other.
    prompts->buttons << QMessageBox::Yes << QMessageBox::Yes;
    m.action("mRestartMe")->trigger();
    // The failed save stops the restart before a new copy is launched, so two copies never run
    // side by side.
    EXPECT_TRUE(launcher->started.isEmpty());
    EXPECT_FALSE(m.terminateRequested());
    ASSERT_TRUE(fmCheckDIVA);

    // Answered No, the draft is given up and the window closes.
    prompts->buttons << QMessageBox::No;
    // The trigger is still in place, but No skips the save and nothing is left to hold the window
    // open.
    EXPECT_TRUE(m.close());
    settle();
    EXPECT_FALSE(fmCheckDIVA);
}

} // namespace
