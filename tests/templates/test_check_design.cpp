// Design mode over the acceptance draft's shipped template 1, opened from the main window's menu while the
// draft form shows, and driven the way a user does.
#include "core/SqlConsole.h"
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "bankbills/DivaFixture.h"

#include "core/MainCommands.h"
#include "templates/CheckDesign.h"
#include "templates/DesignNumberEdit.h"
#include "templates/ImageShow.h"
#include "templates/PrintOffset.h"
#include "templates/TemplateDesigner.h"
#include "widgets/InputValue.h"
#include "widgets/ScreenFit.h"

#include "core/IniFile.h"
#include "core/LayoutCache.h"
#include "core/TemplateRepository.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

using namespace divatest;
using namespace Qt::StringLiterals;

// Runs design mode as a modal form from inside the test: design() installs a handler for modal
// dialogs, triggers the menu action, and the handler shows the form, runs the test's steps and
// closes it. The steps act on live widgets, while column() and scalar() read the ckControl rows
// that the form has saved, often after design() has returned. Answers to further dialogs have to
// be queued beforehand in answers, onOffset or the prompt buttons, because those dialogs open
// while the steps are still running. The menu action needs the draft window that SetUp opens.
class DesignTest : public DivaTest {
public:
    void SetUp() override
    {
        DivaTest::SetUp();
        ASSERT_TRUE(openDiva());
        ASSERT_EQ(diva->FCheckTypeID, kBankDraft);
    }
    void TearDown() override
    {
        // TfmCheckDesign::openPositionDesigner is static, and one test replaces it with a lambda
        // that refers to a local list. That lambda must not stay in place once the test is over,
        // so this runs after every test and before the base teardown.
        installPositionDesigner();
        DivaTest::TearDown();
    }

    // Opens design mode from the menu; the steps run while it shows, then the user closes it.
    void design(const std::function<void(TfmCheckDesign&)>& steps)
    {
        // Handles each modal dialog by its type, and is entered again when the steps make the
        // design form open the offset form or an input box. steps is captured by copy, so the
        // handler does not depend on the parameter of design(). A dialog of another type gets 0
        // without being shown.
        prompts->onModal = [this, steps](QDialog* d) -> int {
            // The forms free themselves on close, which the steps may already have done.
            if (QPointer<TfmCheckDesign> f = qobject_cast<TfmCheckDesign*>(d)) {
                // The message label's blink is ticked by hand where a test looks at it: the real timer
                // stops before the form first processes events, so no tick of its own comes between.
                if (auto* blink = f->findChild<QTimer*>(u"tmMessage"_s)) {
                    // Recorded before the stop, because afterwards isActive() is false whether or
                    // not the form had started its timer. The colour test reads this flag to prove
                    // that it did.
                    messageTimerStarted = blink->isActive();
                    blink->stop();
                }
                f->show();
                settle();
                steps(*f);
                // The pointer is tested first because it turns null if the steps closed the form
                // and it has been deleted. Only a form that still exists and still shows is closed
                // here.
                if (f && f->isVisible())
                    f->close();
                settle();
                return 0;
            }
            if (QPointer<TfrmPrintOffset> o = qobject_cast<TfrmPrintOffset*>(d)) {
                o->show();
                settle();
                // onOffset is optional: without it the offset form is shown and closed again. The
                // steps it runs may close the form themselves, hence the same guarded check
                // afterwards.
                if (onOffset)
                    onOffset(*o);
                if (o && o->isVisible())
                    o->close();
                return 0;
            }
            if (auto* in = qobject_cast<TfrmInputValue*>(d)) {
                // Each input box takes the next queued text, and an empty queue acts as the user
                // cancelling. With a text, the box's own OK handler runs and its result is passed
                // on, so a value the box refuses is not reported as accepted.
                if (answers.isEmpty())
                    return QDialog::Rejected;
                in->edtValue->setEditText(answers.takeFirst());
                in->btOKClick();
                return in->result();
            }
            return 0;
        };
        // The draft has to be the active subwindow before the menu action is triggered, as it
        // would be for a user. first() needs a non-empty list, which the openDiva() assertion in
        // SetUp provides.
        main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
        main->action("nDesign")->trigger();
        settle();
    }
    bool messageTimerStarted = false;
    // Clicks an item's entry in the list.
    void select(TfmCheckDesign& f, const QString& label)
    {
        const auto found = f.listCtlLabel->findItems(label, Qt::MatchExactly);
        // A failed assertion returns from this helper and not from the calling test, which would
        // go on with the item selected before. Requiring exactly one match also catches two items
        // sharing a label.
        ASSERT_EQ(found.size(), 1) << label.toStdString();
        // A row scrolled out of sight has its rectangle outside the viewport, and a click at its
        // centre would miss it.
        f.listCtlLabel->scrollToItem(found.first());
        QTest::mouseClick(f.listCtlLabel->viewport(), Qt::LeftButton, {},
                          f.listCtlLabel->visualItemRect(found.first()).center());
        settle();
    }
    // Moves the focus away from the editor the user was in.
    void leave(TfmCheckDesign& f, QWidget* to = nullptr)
    {
        (to ? to : f.edtDefaultVal)->setFocus();
        // Lets the work that follows the focus change finish, including the save of the edited
        // item, before the caller reads the row. Without a target the focus goes to edtDefaultVal,
        // so a test editing that box has to pass another one.
        settle();
    }
    QVariant column(int id, const QString& name, const QString& col)
    {
        // A placeholder can bind a value but not a column name, so the name is spliced in between
        // brackets and the other two are bound. The id lets a test compare the same item in
        // templates 1 and 2.
        return scalar(u"select ["_s + col + u"] from ckControl where CheckTypeID = ? and CtlName = ?"_s, {id, name});
    }
    void setColumn(const QString& name, const QString& col, const QVariant& v)
    {
        // Writes to template 1 whatever the form shows. The tests call it before design(), so the
        // form starts from the prepared value.
        exec(u"update ckControl set ["_s + col + u"] = ? where CheckTypeID = 1 and CtlName = ?"_s, {v, name});
    }
    void clickButton(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // The console stays shut: its panel does not show, and a statement does not run (nothing is asked).
    void expectConsoleClosed(TfmCheckDesign& f)
    {
        // This is the number of clicks that opens the console when it is allowed, so a panel still
        // hidden afterwards was refused and not merely short of clicks.
        clickStatusBar(f, 31);
        EXPECT_TRUE(f.panelEgret->isHidden());
        f.edtRunSql->setText(u"delete from ckControl"_s);
        prompts->records.clear();
        // The handler is called directly because the button sits on a hidden panel that a user
        // could not click. An absence of prompts shows that the statement was turned down before
        // the confirmation question; callers then check that ckControl still has rows.
        f.btRunSqlClick();
        EXPECT_TRUE(prompts->records.isEmpty());
    }
    // Opens design mode and runs the statement in the console, after the steps given.
    void runInConsole(const QString& sql, const std::function<void(TfmCheckDesign&)>& before = {})
    {
        // The answers to the confirmation and commit questions must be in prompts->buttons before
        // this call. With none queued the default answer is No and the statement does not run.
        design([&](TfmCheckDesign& f) {
            if (before)
                before(f);
            clickStatusBar(f, 31);
            f.edtRunSql->setText(sql);
            clickButton(f.btRunSql);
        });
    }
    void clickStatusBar(TfmCheckDesign& f, int times)
    {
        // The form keeps its count between calls: 30 clicks in one call and 1 in the next open the
        // console just as 31 together do.
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(f.StatusBar1, Qt::LeftButton, {}, QPoint(f.StatusBar1->width() - 5, 5));
        settle();
    }

    QStringList answers;
    std::function<void(TfrmPrintOffset&)> onOffset;
    // Several tests depend on these shipped coordinates. A ten-pixel step to the right, for
    // example, is expected to end at 163 + 10 = 173 with y still 292.
    const QString agreement = u"ZDCDXYBH"_s; // 承兑协议号: SrcX 163, SrcY 292
};

// Choosing an item that has no ckControl row creates one. It takes its position from the item
// chosen before, here 60 and 80, gets a box of 100 by 20, and starts neither shown nor printed.
// The prepared coordinates differ from the shipped 163 and 292, so a fixed default could not pass
// by chance.
TEST_F(DesignTest, AnItemWithoutARowGetsAHiddenRowAtThePreviousBox)
{
    setColumn(agreement, u"SrcX"_s, 60);
    setColumn(agreement, u"SrcY"_s, 80);
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        // Cleared between the two selections, so the success message checked after closing can
        // only come from the second one or later.
        prompts->records.clear();
        select(f, u"备注"_s);
        EXPECT_TRUE(f.ckHidden->isChecked());
        EXPECT_TRUE(f.itemControl(u"ZDREMARK"_s)->isHidden());
    });
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"SrcX"_s).toInt(), 60);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"SrcY"_s).toInt(), 80);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"SrcW"_s).toInt(), 100);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"SrcH"_s).toInt(), 20);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"NeedShow"_s).toInt(), 0);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"NeedPrint"_s).toInt(), 0);
    EXPECT_EQ(column(1, u"ZDREMARK"_s, u"CtlCName"_s).toString(), u"备注"_s);
    EXPECT_TRUE(prompts->texts().contains(u"' 备注' 打印细节修改成功！"_s)) << prompts->texts().join(u'|').toStdString();
    // The box stays hidden on the bill.
    EXPECT_FALSE(diva->fieldShown(u"zdRemark"_s));
}

