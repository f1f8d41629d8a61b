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
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

class SystemCommandsTest : public RunFolderTest {
protected:
    void TearDown() override
    {
        prompts->onModal = nullptr;
        if (main)
            main->close();
        main.reset();
        RunFolderTest::TearDown();
    }
    void sql(const QString& text)
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, text)) << text.toStdString();
    }
    Tfm_Main& startProgram()
    {
        main.reset(startMainWindow());
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        return *main;
    }
    // The class names of the modal forms shown, in order.
    QStringList modals;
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
    EXPECT_FALSE(currencies);
}

TEST_F(SystemCommandsTest, TheShippedLoginGatesTheStart)
{
    AppCore::instance().setConfigByname("进入系统需验证", "yes");
    recordModals();
    startProgram();
    EXPECT_EQ(modals, QStringList{"TfrmUserLogin"});
    EXPECT_TRUE(main->terminateRequested()) << "cancelled";
    main.reset();

    AppCore::reset();
    modals.clear();
    recordModals([](QDialog* d) {
        auto* login = qobject_cast<TfrmUserLogin*>(d);
        d->show();
        login->cbUserName->setEditText("管理员");
        QTest::mouseClick(login->btLogin, Qt::LeftButton);
        return d->result();
    });
    startProgram();
    EXPECT_FALSE(main->terminateRequested());
    EXPECT_EQ(AppCore::instance().CurrentRoleName, "管理员");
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
    m.action("mNeedLogin")->trigger();
    EXPECT_TRUE(prompts->saw("只有管理员才能进行此操作！"));
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "yes");
    AppCore::instance().CurrentRoleName = "管理员";
    m.action("mNeedLogin")->trigger();
    EXPECT_EQ(AppCore::instance().configValue("进入系统需验证"), "no");
    EXPECT_FALSE(m.action("mNeedLogin")->isChecked());
}

TEST_F(SystemCommandsTest, ADatabaseWithoutTheCommonFlagOpensTheUpgradeAtStart)
{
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
    EXPECT_TRUE(modals.contains("TfrmUp2NewVersion")) << modals.join(',').toStdString();
    EXPECT_TRUE(prompts->saw("恭喜，升级成功啦！")) << prompts->texts().join('\n').toStdString();
    EXPECT_TRUE(prompts->saw("请尝试重新启动软件！"));
    EXPECT_TRUE(Db::columnExists(AppCore::instance().database(), "CKTypeTable", "IsCommon"));
}

} // namespace
