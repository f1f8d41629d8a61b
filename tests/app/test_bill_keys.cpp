// Every bill kind by keyboard alone: Tab from the template chooser reaches each box a user fills once, the
// amount's box opening its editor, the form's Alt letters click its own buttons before the menu's, and every
// key that runs a command takes the value a box in mid-edit shows.
#include "support/MainWindowFixture.h"
#include "support/TabWalk.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/FunctionsMoney.h"
#include "platform/RecordingCanvas.h"

#include <QAction>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>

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
        // A form of the same kind reopens only once the closed one is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->runCommand(QString::fromLatin1(command));
        QApplication::processEvents();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        if (!sub && !main->mdiArea()->subWindowList().isEmpty())
            sub = main->mdiArea()->subWindowList().first();
        return sub ? qobject_cast<TBillForm*>(sub->widget()) : nullptr;
    }
    // Every text the last job printed, in order, as one text.
    QString printed() const
    {
        QString out;
        for (const CanvasCall& c : canvas->texts())
            out += c.text + u'|';
        return out;
    }
    // The row a save stored for the bill on the form.
    QSqlRecord storedRow(TBillForm* form)
    {
        QSqlQuery q(AppCore::instance().database());
        q.prepare(QStringLiteral("select * from ") + form->billKind().historyTable
                  + QStringLiteral(" where [流水号] = ?"));
        q.addBindValue(form->FCheckID);
        return q.exec() && q.next() ? q.record() : QSqlRecord();
    }
    // Starts typing into a box as a clerk does: a click, then the keys over whatever editor the box opens.
    static QWidget* typeInto(QWidget* box, const QString& keys)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, keys);
        return editor;
    }
};

// Whether a text carries an amount, in figures or in capital words.
bool carries(const QString& text, const char* figures, const char* words)
{
    return text.contains(QString::fromLatin1(figures)) || text.contains(QString::fromUtf8(words));
}

// What each kind's amount is typed over, and where a save stores it and the issue date (none: the kind's save
// stores nothing).
struct AmountCase {
    const char* command;
    const char* box;
    const char* column;
    const char* dateColumn;
};
const AmountCase kAmountCases[] = {
    {"m_new_diva", "zdJEDX", "金额", "出票日期"}, {"m_new_kdd", "zdJEDX1", "金额大写1", "寄件日期"},
    {"m_new_zp", "zdJEDX", "金额", "出票日期"},   {"m_new_jzd", "zdJEDX", "金额", "出票日期"},
    {"m_new_dhd", "zdJEDX", "金额", "出票日期"},  {"m_new_JKD", "zdJEDX", "金额", "出票日期"},
    {"m_new_JWH", "XIANHJE", "金额", "出票日期"}, {"m_new_Def", "zdJEDX", nullptr, nullptr},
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

namespace {

// 100 entered with Enter, the box left, then clicked again and 250 typed: the keys run their command on 250.
TEST_F(BillKeysTest, AnAltLetterPrintsAndSavesTheAmountTheBoxShowsInMidEdit)
{
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(c.command);
        TBillForm* form = open(c.command);
        ASSERT_TRUE(form);
        QWidget* box = form->field(QString::fromLatin1(c.box));
        ASSERT_TRUE(box && box->isVisible());
        QTest::keyClick(typeInto(box, QStringLiteral("100")), Qt::Key_Return);
        QTest::mouseClick(form->bgImage, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(2, 2));
        QWidget* editor = typeInto(box, QStringLiteral("250"));
        canvas->clear();
        QTest::keyClick(editor, Qt::Key_P, Qt::AltModifier);
        QApplication::processEvents();
        const QString paper = printed();
        EXPECT_TRUE(carries(paper, "250", "贰佰伍拾")) << paper.toStdString();
        EXPECT_FALSE(carries(paper, "100", "壹佰")) << paper.toStdString();
        // The form shows what went to the paper.
        const QString shown = form->fieldText(QString::fromLatin1(c.box));
        EXPECT_TRUE(carries(shown, "250", "贰佰伍拾")) << shown.toStdString();

        // Again in mid-edit, Alt+S stores the value the box shows.
        editor = typeInto(box, QStringLiteral("320"));
        QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
        const QString now = form->fieldText(QString::fromLatin1(c.box));
        EXPECT_TRUE(carries(now, "320", "叁佰贰拾")) << now.toStdString();
        if (!c.column)
            continue;
        ASSERT_GT(form->FCheckID, 0) << prompts->texts().join(u'|').toStdString();
        const QString stored = storedRow(form).value(QString::fromUtf8(c.column)).toString();
        EXPECT_TRUE(carries(stored, "320", "叁佰贰拾")) << stored.toStdString();
    }
}

// The issue date half typed (the year's digits not all in): what prints and what is stored is the date the
// box shows once the keys have run.
TEST_F(BillKeysTest, AnAltLetterPrintsAndSavesTheIssueDateTheBoxShows)
{
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(c.command);
        TBillForm* form = open(c.command);
        ASSERT_TRUE(form);
        auto* picker = qobject_cast<QDateEdit*>(form->field(QStringLiteral("SelDate")));
        ASSERT_TRUE(picker && picker->isVisible());
        picker->setFocus(Qt::MouseFocusReason);
        picker->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(picker, QStringLiteral("203"));
        canvas->clear();
        QTest::keyClick(picker, Qt::Key_P, Qt::AltModifier);
        QApplication::processEvents();
        // The box shows a whole date again, and it is the date printed.
        const QString shown = picker->text();
        EXPECT_EQ(QDate::fromString(shown, QStringLiteral("yyyy-MM-dd")), picker->date()) << shown.toStdString();
        const QString year = picker->date().toString(QStringLiteral("yyyy"));
        const QString paper = printed().remove(u'|');
        EXPECT_TRUE(paper.contains(year) || paper.contains(dateNumberToCapital(year).value_or(year)))
            << paper.toStdString();

        // Again half typed, Alt+S stores the date the box shows.
        picker->setFocus(Qt::MouseFocusReason);
        picker->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(picker, QStringLiteral("203"));
        QTest::keyClick(picker, Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QDate::fromString(picker->text(), QStringLiteral("yyyy-MM-dd")), picker->date());
        if (!c.dateColumn)
            continue;
        ASSERT_GT(form->FCheckID, 0) << prompts->texts().join(u'|').toStdString();
        const QString stored = storedRow(form).value(QString::fromUtf8(c.dateColumn)).toString();
        EXPECT_EQ(stored.left(10), picker->date().toString(Qt::ISODate)) << stored.toStdString();
    }
}