TEST_F(DesignTest, ClickingItemsThatNothingChangedWritesNoRowAndSaysNothing)
{
    exec(u"create table Writes (n text)"_s);
    // SQLite fires this trigger for each row an UPDATE touches, even when the new values equal the
    // old ones, so needless writes are counted too. Old and new values are logged in pairs to show
    // in a failure which column changed. quote() turns NULL into text; without it one NULL would
    // make the whole concatenation NULL. Inserts are not counted.
    exec(u"create trigger CountWrites after update on ckControl begin insert into Writes values ("
         "quote(old.CtlX)||quote(new.CtlX)||quote(old.CtlY)||quote(new.CtlY)||quote(old.CtlLH)||quote(new.CtlLH)||'|'||"
         "quote(old.SrcX)||quote(new.SrcX)||quote(old.SrcW)||quote(new.SrcW)||quote(old.NeedShow)||quote(new.NeedShow)||'|'||"
         "quote(old.CtlFontName)||quote(new.CtlFontName)||quote(old.CtlFontSize)||quote(new.CtlFontSize)||'|'||"
         "quote(old.InitValue)||quote(new.InitValue)||quote(old.Bold)||quote(new.Bold)||quote(old.FitParam)||quote(new.FitParam)||'|'||"
         "quote(old.BreakFontSize)||quote(new.BreakFontSize)||quote(old.BreakNum)||quote(new.BreakNum)||quote(old.SrcH)||quote(new.SrcH)||quote(old.SrcY)||quote(new.SrcY)); end"_s);
    QStringList titles;
    design([&](TfmCheckDesign& f) {
        // The form is the context object, so the connection ends with it. titles lives outside the
        // steps and outlasts both.
        QObject::connect(&f, &QWidget::windowTitleChanged, &f, [&](const QString& t) { titles << t; });
        prompts->records.clear();
        // Going back and forth makes the form leave each item as well as enter it, and leaving is
        // when an edited item gets saved. A value that changed merely by being loaded into an
        // editor and read back would show up here as a write.
        for (const QString& label : {u"承兑协议号"_s, u"票据编号"_s, u"承兑协议号"_s, u"票据编号"_s})
            select(f, label);
        EXPECT_EQ(scalar(u"select count(*) from Writes"_s).toInt(), 0) << scalar(u"select group_concat(n, ' ## ') from Writes"_s).toString().toStdString();
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
        for (const QString& t : titles)
            EXPECT_FALSE(t.contains(u"修改成功"_s)) << t.toStdString();

        // A value changed is written and said once.
        retype(f.SrcX, u"170"_s);
        leave(f, f.ctlX);
        // The edit belongs to 票据编号, the last item selected. It is saved when the focus leaves
        // SrcX, and choosing another item gives it a second chance to be saved, so a count of 1
        // shows that the second pass found nothing to do.
        select(f, u"承兑协议号"_s);
        EXPECT_EQ(scalar(u"select count(*) from Writes"_s).toInt(), 1);
        EXPECT_EQ(titles.filter(u"打印细节修改成功！"_s).size(), 1) << titles.join(u'|').toStdString();
    });
}

// A change left for the save button is written once and told once, by the button, as written: no caption
// saying one thing and a box the other.
TEST_F(DesignTest, OneChangeSavedByTheButtonIsToldOnceAsWritten)
{
    // The cases cover a print position, a box size and a text. Each names its column, the edit
    // that changes it and the text then expected in the row; as the columns differ, the sessions
    // can follow one another on the same item.
    struct Case {
        const char* column;
        std::function<void(TfmCheckDesign&)> change;
        const char* stored;
    } const cases[] = {
        {"CtlX", [this](TfmCheckDesign& f) { retype(f.ctlX, u"321"_s); }, "321"},
        {"SrcW", [this](TfmCheckDesign& f) { retype(f.SrcW, u"140"_s); }, "140"},
        {"InitValue", [this](TfmCheckDesign& f) { retype(f.edtDefaultVal, u"ABC"_s); }, "ABC"},
    };
    for (const Case& c : cases) {
        QStringList titles;
        design([&](TfmCheckDesign& f) {
            select(f, u"承兑协议号"_s);
            QObject::connect(&f, &QWidget::windowTitleChanged, &f, [&](const QString& t) { titles << t; });
            prompts->records.clear();
            c.change(f);
            // The edit is still pending in the focused editor when the button is clicked. Leaving
            // the editor and pressing the button can both save it, and between them they must give
            // one prompt and no caption about the print details.
            clickButton(f.btSaveCheck);
            // This must be fatal because the next line reads the first text. It returns from the
            // steps lambda only, so the handler still closes the form.
            ASSERT_EQ(prompts->texts().size(), 1) << c.column << ": " << prompts->texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts->texts()[0].endsWith(u"' 打印细节修改成功！"_s)) << prompts->texts()[0].toStdString();
            EXPECT_TRUE(titles.filter(u"打印细节"_s).isEmpty()) << c.column << ": " << titles.join(u'|').toStdString();
            EXPECT_EQ(column(1, agreement, QString::fromLatin1(c.column)).toString(), QString::fromLatin1(c.stored));
            // Pressed again with nothing new, the button says so.
            prompts->records.clear();
            clickButton(f.btSaveCheck);
            ASSERT_EQ(prompts->texts().size(), 1) << c.column;
            EXPECT_TRUE(prompts->texts()[0].endsWith(u"' 打印细节没有变动！"_s)) << prompts->texts()[0].toStdString();
        });
    }
    // By keyboard: Tab onto the button saves silently, Space tells it once.
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        retype(f.ctlX, u"333"_s);
        prompts->records.clear();
        // Moving the focus already stores 333 without a prompt, so Space finds nothing left to
        // write. It must still report success, which means the form remembers the silent save for
        // as long as the button keeps the focus.
        f.btSaveCheck->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_EQ(column(1, agreement, u"CtlX"_s).toInt(), 333);
        QTest::keyClick(f.btSaveCheck, Qt::Key_Space);
        settle();
        ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts->texts()[0].endsWith(u"' 打印细节修改成功！"_s)) << prompts->texts()[0].toStdString();
        // Once the focus has left the button, a later press with nothing changed says nothing changed.
        leave(f, f.ctlY);
        prompts->records.clear();
        clickButton(f.btSaveCheck);
        ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts->texts()[0].endsWith(u"' 打印细节没有变动！"_s)) << prompts->texts()[0].toStdString();
    });
}

