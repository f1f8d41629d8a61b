/*
 * Starts the main window against a run folder and checks which modal forms its commands and its
 * start open, and what they leave in the settings, the tables and the program state. The login and
 * the upgrade come up while startProgram is still running, so their tests put settings, rows and
 * the modal hook in place before calling it. The hook plays the user: it may work the form's
 * widgets, and it returns the code the form is answered with. One test goes through the real modal
 * loops instead, driven by ModalDriver.
 */
#include "support/ModalDriver.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "sysdata/CurrencyForm.h"
#include "sysdata/DMConfig.h"
#include "sysdata/Up2NewVersion.h"
#include "sysdata/UserLogin.h"
#include "sysdata/UserManage.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class SystemCommandsTest : public RunFolderTest {
protected:
    void TearDown() override
    {
        // The hook goes first: it may hold references to locals of the test body, which are gone
        // by now, and closing the window could still open a modal form.
        prompts->onModal = nullptr;
        if (main)
            main->close();
        main.reset();
        RunFolderTest::TearDown();
    }
    void sql(const QString& text)
    {
        // An ASSERT in a helper leaves only the helper, so after a failed statement the test is
        // marked failed but runs on.
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, text)) << text.toStdString();
    }
    Tfm_Main& startProgram()
    {
        // startMainWindow runs before reset drops the old window, so a test that starts twice has
        // to reset main itself to keep the two from overlapping.
        main.reset(startMainWindow());
        // The unique_ptr owns the window. If closing deleted it as well, the close in TearDown
        // would leave reset with a dangling pointer.
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        return *main;
    }
    // The class names of the modal forms shown, in order.
    QStringList modals;
    // Each call replaces the hook before it. Without a callback the form is not shown, just noted
    // and answered as cancelled.
    void recordModals(std::function<int(QDialog*)> then = nullptr)
    {
        prompts->onModal = [this, then](QDialog* d) {
            modals << QString::fromLatin1(d->metaObject()->className());
            return then ? then(d) : int(QDialog::Rejected);
        };
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(SystemCommandsTest, MenuCommandsOpenTheirForms)
{
    Tfm_Main& m = startProgram();
    // Set after the start and before BaseSet runs, because the dictionary form is expected to open
    // on this template.
    AppCore::instance().currentTemplateId = 3;
    int dictTemplate = -1;
    QList<QDialog*> lists;
    QString program;
    recordModals([&](QDialog* d) {
        if (auto* f = qobject_cast<Tfm_DMConfig*>(d)) {
            d->show();
            dictTemplate = f->currentTemplateId();
        }
        if (qobject_cast<TfrmUserManage*>(d))
            lists << d;
        if (auto* f = qobject_cast<TfrmUp2NewVersion*>(d))
            program = f->cbAppFile->currentText();
        return int(QDialog::Rejected);
    });
    // N23 is run twice to show that the form opens again after it was cancelled; six commands must
    // leave six names, in this order.
    for (const char* command : {"BaseSet", "N21", "MenuSsSet", "N23", "N23", "N9281"})
        m.runCommand(QString::fromLatin1(command));
    EXPECT_EQ(modals, (QStringList{"Tfm_DMConfig", "TfrmCom", "TfrmSsSet", "TfrmUserManage", "TfrmUserManage",
                                   "TfrmUp2NewVersion"}));
    EXPECT_EQ(dictTemplate, 3);
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    // The currency editor is kept until the main window closes.
    QPointer<TfrmCom> currencies = TfrmCom::instance();
    ASSERT_TRUE(currencies);
    m.close();
    // A QPointer turns null only when its object is destroyed, so this tells a deleted editor from
    // a hidden one.
    EXPECT_FALSE(currencies);
}

TEST_F(SystemCommandsTest, TheShippedLoginGatesTheStart)
{
    AppCore::instance().setConfigByname("进入系统需验证", "yes");
    recordModals();
    startProgram();
    EXPECT_EQ(modals, QStringList{"TfrmUserLogin"});
    EXPECT_TRUE(main->terminateRequested()) << "cancelled";
    // The first window is gone before AppCore is reset, so the second start does not share it with
    // an older window.
    main.reset();

    AppCore::reset();
    modals.clear();
    recordModals([](QDialog* d) {
        auto* login = qobject_cast<TfrmUserLogin*>(d);
        // No modal loop runs under the hook, so the hook shows the form itself. The result stays
        // 0, which is Rejected, unless the click makes the form accept.
        d->show();
        login->cbUserName->setEditText("管理员");
        QTest::mouseClick(login->btLogin, Qt::LeftButton);
        return d->result();
    });
    startProgram();
    EXPECT_FALSE(main->terminateRequested());
    EXPECT_EQ(AppCore::instance().CurrentRoleName, "管理员");
}

TEST_F(SystemCommandsTest, TheLoginThroughTheRealDialogs)
{
    // The shipped administrator with the digest an older release stored for 密码.
    sql("update UserTable set Passwd = 'd2f0a637706a4ff67f6a21ed070aa25c' where UserName = '管理员'");
    AppCore::instance().setConfigByname("进入系统需验证", "yes");
    // An ended program of an earlier test in this process leaves Qt's quit flag set, which would end every
    // modal loop at once; a turn of the application's loop clears it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ModalDriver::useRealDialogs();
    ModalDriver driver;
    QString said, caption;
    // The three steps follow one exchange: a wrong password, the message about it, then the right
    // password. The last step leaves the user name alone and relies on the form still holding it.
    driver
        .on<TfrmUserLogin>([](TfrmUserLogin* d) {
            d->cbUserName->setEditText("管理员");
            d->edtPasswd->setText("不对");
            QTest::mouseClick(d->btLogin, Qt::LeftButton);
        })
        .on<QMessageBox>([&](QMessageBox* box) {
            said = box->text();
            caption = box->windowTitle();
            box->accept();
        })
        .on<TfrmUserLogin>([](TfrmUserLogin* d) {
            // The blanks around the password are deliberate: the login is expected to succeed with
            // them.
            d->edtPasswd->setText(" 密码 ");
            QTest::keyClick(d->edtPasswd, Qt::Key_Return);
        });
    // Has to come before startProgram, which does not return until the login's modal loop has
    // ended.
    driver.start();
    startProgram();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(said, "用户名或密码输入错误~");
    EXPECT_EQ(caption, "棠鹭票据打印") << "a box without its own caption carries the program's title";
    EXPECT_FALSE(main->terminateRequested());
    EXPECT_EQ(AppCore::instance().CurrentRoleName, "管理员");
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec("select Passwd from UserTable where UserName = '管理员'") && q.next());
    // The row held a bare hex digest before, so the successful login has replaced it with an
    // Argon2id string.
    EXPECT_TRUE(q.value(0).toString().startsWith("$argon2id$"));
}

