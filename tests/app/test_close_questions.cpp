// A close question never loses work by Esc: every bill kind's "是否保存该…？" and the one at quit offer
// 是 / 否 / 取消, and Esc or the question's own close keeps the bill open with everything typed in it.
#include "support/ModalDriver.h"
#include "support/MainWindowFixture.h"

#include "bankbills/BillForm.h"
#include "core/AppCore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

struct Kind {
    const char* command;
    const char* box; // a box the closing question looks at
    const char* table;
};

const Kind kKinds[] = {
    {"m_new_diva", "zdInComp", "DataDIVATable"}, {"m_new_kdd", "zdSKRLXR", "DataKDDTable"},
    {"m_new_zp", "zdInComp", "DataZPTable"},     {"m_new_jzd", "zdInComp", "DataJZDTable"},
    {"m_new_dhd", "zdInComp", "DataDHDTable"},   {"m_new_JKD", "zdInComp", "DataJKDTable"},
    {"m_new_JWH", "InnerComp", "DataJWHTable"},  {"m_new_Def", "zdInComp", "DataDefTable"},
};

// How the user leaves the question without answering it.
enum class Leave { Escape, CloseButton };

class CloseQuestionTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ModalDriver::useRealDialogs();
    }
    TBillForm* open(const char* command)
    {
        // A closed bill's window goes later; the next kind opens once it has.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->runCommand(QString::fromLatin1(command));
        QApplication::processEvents();
        const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList();
        return subs.isEmpty() ? nullptr : qobject_cast<TBillForm*>(subs.last()->widget());
    }
    // Types into the box as the user does, past any hint it shows.
    static void type(TBillForm* form, const QString& name, const QString& text)
    {
        QWidget* box = form->field(name);
        if (auto* c = qobject_cast<QComboBox*>(box))
            c->lineEdit()->selectAll();
        else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->selectAll();
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    static int rows(const char* table)
    {
        QSqlQuery q(AppCore::instance().database());
        q.exec(u"select count(*) from "_s + QString::fromLatin1(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Answers the next question by leaving it; the buttons it offered and its Escape button are kept.
    void leaveNextQuestion(ModalDriver& driver, Leave how)
    {
        driver.on<QMessageBox>([this, how](QMessageBox* box) {
            asked << box->text();
            offered = box->standardButtons();
            escape = box->escapeButton() == box->button(QMessageBox::Cancel);
            if (how == Leave::Escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
    }

    // 否 lets the bill go unsaved.
    void closeUnsaved(TBillForm* form)
    {
        ModalDriver no;
        no.on<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
        no.start();
        form->btClose->click();
        QApplication::processEvents();
        EXPECT_TRUE(no.done());
    }

    QStringList asked;
    QMessageBox::StandardButtons offered;
    bool escape = false;
};

TEST_F(CloseQuestionTest, EscOrClosingTheQuestionKeepsEveryBillKindOpenWithItsText)
{
    for (const Kind& kind : kKinds) {
        for (const Leave how : {Leave::Escape, Leave::CloseButton}) {
            SCOPED_TRACE(std::string(kind.command) + (how == Leave::Escape ? " Esc" : " close"));
            TBillForm* form = open(kind.command);
            ASSERT_TRUE(form);
            const QString name = QString::fromLatin1(kind.box);
            type(form, name, u"Acme Trading"_s);
            ASSERT_EQ(form->fieldText(name), u"Acme Trading"_s);
            asked.clear();
            ModalDriver driver;
            leaveNextQuestion(driver, how);
            driver.start();
            form->btClose->click();
            QApplication::processEvents();
            EXPECT_TRUE(driver.done());
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].startsWith(u"是否保存该"_s)) << asked[0].toStdString();
            EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_TRUE(escape) << "取消 is the Escape button";
            // The bill stays, as it was, and nothing was saved.
            ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
            EXPECT_EQ(main->mdiArea()->subWindowList().first()->widget(), form);
            EXPECT_EQ(form->fieldText(name), u"Acme Trading"_s);
            EXPECT_EQ(rows(kind.table), 0);
            closeUnsaved(form);
            EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
            EXPECT_EQ(rows(kind.table), 0);
        }
    }
}

TEST_F(CloseQuestionTest, EscOnTheBillsQuestionAtQuitKeepsTheProgramAndTheBill)
{
    for (const Kind& kind : {kKinds[0], kKinds[1]}) {
        SCOPED_TRACE(kind.command);
        TBillForm* form = open(kind.command);
        ASSERT_TRUE(form);
        const QString name = QString::fromLatin1(kind.box);
        type(form, name, u"Acme Trading"_s);
        asked.clear();
        ModalDriver driver;
        // 真的要退出…吗？ Yes; then the bill's question is left by Esc.
        driver.on<QMessageBox>([this](QMessageBox* box) {
            asked << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        leaveNextQuestion(driver, Leave::Escape);
        driver.start();
        main->action(u"ExitSystem"_s)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(driver.done());
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[1].startsWith(u"是否保存该"_s));
        EXPECT_FALSE(main->terminateRequested());
        EXPECT_TRUE(main->isVisible());
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(form->fieldText(name), u"Acme Trading"_s);
        EXPECT_EQ(rows(kind.table), 0);
        closeUnsaved(form);
        ASSERT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    }
}

} // namespace