TEST_F(DesignTest, EmptyDigitCellsAndAnUnsetFontBoxShowNoPlaceholder)
{
    design([&](TfmCheckDesign& f) {
        // Checked before any item is selected, because a selection fills the font box, as the last
        // expectation of this test shows.
        EXPECT_TRUE(f.CtlFontName->currentText().isEmpty()) << f.CtlFontName->currentText().toStdString();
        // 亿位 has no sample data: its narrow box on the picture stays empty, its hint names it.
        auto* cell = qobject_cast<QLineEdit*>(f.itemControl(u"ZDYY"_s));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->text().isEmpty()) << cell->text().toStdString();
        EXPECT_EQ(cell->toolTip(), u"亿位"_s);
        auto* name = qobject_cast<QLineEdit*>(f.itemControl(u"ZDOUTCOMP"_s));
        ASSERT_TRUE(name);
        EXPECT_FALSE(name->text().isEmpty()) << "a wide box keeps its label or value";
        select(f, u"亿位"_s);
        EXPECT_FALSE(f.CtlFontName->currentText().isEmpty());
    });
}

TEST_F(DesignTest, KeyboardMovesStayOnThePictureAndSizesNeverFallBelowOnePixel)
{
    // Places the box close to the limits so that a single key press meets each of them: near the
    // lower edge, near the left margin and at the smallest width.
    setColumn(agreement, u"SrcY"_s, 430);
    setColumn(agreement, u"SrcX"_s, 12);
    setColumn(agreement, u"SrcW"_s, 1);
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        QWidget* box = f.itemControl(agreement);
        // The arrows act whatever has the focus.
        f.edtDefaultVal->setFocus();
        settle();
        // Ctrl with an arrow moves the box by one pixel. From y 430 the box ends at 427, higher
        // than it began, because 437 - 10 is the lowest place it may take.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(box->y(), 437 - 10);
        // Ctrl and Shift together move by ten pixels. From x 12 that would give 2, but the box is
        // held at 10; the message still speaks of ten pixels although the box moved by two.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(box->x(), 10);
        EXPECT_TRUE(f.lbMessage->text().startsWith(u"左移了10像素"_s));
        // Shift alone changes the size and not the position: Left narrows the box and Down makes
        // it taller. A width of 1 cannot shrink further and stays 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(box->width(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(box->height(), 33);
        EXPECT_EQ(f.SrcY->text(), u"427"_s);
        // The next save writes the moves: a click on the picture.
        QTest::mouseClick(f.bgImage, Qt::LeftButton, {}, QPoint(700, 20));
        settle();
    });
    EXPECT_EQ(column(1, agreement, u"SrcX"_s).toInt(), 10);
    EXPECT_EQ(column(1, agreement, u"SrcY"_s).toInt(), 427);
    EXPECT_EQ(column(1, agreement, u"SrcW"_s).toInt(), 1);
    EXPECT_EQ(column(1, agreement, u"SrcH"_s).toInt(), 33);
}

TEST_F(DesignTest, TheItemListFollowsTheCursorKeysAsItFollowsClicks)
{
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        const int row = f.listCtlLabel->currentRow();
        ASSERT_GE(row, 0);
        // Down needs a following row, otherwise the current item would stay and the checks below
        // would prove nothing.
        ASSERT_LT(row + 1, f.listCtlLabel->count());
        f.listCtlLabel->setFocus();
        settle();
        QTest::keyClick(f.listCtlLabel, Qt::Key_Down);
        settle();
        const QString next = f.listCtlLabel->currentItem()->text();
        ASSERT_NE(next, u"承兑协议号"_s);
        // The editors show the item now current, and what is typed goes to that item.
        EXPECT_NE(f.leName->text(), agreement);
        // Labels are looked up together with the bill kind, because the dictionary holds the names
        // of several kinds. Both sides are compared in upper case, so a difference in letter case
        // between dictionary and editor does not matter.
        const QString name = scalar(u"select CtlName from NameDict where CtlLabel = ? and CheckTypeName = ?"_s,
                                    {next, diva->billKind().kind})
                                 .toString();
        EXPECT_EQ(f.leName->text().toUpper(), name.toUpper());
    });
}

TEST_F(DesignTest, ControlAndShiftArrowsMoveTheItemAndNotTheList)
{
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        QWidget* box = f.itemControl(agreement);
        const int row = f.listCtlLabel->currentRow();
        const QPoint at = box->pos();
        f.listCtlLabel->setFocus();
        settle();
        // A list widget would itself take Down as a move of its current row, so the form has to
        // handle these keys first. Ctrl moves the box by one pixel and Shift changes only its
        // height, which is why y grows by 1 in total and not by 2.
        QTest::keyClick(f.listCtlLabel, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(f.listCtlLabel, Qt::Key_Down, Qt::ShiftModifier);
        settle();
        EXPECT_EQ(f.listCtlLabel->currentRow(), row) << "the list keeps its item";
        EXPECT_EQ(f.leName->text(), agreement);
        EXPECT_EQ(box->y(), at.y() + 1);
    });
}

TEST_F(DesignTest, DraggingABoxMovesTheEntryBoxOnly)
{
    // CtlX and CtlY hold the print position and SrcX and SrcY the box on the picture. Both print
    // values are kept for comparison, since a drag may change only the second pair.
    const QVariant x = column(1, agreement, u"CtlX"_s), y = column(1, agreement, u"CtlY"_s);
    design([&](TfmCheckDesign& f) {
        QWidget* box = f.itemControl(agreement);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
        const QPoint target = f.panelImgBg->mapToGlobal(QPoint(300, 200));
        // A drag reaches Qt widgets as a move event with the left button held and no button as its
        // cause. The box was grabbed at (5, 5) but ends exactly at (300, 200), so its corner goes
        // to the cursor and the grab offset is not kept.
        QMouseEvent move(QEvent::MouseMove, box->mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        EXPECT_TRUE(f.lbMessage->text().startsWith(u"拖动了【承兑协议号】"_s)) << f.lbMessage->text().toStdString();
        // The target is mapped again because the box has moved since the move event was built, and
        // the same global point now has other coordinates inside it.
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromGlobal(target));
        settle();
        EXPECT_EQ(box->pos(), QPoint(300, 200));
    });
    EXPECT_EQ(column(1, agreement, u"SrcX"_s).toInt(), 300);
    EXPECT_EQ(column(1, agreement, u"SrcY"_s).toInt(), 200);
    EXPECT_EQ(column(1, agreement, u"CtlX"_s), x);
    EXPECT_EQ(column(1, agreement, u"CtlY"_s), y);
}

TEST_F(DesignTest, ClicksAndDropsOnThePictureSaveQuietlyAndOnlyTheSaveButtonSpeaks)
{
    const QString number = u"ZDPJBH"_s;
    // Declared outside the steps because the stored value is checked after the form has closed.
    bool italic = false;
    design([&](TfmCheckDesign& f) {
        QWidget* box = f.itemControl(agreement);
        QWidget* other = f.itemControl(number);
        ASSERT_TRUE(box && other);
        const auto clickBox = [&](QWidget* w) {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
            settle();
        };
        prompts->records.clear();
        // Clicking boxes back and forth, and the picture with a box selected, changes nothing and says nothing.
        for (QWidget* w : {box, other, box, other})
            clickBox(w);
        QTest::mouseClick(f.bgImage, Qt::LeftButton, {}, QPoint(700, 20));
        settle();
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();

        // A drop that moves the box saves it, without a box.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
        const QPoint target = f.panelImgBg->mapToGlobal(QPoint(300, 200));
        QMouseEvent move(QEvent::MouseMove, box->mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromGlobal(target));
        settle();
        EXPECT_EQ(column(1, agreement, u"SrcX"_s).toInt(), 300);
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();

        // The save button tells what it did, changed or not.
        clickButton(f.btSaveCheck);
        ASSERT_EQ(prompts->texts().size(), 1);
        EXPECT_TRUE(prompts->texts()[0].endsWith(u"' 打印细节没有变动！"_s)) << prompts->texts()[0].toStdString();
        // Flips whatever the row holds, so the button has a real change to save whether the item
        // started italic or not.
        italic = !f.ckItalic->isChecked();
        f.ckItalic->setChecked(italic);
        prompts->records.clear();
        clickButton(f.btSaveCheck);
        EXPECT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts->texts().value(0).endsWith(u"' 打印细节修改成功！"_s)) << prompts->texts().join(u'|').toStdString();
    });
    EXPECT_EQ(column(1, agreement, u"Italic"_s).toString(), italic ? u"1"_s : u"0"_s);
}