// The draft's due date typed as "+30" and not yet left: the keys convert it first, as leaving the box does.
TEST_F(BillKeysTest, TheDraftsKeysTakeTheDueDateAsLeavingTheBoxConvertsIt)
{
    struct Key {
        Qt::Key key;
        bool saves;
    };
    for (const Key& k : {Key{Qt::Key_P, false}, Key{Qt::Key_S, true}}) {
        TBillForm* form = open("m_new_diva");
        ASSERT_TRUE(form) << prompts->texts().join(u'|').toStdString();
        QWidget* due = form->field(QStringLiteral("zdTimeOutDate"));
        ASSERT_TRUE(due && due->isVisible());
        QWidget* editor = typeInto(due, QStringLiteral("+30"));
        canvas->clear();
        QTest::keyClick(editor, k.key, Qt::AltModifier);
        QApplication::processEvents();
        const QString shown = form->fieldText(QStringLiteral("zdTimeOutDate"));
        EXPECT_NE(shown, QStringLiteral("+30"));
        EXPECT_FALSE(shown.isEmpty());
        if (k.saves) {
            ASSERT_GT(form->FCheckID, 0) << prompts->texts().join(u'|').toStdString();
            EXPECT_EQ(storedRow(form).value(QStringLiteral("汇票到期日")).toString(), shown);
        } else {
            EXPECT_FALSE(printed().contains(QStringLiteral("+30"))) << printed().toStdString();
            EXPECT_TRUE(printed().contains(shown) || printed().remove(u'|').contains(shown)) << printed().toStdString();
        }
    }
}

// The form's other keys and the main window's commands take the amount the box shows too.
TEST_F(BillKeysTest, TheOtherKeysAndTheMenusCommandsTakeTheAmountInMidEdit)
{
    // 新建 keeps the amount for the next bill: the one the box shows.
    TBillForm* form = open("m_new_dhd");
    ASSERT_TRUE(form);
    QWidget* words = form->field(QStringLiteral("zdJEDX"));
    QWidget* editor = typeInto(words, QStringLiteral("250"));
    QTest::keyClick(editor, Qt::Key_N, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("250.00"));
    EXPECT_FALSE(form->inputJEXX->isVisible());
    // Closing every bill from the menu asks to save, and Yes stores the amount the box shows.
    editor = typeInto(words, QStringLiteral("480"));
    prompts->buttons.enqueue(QMessageBox::Yes);
    QAction* closeAll = main->findChild<QAction*>(QStringLiteral("m_CloseALL"));
    ASSERT_TRUE(closeAll);
    closeAll->trigger();
    QApplication::processEvents();
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select [金额] from DataDHDTable order by [流水号] desc limit 1")));
    ASSERT_TRUE(q.next()) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("480.00"));
}

} // namespace