TEST_F(SystemCommandsTest, TheLoginOptionNeedsAnAdministratorToGoOff)
{
    AppCore::instance().setConfigByname("进入系统需验证", "yes");
    recordModals([](QDialog* d) {
        auto* login = qobject_cast<TfrmUserLogin*>(d);
        d->show();
        login->cbUserName->setEditText("录入");
        QTest::mouseClick(login->btLogin, Qt::LeftButton);
        return d->result();
    });
    sql("insert into UserTable (UserName, Passwd, RoleName) values ('录入', '', '录单员')");
    Tfm_Main& m = startProgram();
    ASSERT_EQ(AppCore::instance().CurrentRoleName, "录单员");
    EXPECT_TRUE(m.action("mNeedLogin")->isChecked());
    // trigger() flips a checkable action before its handler runs, so a refusal has to put the tick
    // back.
    m.action("mNeedLogin")->trigger();
    EXPECT_TRUE(prompts->saw("只有管理员才能进行此操作！"));
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "yes");
    EXPECT_TRUE(m.action("mNeedLogin")->isChecked()) << "the refused switch leaves the tick as the setting is";
    // The role is changed directly, without a second login, so the same action is judged again
    // under the new role alone.
    AppCore::instance().CurrentRoleName = "管理员";
    m.action("mNeedLogin")->trigger();
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "no");
    EXPECT_FALSE(m.action("mNeedLogin")->isChecked());
}

TEST_F(SystemCommandsTest, ARefusedSwitchOnLeavesTheTickOff)
{
    AppCore::instance().setConfigByname("进入系统需验证", "no");
    // No administrator: the login may not be switched on.
    sql("update UserTable set RoleName = '录单员'");
    Tfm_Main& m = startProgram();
    ASSERT_FALSE(m.action("mNeedLogin")->isChecked());
    m.action("mNeedLogin")->trigger();
    // Exactly one prompt is expected whatever its wording; the texts are printed if the count
    // differs.
    EXPECT_EQ(prompts->records.size(), 1) << prompts->texts().join('\n').toStdString();
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "no");
    EXPECT_FALSE(m.action("mNeedLogin")->isChecked());
}

TEST_F(SystemCommandsTest, ADatabaseWithoutTheCommonFlagOpensTheUpgradeAtStart)
{
    // The missing column and the low version together make the database look old; both are set
    // before the start looks at it.
    sql("alter table CKTypeTable drop column IsCommon");
    sql("update configtable set cvalue = '0.9' where cname = 'version'");
    // The user runs the upgrade while the first bill form is still being built.
    recordModals([](QDialog* d) {
        if (auto* up = qobject_cast<TfrmUp2NewVersion*>(d)) {
            d->show();
            QTest::mouseClick(up->btStartUpdate, Qt::LeftButton);
        }
        return int(QDialog::Accepted);
    });
    startProgram();
    // Looks for the form among the names instead of comparing the whole list, as other modal forms
    // may be recorded too.
    EXPECT_TRUE(modals.contains("TfrmUp2NewVersion")) << modals.join(',').toStdString();
    EXPECT_TRUE(prompts->saw("恭喜，升级成功啦！")) << prompts->texts().join('\n').toStdString();
    EXPECT_TRUE(prompts->saw("请尝试重新启动软件！"));
    EXPECT_TRUE(Db::columnExists(AppCore::instance().database(), "CKTypeTable", "IsCommon"));
}

} // namespace