// Design mode's bill picture of 8,000 x 8,000 pixels in a small file: only the part the panel shows is read;
// one declaring more than it may shows none and says so, naming the file and the template.
TEST_F(DesignTest, ALargeBillPictureIsReadAtThePanelsSize)
{
    const std::optional<TemplateRecord> record = TemplateRepository().load(kBankDraft);
    ASSERT_TRUE(record);
    const QString picture = TemplateRepository().picturePath(record->pictureFile());
    ASSERT_FALSE(picture.isEmpty());
    // Overwrites the picture file the template already points to, so design mode loads the crafted
    // image without any change to the template's row.
    const auto writePicture = [&](const QByteArray& bytes) {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const QSize panel(record->screenWidth.value, record->screenHeight.value);
    writePicture(CraftedFiles::jpeg(8000, 8000, 3, 20));
    std::optional<ResourceWatch> watch;
    // Measuring begins after the picture has been written and stops as the first of the steps, so
    // the figure covers opening the form and not the making of the file.
    watch.emplace();
    design([&](TfmCheckDesign& f) {
        watch->stop();
        EXPECT_EQ(f.bgImage->pixmap().size(), panel);
        EXPECT_FALSE(f.lbMessage->isVisible()) << f.lbMessage->text().toStdString();
    });
    // Reading the whole picture at four bytes a pixel would take 8000 x 8000 x 4 = 256,000,000
    // bytes, about 244 MiB, well over the 100 MiB given here.
    EXPECT_LT(watch->memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));

    // This file declares 25 million pixels, fewer than the 64 million of the JPEG that was shown,
    // and is still refused. The pixel count alone therefore does not decide whether a picture is
    // accepted.
    writePicture(CraftedFiles::pngDeclaring(5000, 5000));
    design([&](TfmCheckDesign& f) {
        EXPECT_TRUE(f.bgImage->pixmap().isNull());
        EXPECT_TRUE(f.lbMessage->isVisible());
        const QString message = f.lbMessage->text();
        EXPECT_TRUE(message.contains(u"5000×5000"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(picture)) << message.toStdString();
        EXPECT_TRUE(message.contains(record->typeName)) << message.toStdString();
    });
}

TEST_F(DesignTest, NudgesMoveThePrintPositionByOneMillimetreWithinTheLimits)
{
    // One millimetre is 10 units. Going up from 10 reaches 0 and is allowed, while 9 would give -1
    // and is refused with a message. To the right the starting value decides: 3500 still moves, to
    // 3510, but 3501 stays where it is and nothing is said.
    struct Case {
        const char* column;
        int start;
        const char* button;
        int expected;
        const char* message;
    } cases[] = {
        {"CtlY", 10, "btPrtTop", 0, "【承兑协议号】项目打印位置上移了1毫米!"},
        {"CtlY", 9, "btPrtTop", 9, "测量数值不可能小于0，请查看打印参数示意图原理~"},
        {"CtlX", 9, "btPrtLeft", 9, "测量数值不可能小于0，请查看打印参数示意图原理~"},
        {"CtlX", 3500, "btPrtRight", 3510, "【承兑协议号】项目打印位置右移了1毫米!"},
        {"CtlX", 3501, "btPrtRight", 3501, ""},
        {"CtlY", 3501, "btPrtBottom", 3501, ""},
        {"CtlY", 100, "btPrtBottom", 110, "【承兑协议号】项目打印位置下移了1毫米!"},
    };
    for (const Case& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        setColumn(agreement, col, c.start);
        design([&](TfmCheckDesign& f) {
            select(f, u"承兑协议号"_s);
            // Selecting the item may leave a text in the label. Cleared here, an empty label after
            // the click means that the button itself said nothing.
            f.lbMessage->clear();
            clickButton(f.findChild<QPushButton*>(QString::fromLatin1(c.button)));
            EXPECT_EQ(f.lbMessage->text(), QString::fromUtf8(c.message)) << c.button << " " << c.start;
        });
        EXPECT_EQ(column(1, agreement, col).toInt(), c.expected) << c.button << " " << c.start;
    }
}

TEST_F(DesignTest, UntickingTheWrapAndLeavingStoresNoWrap)
{
    design([&](TfmCheckDesign& f) {
        select(f, u"收款人开户行"_s); // BreakNum 20
        EXPECT_TRUE(f.ckWordBreak->isChecked());
        // The row reads in its order, each editor after its words.
        const QList<QWidget*> row{f.lbWordBreak, f.WrapNum, f.lbWrapLH, f.ctlLH, f.lbWrapSize, f.CtlBreakFontSize};
        EXPECT_EQ(f.lbWordBreak->text(), u"超"_s);
        EXPECT_EQ(f.lbWrapLH->text(), u"个汉字换行,行高"_s);
        EXPECT_EQ(f.lbWrapSize->text(), u"0.1毫米,折行字号"_s);
        for (int i = 0; i + 1 < row.size(); ++i) {
            EXPECT_TRUE(row[i]->isVisible()) << i;
            EXPECT_LE(row[i]->geometry().right(), row[i + 1]->x()) << i;
        }
        // Without the tick the row shrinks to one caption: the first label changes its words and
        // the other labels and the count editor are hidden. Leaving for ctlX then saves the item.
        click(f.ckWordBreak);
        EXPECT_EQ(f.lbWordBreak->text(), u"必要时强制折行打印"_s);
        EXPECT_TRUE(f.WrapNum->isHidden());
        EXPECT_TRUE(f.lbWrapLH->isHidden());
        EXPECT_TRUE(f.lbWrapSize->isHidden());
        leave(f, f.ctlX);
    });
    EXPECT_EQ(column(1, u"ZDINBANK"_s, u"BreakFontSize"_s).toInt(), 0);
    // Compared as text, so a NULL and an empty string both count as no wrap number.
    EXPECT_EQ(column(1, u"ZDINBANK"_s, u"BreakNum"_s).toString(), QString());
}

TEST_F(DesignTest, TickCaptionsAreStoredWithCommasAndShownAtOnce)
{
    // Typed with full-width commas, stored with plain ones. The three parts go to DEFCHECK0 to
    // DEFCHECK2 in the form that is still open, so the captions must be refreshed without
    // reloading the template.
    answers << u"甲，乙，丙"_s;
    design([&](TfmCheckDesign& f) {
        f.nCheckBoxSetClick();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(qobject_cast<QCheckBox*>(f.itemControl(u"DEFCHECK"_s + QString::number(i)))->text(),
                      QStringList({u"甲"_s, u"乙"_s, u"丙"_s}).at(i));
    });
    EXPECT_EQ(scalar(u"select CheckBoxs from CKTypeTable where CheckTypeID = 1"_s).toString(), u"甲,乙,丙"_s);
    // Nothing but removed characters is refused.
    answers << u"（ ）"_s;
    // The answer consists of full-width brackets and a space, which are all stripped, so nothing
    // remains to store. The captions saved by the first call must survive the refusal.
    design([&](TfmCheckDesign& f) { f.nCheckBoxSetClick(); });
    EXPECT_TRUE(prompts->saw(u"输入了无效的字符"_s));
    EXPECT_EQ(scalar(u"select CheckBoxs from CKTypeTable where CheckTypeID = 1"_s).toString(), u"甲,乙,丙"_s);
}

TEST_F(DesignTest, AStoredValueOutsideAnEditorsRangeIsSavedAsStored)
{
    // 150 lies above the editor's upper limit of 120. Loading it must neither cut it down nor mark
    // the item as changed, or choosing another item would overwrite the row with 120.
    setColumn(agreement, u"SrcH"_s, 150);
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        EXPECT_EQ(f.SrcH->text(), u"150"_s);
        select(f, u"票据编号"_s); // saves the item shown before
    });
    EXPECT_EQ(column(1, agreement, u"SrcH"_s).toInt(), 150);
    // Typed by the user, the editor's range holds.
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        // The text typed is the same 150 that is stored, so it is the typing and not the value
        // that brings the limit into force and leaves 120 in the row.
        retype(f.SrcH, u"150"_s);
        leave(f);
    });
    EXPECT_EQ(column(1, agreement, u"SrcH"_s).toInt(), 120);
}

TEST_F(DesignTest, AnEditorTextThatIsNoNumberNeverReachesTheRow)
{
    const QVariant stored = column(1, agreement, u"CtlX"_s);
    // Both texts consist of characters that a decimal number may contain, yet neither is a number.
    // They therefore get into the editor and have to be caught when the item is saved.
    for (const QString& typed : {u"1.2.3"_s, u"."_s}) {
        prompts->records.clear();
        design([&](TfmCheckDesign& f) {
            select(f, u"承兑协议号"_s);
            retype(f.ctlX, typed);
            leave(f, f.ctlY);
        });
        EXPECT_TRUE(prompts->saw(u"保存设置失败！"_s)) << typed.toStdString();
        EXPECT_EQ(column(1, agreement, u"CtlX"_s), stored) << typed.toStdString();
    }
    // The key filter turns a letter into Enter in the entry-box editors.
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        // The x adds no character and the digits around it are kept, so 2, x, 4 leaves 24 in the
        // editor, and that is what gets saved.
        retype(f.SrcW, u"2x4"_s);
        EXPECT_EQ(f.SrcW->text(), u"24"_s);
        leave(f);
    });
    EXPECT_EQ(column(1, agreement, u"SrcW"_s).toInt(), 24);
}

TEST_F(DesignTest, ABoxMovedInATemplateLeftThroughTheKindBoxReachesTheBillForm)
{
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(f.bgImage, Qt::LeftButton, {}, QPoint(700, 20));
        settle();
        // The move has been saved for template 1, but the form shows another template by the time
        // it closes. The bill form must still pick up the change, which gives x 163 + 10 = 173.
        f.cbCheckTypeNameList->setCurrentIndex(f.cbCheckTypeNameList->findText(u"电汇单"_s));
        settle();
        EXPECT_NE(f.FCheckTypeID, kBankDraft);
    });
    EXPECT_EQ(diva->field(u"zdCDXYBH"_s)->pos(), QPoint(173, 292));
}

TEST_F(DesignTest, TheOffsetPageNeverRetargetsTheOpenForm)
{
    QList<int> offsetFor;
    onOffset = [&](TfrmPrintOffset& o) {
        offsetFor << o.FCheckTypeID;
        // The user picks template 2 there and asks to set single items from it.
        const auto entry = o.listCheckTypeName->findItems(u"承兑汇票（商业承兑汇票）"_s, Qt::MatchExactly);
        ASSERT_EQ(entry.size(), 1);
        // Choosing template 2 changes the offset form's own FCheckTypeID. The button pressed next
        // asks for the item settings of that template while a design form for template 1 is
        // already open.
        QTest::mouseClick(o.listCheckTypeName->viewport(), Qt::LeftButton, {},
                          o.listCheckTypeName->visualItemRect(entry.first()).center());
        settle();
        ASSERT_EQ(o.FCheckTypeID, kCommercialDraft);
        clickButton(o.btPrintItemSet);
    };
    design([&](TfmCheckDesign& f) {
        // Showing this page opens the offset form, and onOffset runs before this call returns. The
        // checks below therefore see the design form after the request for template 2.
        f.pageControl->setCurrentWidget(f.tabMoveXY);
        settle();
        EXPECT_EQ(f.FCheckTypeID, kBankDraft);
        EXPECT_EQ(TfmCheckDesign::instance(), &f);
        // The offscreen platform gives the activation back to no window once the offset form closes.
        QApplication::setActiveWindow(&f);
        f.pageControl->setCurrentWidget(f.tabItems);
        select(f, u"承兑协议号"_s);
        retype(f.SrcW, u"77"_s);
        leave(f);
    });
    // Exactly one entry: the offset form was opened once, and for the template being designed.
    EXPECT_EQ(offsetFor, QList<int>{kBankDraft});
    EXPECT_EQ(column(1, agreement, u"SrcW"_s).toInt(), 77);
    // Had the open form been switched to template 2, the width typed above would have gone into
    // that template's row.
    EXPECT_NE(column(2, agreement, u"SrcW"_s).toInt(), 77);
}

TEST_F(DesignTest, AStoredFaceIsKeptWhenAnotherItemIsChosen)
{
    // Choosing another item saves the one before it. If the font box could not show a stored face,
    // its own text would be written back and the face lost, so two faces are tried, the second
    // outside the list that the next test asks for.
    for (const QString& face : {u"楷体"_s, u"方正古隶"_s}) {
        setColumn(agreement, u"CtlFontName"_s, face);
        design([&](TfmCheckDesign& f) {
            select(f, u"承兑协议号"_s);
            EXPECT_EQ(f.CtlFontName->currentText(), face);
            select(f, u"票据编号"_s);
        });
        EXPECT_EQ(column(1, agreement, u"CtlFontName"_s).toString(), face);
    }
}

TEST_F(DesignTest, TheFontListOffersTheMappedWindowsFaces)
{
    design([&](TfmCheckDesign& f) {
        for (const QString& face : {u"宋体"_s, u"新宋体"_s, u"黑体"_s, u"楷体"_s, u"微软雅黑"_s, u"SimSun"_s, u"SimHei"_s})
            EXPECT_GE(f.CtlFontName->findText(face), 0) << face.toStdString();
    });
}

TEST_F(DesignTest, TheConsoleShowsOnTheThirtyFirstStatusBarClick)
{
    design([&](TfmCheckDesign& f) {
        // Stops one click short, so that the single click below is shown to be the one that opens
        // the panel.
        clickStatusBar(f, 30);
        EXPECT_TRUE(f.panelEgret->isHidden());
        clickStatusBar(f, 1);
        EXPECT_FALSE(f.panelEgret->isHidden());
    });
}

TEST_F(DesignTest, WithTheLoginOnOnlyAnAdministratorReachesTheConsole)
{
    // The login option and the role are both needed here. The same console opens in other tests
    // without a role being set, and with the option on the role decides.
    AppCore::instance().setConfigByname(u"进入系统需验证"_s, u"1"_s);
    AppCore::instance().CurrentRoleName = u"录单员"_s;
    design([&](TfmCheckDesign& f) {
        expectConsoleClosed(f);
    });
    // expectConsoleClosed() tried to delete every row of ckControl, so rows still being there show
    // that the statement did not run.
    EXPECT_GT(scalar(u"select count(*) from ckControl"_s).toInt(), 0);
    AppCore::instance().CurrentRoleName = u"管理员"_s;
    design([&](TfmCheckDesign& f) {
        clickStatusBar(f, 31);
        EXPECT_FALSE(f.panelEgret->isHidden());
    });
}

TEST_F(DesignTest, TheConsoleRunsOneConfirmedStatementAndRefusesTheRest)
{
    const int items = scalar(u"select count(*) from ckControl"_s).toInt();
    // Counted beforehand, because rows with 'x' may already exist. The first statement would
    // update the dictionary before its delete, so an unchanged count shows that not even its first
    // half ran.
    const int xData = scalar(u"select count(*) from NameDict where CtlData = 'x'"_s).toInt();
    const QString attached = runPath + u"x.db"_s;
    struct Case {
        QString sql;
        bool refused;
    } cases[] = {
        {u"update NameDict set CtlData='x'; delete from ckControl"_s, true},
        {u"attach database '"_s + attached + u"' as x"_s, true},
        {u"attach database 'x.db' as x"_s, true},
        {u"commit"_s, true},
        {u"update NameDict set CtlData = 'y' where CheckTypeName = '承兑汇票' and CtlName = 'ZDREMARK'"_s, false},
    };
    for (const Case& c : cases) {
        prompts->records.clear();
        // The first Yes confirms the run. Only an accepted statement goes on to ask about the
        // commit, so the second Yes is queued for that case alone; left over, it would answer a
        // question in the next case.
        prompts->buttons.enqueue(QMessageBox::Yes);
        // The change it made is committed.
        if (!c.refused)
            prompts->buttons.enqueue(QMessageBox::Yes);
        design([&](TfmCheckDesign& f) {
            clickStatusBar(f, 31);
            f.edtRunSql->setText(c.sql);
            clickButton(f.btRunSql);
        });
        const auto asked = std::find_if(prompts->records.cbegin(), prompts->records.cend(),
                                        [](const PromptRecord& r) { return r.caption == u"确认"_s; });
        // Fatal, because the lines below read through the iterator. The prompt is searched for by
        // its caption since others may have been recorded before it.
        ASSERT_NE(asked, prompts->records.cend());
        EXPECT_EQ(asked->text, u"确认运行以下命令吗？\r"_s + c.sql);
        EXPECT_EQ(asked->buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(prompts->saw(u"命令不正确！"_s), c.refused) << c.sql.toStdString();
        EXPECT_EQ(prompts->saw(u"命令已执行，改变了 1 行数据。"_s), !c.refused) << c.sql.toStdString();
    }
    EXPECT_EQ(scalar(u"select count(*) from ckControl"_s).toInt(), items);
    EXPECT_EQ(scalar(u"select count(*) from NameDict where CtlData = 'x'"_s).toInt(), xData);
    EXPECT_EQ(scalar(u"select count(*) from NameDict where CtlData = 'y'"_s).toInt(), 1);
    // Attaching a database can leave a new file behind, either at the full path or in the working
    // directory, so both places are checked.
    EXPECT_FALSE(QFileInfo::exists(attached));
    EXPECT_FALSE(QFileInfo::exists(u"x.db"_s));
    // The default answer is No: nothing runs.
    design([&](TfmCheckDesign& f) {
        clickStatusBar(f, 31);
        f.edtRunSql->setText(u"delete from ckControl"_s);
        clickButton(f.btRunSql);
    });
    EXPECT_EQ(scalar(u"select count(*) from ckControl"_s).toInt(), items);
}

// The console runs a statement typed into it and answered Yes; what follows is answered by the script.
TEST_F(DesignTest, TheConsoleShowsTheChangeBeforeItIsCommitted)
{
    const int items = scalar(u"select count(*) from ckControl where CheckTypeID = 1"_s).toInt();
    ASSERT_GT(items, 0);
    // No has to come first: after a Yes the rows would hold 7 already, and the expected 0 could
    // not be seen. The number of changed rows is reported in both rounds, but only Yes keeps the
    // change.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        prompts->records.clear();
        prompts->buttons << QMessageBox::Yes << answer;
        runInConsole(u"update ckControl set CtlX = 7 where CheckTypeID = 1"_s);
        EXPECT_TRUE(prompts->saw(u"命令已执行，改变了 %1 行数据。"_s.arg(items)));
        EXPECT_EQ(scalar(u"select count(*) from ckControl where CheckTypeID = 1 and CtlX = 7"_s).toInt(),
                  answer == QMessageBox::Yes ? items : 0);
    }
}

TEST_F(DesignTest, TheConsoleRefusesWhatCouldOutliveItAndTheNextSaveWorks)
{
    // Each of these would leave something on the connection after it had run: a tokenizer, a
    // temporary table or a changed setting. With query_only on, for instance, every later write
    // would fail.
    const QStringList refused = {
        u"select fts3_tokenizer('simple', x'4141414141414141')"_s,
        u"create virtual table temp.t using fts3(tokenize=simple)"_s,
        u"pragma query_only = on"_s,
        u"pragma writable_schema = on"_s,
    };
    for (const QString& sql : refused) {
        prompts->records.clear();
        prompts->buttons << QMessageBox::Yes;
        runInConsole(sql);
        EXPECT_TRUE(prompts->saw(u"命令不正确！"_s)) << sql.toStdString();
        // Writes and reads back a setting on each round, which shows that the refused statement
        // has not stopped the program from saving.
        AppCore::instance().setConfigByname(u"console-probe"_s, sql);
        EXPECT_EQ(AppCore::instance().configValue(u"console-probe"_s), sql);
    }
    // Temporary tables are listed here and not in the main schema, so an empty list shows that the
    // virtual table was not created.
    EXPECT_EQ(scalar(u"select count(*) from sqlite_temp_master"_s).toInt(), 0);
}

TEST_F(DesignTest, AConsoleStatementRunningTooLongIsStopped)
{
    prompts->buttons << QMessageBox::Yes;
    // The recursive query has no end condition and would never finish by itself, so only the limit
    // can stop it. The 500 milliseconds are also where the 0.5 seconds in the expected message
    // come from.
    SqlConsole::setTimeLimit(500);
    runInConsole(u"update NameDict set CtlData = 'loop' where (with recursive c(x) as (select 1 "
                 "union all select x + 1 from c) select count(*) from c) > 0"_s);
    // The limit is static and would otherwise stay at half a second for the tests that follow.
    SqlConsole::setTimeLimit(SqlConsole::kTimeLimitMs);
    EXPECT_TRUE(prompts->saw(u"命令运行超过0.5秒，已中止，数据没有改变。"_s)) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(u"select count(*) from NameDict where CtlData = 'loop'"_s).toInt(), 0);
    AppCore::instance().setConfigByname(u"console-probe"_s, u"after"_s);
    EXPECT_EQ(AppCore::instance().configValue(u"console-probe"_s), u"after"_s);
}

TEST_F(DesignTest, AConsoleStatementMakingAHugeValueEndsAtOnce)
{
    // Only the value's size may end it: a slow build must not run into the time limit first.
    SqlConsole::setTimeLimit(int(ResourceWatch::kHangGuardMs));
    // The first value is too large at once. The second grows past the limit: a blob of 40,000,000
    // bytes still fits below 64 MB, but hex() writes two characters a byte and makes 80,000,000 of
    // it.
    for (const QString& sql : {u"select randomblob(900000000)"_s,
                               u"update NameDict set CtlData = hex(randomblob(40000000))"_s}) {
        prompts->records.clear();
        prompts->buttons << QMessageBox::Yes;
        ResourceWatch watch;
        runInConsole(sql);
        watch.stop();
        EXPECT_TRUE(prompts->saw(u"命令产生的一个值超过64 MB，已中止，数据没有改变。"_s))
            << prompts->texts().join(u'|').toStdString();
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    }
    // The second statement would have put a huge text into the dictionary, so any long value left
    // there would mean that part of the update was kept.
    EXPECT_EQ(scalar(u"select count(*) from NameDict where length(CtlData) > 1000"_s).toInt(), 0);
    SqlConsole::setTimeLimit(SqlConsole::kTimeLimitMs);
}

TEST_F(DesignTest, AnUnreadableLoginOptionKeepsTheConsoleClosed)
{
    AppCore::instance().CurrentRoleName = u"录单员"_s;
    design([&](TfmCheckDesign& f) {
        // With the table renamed, the login option cannot be read, and the console must treat that
        // as closed rather than as login switched off. The table goes away only while the form is
        // open and is back before it closes, so opening and closing work with it in place.
        exec(u"alter table configtable rename to configtable_away"_s);
        expectConsoleClosed(f);
        exec(u"alter table configtable_away rename to configtable"_s);
    });
    EXPECT_GT(scalar(u"select count(*) from ckControl"_s).toInt(), 0);
}

TEST_F(DesignTest, ThePreviewButtonFollowsThePositionDesignerHook)
{
    // With no hook the button is disabled; with one it is enabled and passes on the id of the
    // template shown. The hook is changed between two sessions and not while a form is open.
    TfmCheckDesign::openPositionDesigner = nullptr;
    design([&](TfmCheckDesign& f) { EXPECT_FALSE(f.btPreview->isEnabled()); });
    QList<int> opened;
    TfmCheckDesign::openPositionDesigner = [&](int id) { opened << id; };
    design([&](TfmCheckDesign& f) {
        EXPECT_TRUE(f.btPreview->isEnabled());
        clickButton(f.btPreview);
    });
    EXPECT_EQ(opened, QList<int>{kBankDraft});
}

TEST_F(DesignTest, AnImageItemIsListedButNotFound)
{
    // Inserted before the form opens, so the item is in the list when that is built. It gets an
    // entry but no control on the picture, and choosing it brings up the message checked below.
    exec(u"insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlType, PrintItem, ShowOrd) "
         "values ('承兑汇票', 'IMGLOGO', '标志', 'IMAGE', 0, 999)"_s);
    design([&](TfmCheckDesign& f) {
        select(f, u"标志"_s);
        EXPECT_EQ(f.itemControl(u"IMGLOGO"_s), nullptr);
    });
    EXPECT_TRUE(prompts->saw(u"找不到对应的项目定义~~"_s));
}

TEST_F(DesignTest, TheMeasuringPictureShowsInTheViewer)
{
    design([&](TfmCheckDesign& f) {
        // Takes the place of a click on the link, so the test does not depend on where the label
        // lays out its text.
        emit f.Label5->linkActivated(u"#"_s);
        settle();
        TfrmImageShow* viewer = TfrmImageShow::instance();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->Image1->size(), QSize(600, 360));
        viewer->close();
        settle();
    });
}

TEST_F(DesignTest, TheStatusShowsTheMousePositionOverThePicture)
{
    design([&](TfmCheckDesign& f) {
        // No button is held, so this is a hover and not a drag. The status shows x two higher than
        // the position in the picture, 40 becoming 42, while y stays 25. Sending the event
        // directly works whether or not the widget tracks the mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), f.bgImage->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.bgImage, &move);
        EXPECT_EQ(f.statusPanel0->text(), u"(42,25)"_s);
    });
}

TEST_F(DesignTest, NudgesWithoutASelectedItemAskForOne)
{
    // The up button words its request differently from the other three, so each text is compared
    // in full. No item is selected first: a newly opened form has none, and the stored position
    // must stay as it was.
    const struct {
        const char* button;
        const char* message;
    } cases[] = {
        {"btPrtTop", "请选择左侧需要配置或修改的项目！"},
        {"btPrtBottom", "请选择左侧需要设置的项目！"},
        {"btPrtLeft", "请选择左侧需要设置的项目！"},
        {"btPrtRight", "请选择左侧需要设置的项目！"},
    };
    const QVariant before = column(1, agreement, u"CtlY"_s);
    design([&](TfmCheckDesign& f) {
        for (const auto& c : cases) {
            f.lbMessage->clear();
            clickButton(f.findChild<QPushButton*>(QString::fromLatin1(c.button)));
            EXPECT_EQ(f.lbMessage->text(), QString::fromUtf8(c.message)) << c.button;
        }
    });
    EXPECT_EQ(column(1, agreement, u"CtlY"_s), before);
}

TEST_F(DesignTest, TheFormTakesItsSizeFromThePicture)
{
    // The two templates of the kind get pictures of different sizes; the variant box moves between them.
    const struct {
        int id;
        const char* variant;
        int width, height;
    } cases[] = {{kBankDraft, "银行承兑汇票", 900, 400}, {kCommercialDraft, "商业承兑汇票", 1040, 470}};
    for (const auto& c : cases)
        exec(u"update CKTypeTable set TWidth = ?, THeight = ? where CheckTypeID = ?"_s, {c.width, c.height, c.id});
    design([&](TfmCheckDesign& f) {
        for (const auto& c : cases) {
            const QString variant = QString::fromUtf8(c.variant);
            // The first template is already showing, so only the second needs the box changed.
            // Setting the index a combo box already has emits no change and would load nothing.
            if (f.cbTypeLastName->currentText() != variant) {
                f.cbTypeLastName->setCurrentIndex(f.cbTypeLastName->findText(variant));
                settle();
            }
            ASSERT_EQ(f.FCheckTypeID, c.id);
            const int w = c.width, h = c.height;
            EXPECT_EQ(f.panelImgBg->size(), QSize(w, h)) << c.id;
            EXPECT_EQ(f.bgImage->size(), QSize(w, h)) << c.id;
            EXPECT_EQ(f.panelRight->width(), w + 10) << c.id;
            EXPECT_EQ(f.panelList->width(), 120) << c.id;
            EXPECT_EQ(f.panelList->height(), f.pageControl->height() + h) << c.id;
            // For the first picture this is 900 + 120 + 20 = 1040 plus the splitter handle, for
            // the second 1180 plus the handle. The maximum width equals it, so the form cannot be
            // pulled wider than its picture needs.
            EXPECT_EQ(f.width(), w + 120 + f.Splitter1->handleWidth() + 20) << c.id;
            EXPECT_EQ(f.maximumWidth(), f.width()) << c.id;
            EXPECT_EQ(f.height(), h + f.pageControl->height() + f.StatusBar1->height() + f.panelTop->height() + 30)
                << c.id;
            // The laid-out form shows the whole picture below the pages.
            const QRect picture(f.panelImgBg->mapTo(&f, QPoint(0, 0)), f.panelImgBg->size());
            EXPECT_TRUE(f.rect().contains(picture)) << c.id;
            EXPECT_GE(picture.top(), f.pageControl->mapTo(&f, QPoint(0, f.pageControl->height())).y()) << c.id;
        }
    });
}

// A picture larger than a 1024x768 screen: the form stands inside the screen, its bars, pages and status
// line whole in view, and only the picture scrolls, to its far corner.
TEST_F(DesignTest, OnASmallScreenOnlyThePictureScrolls)
{
    // The screen size has to be in place before design mode opens, since the form fits itself to
    // it while being laid out. The picture of 1100 by 700 is wider than this screen.
    screen = QSize(1024, 768);
    applyServices();
    exec(u"update CKTypeTable set TWidth = ?, THeight = ? where CheckTypeID = ?"_s, {1100, 700, kBankDraft});
    design([&](TfmCheckDesign& f) {
        ASSERT_EQ(f.FCheckTypeID, kBankDraft);
        EXPECT_LE(f.width(), 1024);
        EXPECT_LE(f.height(), 768 - ScreenFit::kTitleBar);
        EXPECT_EQ(f.panelImgBg->size(), QSize(1100, 700));
        for (QWidget* w : {static_cast<QWidget*>(f.panelTop), static_cast<QWidget*>(f.pageControl),
                           static_cast<QWidget*>(f.StatusBar1), static_cast<QWidget*>(f.btSaveCheck)}) {
            const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
            EXPECT_TRUE(f.rect().contains(r)) << w->objectName().toStdString();
        }
        // A scroll area of this name would mean that the whole form had been made to scroll, and
        // the bars and the save button could then move out of view.
        EXPECT_EQ(f.findChild<QScrollArea*>(u"screenFitScroll"_s), nullptr) << "the whole form scrolls";
        QScrollBar* down = f.scrollImgBg->verticalScrollBar();
        ASSERT_TRUE(down->isVisible());
        down->setValue(down->maximum());
        f.scrollImgBg->horizontalScrollBar()->setValue(f.scrollImgBg->horizontalScrollBar()->maximum());
        settle();
        // The picture's far corner in view, the bars where they were.
        const QPoint corner = f.panelImgBg->mapTo(f.scrollImgBg->viewport(), QPoint(1099, 699));
        EXPECT_TRUE(f.scrollImgBg->viewport()->rect().contains(corner)) << corner.x() << "," << corner.y();
        EXPECT_EQ(f.pageControl->mapTo(&f, QPoint(0, 0)).y(), f.panelTop->height() + 2);
    });
}

TEST_F(DesignTest, APictureNarrowerThanThePagesStillShowsEveryEditor)
{
    exec(u"update CKTypeTable set TWidth = ?, THeight = ? where CheckTypeID = ?"_s, {400, 300, kBankDraft});
    design([&](TfmCheckDesign& f) {
        ASSERT_EQ(f.FCheckTypeID, kBankDraft);
        const int pages = f.pageControl->minimumSizeHint().width();
        // By the picture alone the right side would be 400 + 10 = 410 wide. The pages must need
        // more than that, or the test would not reach the case it is about.
        ASSERT_GT(pages, 410);
        EXPECT_EQ(f.panelImgBg->size(), QSize(400, 300));
        EXPECT_EQ(f.panelRight->width(), pages);
        EXPECT_GE(f.pageControl->width(), pages);
        const QRect shown(f.pageControl->mapTo(&f, QPoint(0, 0)), f.pageControl->size());
        EXPECT_TRUE(f.rect().contains(shown));
        for (QWidget* editor : f.tabItems->findChildren<QWidget*>()) {
            // Editors that are hidden, such as those for a wrap that is not set, have no place in
            // the layout to be checked.
            if (!editor->isVisible())
                continue;
            const QRect r(editor->mapTo(&f, QPoint(0, 0)), editor->size());
            EXPECT_TRUE(f.rect().contains(r)) << editor->objectName().toStdString();
        }
    });
}

TEST_F(DesignTest, TheHideBoxSitsOnThePageThatShowsAndActsThere)
{
    design([&](TfmCheckDesign& f) {
        EXPECT_EQ(f.ckHidden->parentWidget(), f.tabItems);
        EXPECT_TRUE(f.ckHidden->isVisible());
        select(f, u"承兑协议号"_s);
        // There is a single hide box, and it moves to whichever of the two pages is shown. Its
        // state has to move with it: ticked on this page, it must still be ticked after going
        // back, and leaving the editors then stores NeedShow as 0.
        f.pageControl->setCurrentWidget(f.TabEgret);
        settle();
        EXPECT_EQ(f.ckHidden->parentWidget(), f.TabEgret);
        EXPECT_TRUE(f.ckHidden->isVisible());
        click(f.ckHidden);
        EXPECT_TRUE(f.itemControl(agreement)->isHidden());
        f.pageControl->setCurrentWidget(f.tabItems);
        settle();
        EXPECT_EQ(f.ckHidden->parentWidget(), f.tabItems);
        EXPECT_TRUE(f.ckHidden->isChecked());
        leave(f);
    });
    EXPECT_EQ(column(1, agreement, u"NeedShow"_s).toInt(), 0);
}

TEST_F(DesignTest, EnteringTheVariantBoxSetsItsListLengthAndRebuildsTheCache)
{
    const QString cache = LayoutCache().cachePath(kBankDraft);
    design([&](TfmCheckDesign& f) {
        select(f, u"承兑协议号"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(f.bgImage, Qt::LeftButton, {}, QPoint(700, 20));
        settle();
        ASSERT_EQ(column(1, agreement, u"SrcX"_s).toInt(), 173);
        // Saving an item changes the row but not the cache file, which still holds 163 here.
        // Moving the focus into the variant box writes it again with 173.
        EXPECT_EQ(IniFile(cache).readInteger(u"viewx"_s, agreement + u".x"_s, 0), 163);
        f.cbTypeLastName->setFocus();
        settle();
        EXPECT_EQ(IniFile(cache).readInteger(u"viewx"_s, agreement + u".x"_s, 0), 173);
        // The length of the drop-down list depends on the height of the screen, and the 26 entries
        // expected below hold for one of at most 1000 pixels.
        ASSERT_LE(f.cbTypeLastName->screen()->geometry().height(), 1000);
        EXPECT_EQ(f.cbTypeLastName->maxVisibleItems(), 26);
    });
}

TEST_F(DesignTest, TheMessageLabelAlternatesItsColour)
{
    design([&](TfmCheckDesign& f) {
        auto colour = [&f] { return f.lbMessage->palette().color(QPalette::Window); };
        const QColor panel = f.panelPrint->palette().color(QPalette::Window);
        // If the print panel were yellow itself, the alternation checked below could not be told
        // from a label that does not change.
        ASSERT_NE(panel, QColor(Qt::yellow));
        auto* timer = f.findChild<QTimer*>(u"tmMessage"_s);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 2000);
        EXPECT_TRUE(messageTimerStarted) << "the form starts its timer";
        ASSERT_FALSE(timer->isActive());
        // The timeout signal of QTimer is private and cannot be emitted from outside the class, so
        // it is invoked by name. With the real timer stopped, each call is exactly one tick.
        auto tick = [timer] { QMetaObject::invokeMethod(timer, "timeout"); };
        select(f, u"承兑协议号"_s);
        // Each nudge switches between red and yellow.
        clickButton(f.btPrtBottom);
        EXPECT_EQ(colour(), QColor(Qt::red));
        clickButton(f.btPrtBottom);
        EXPECT_EQ(colour(), QColor(Qt::yellow));
        // Each tick between yellow and the print panel's colour.
        QList<QColor> seen;
        // The second nudge has left the label yellow, and the first tick shows yellow again before
        // the panel's colour follows. Four ticks cover the cycle twice.
        for (int i = 0; i < 4; ++i) {
            tick();
            seen << colour();
        }
        EXPECT_EQ(seen, (QList<QColor>{Qt::yellow, panel, Qt::yellow, panel}));
        EXPECT_TRUE(f.lbMessage->isVisible());
        // An empty label goes at the next tick.
        f.lbMessage->clear();
        tick();
        EXPECT_FALSE(f.lbMessage->isVisible());
    });
}

TEST_F(DesignTest, TheListMenuMarksEntriesAndShowsGroupingGreyed)
{
    design([&](TfmCheckDesign& f) {
        EXPECT_EQ(f.cbGroup->count(), 1);
        EXPECT_EQ(f.cbGroup->currentText(), u"所有"_s);
        const QRect first = f.listCtlLabel->visualItemRect(f.listCtlLabel->item(0));
        emit f.listCtlLabel->customContextMenuRequested(first.center());
        settle();
        ASSERT_TRUE(f.listMenu->isVisible());
        QStringList captions;
        QList<bool> enabled;
        for (QAction* a : f.listMenu->actions()) {
            captions << a->text();
            enabled << a->isEnabled();
        }
        EXPECT_EQ(captions, (QStringList{u"勾选项目定义"_s, u"全选"_s, u"反选"_s, u"加入到分组"_s, u"批量设置属性"_s}));
        EXPECT_EQ(enabled, (QList<bool>{true, true, true, false, false}));
        auto chooseEntry = [&](QAction* a) {
            // Choosing an enabled entry closes the menu, while a greyed one leaves it open, so it
            // is opened again only when needed. The position of an entry can be used for the click
            // once the menu shows.
            if (!f.listMenu->isVisible()) {
                emit f.listCtlLabel->customContextMenuRequested(first.center());
                settle();
            }
            QTest::mouseClick(f.listMenu, Qt::LeftButton, {}, f.listMenu->actionGeometry(a).center());
            settle();
        };
        auto marked = [&f] {
            int n = 0;
            for (int i = 0; i < f.listCtlLabel->count(); ++i)
                n += f.listCtlLabel->item(i)->checkState() == Qt::Checked;
            return n;
        };
        chooseEntry(f.nSelectAll);
        EXPECT_EQ(marked(), f.listCtlLabel->count());
        // With everything but the first entry marked, inverting must leave just that one marked.
        // Merely clearing or setting all marks would give 0 or the full count instead.
        f.listCtlLabel->item(0)->setCheckState(Qt::Unchecked);
        chooseEntry(f.nSelectFan);
        EXPECT_EQ(marked(), 1);
        EXPECT_EQ(f.listCtlLabel->item(0)->checkState(), Qt::Checked);
        // The greyed entries do nothing, whatever the marks.
        const QString title = f.windowTitle();
        chooseEntry(f.nAddToGroup);
        chooseEntry(f.nBatchSet);
        EXPECT_EQ(marked(), 1);
        EXPECT_EQ(f.windowTitle(), title);
        // The last entry clicked was greyed and so may have left the menu open; it is closed
        // before the form goes.
        if (f.listMenu->isVisible())
            f.listMenu->close();
    });
}

} // namespace
