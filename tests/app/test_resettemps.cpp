#include "support/RunFolderFixture.h"

#include "core/TemplateFixtures.h"
#include "app/MainMDI.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class ResetTempsTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        main = std::make_unique<Tfm_Main>();
        prompts->records.clear();
        clearTemplates();
        addDictItem("Custom", "zdABC", "A");
        addTemplate({1, "custom", "a", "启用", "0", "否", "Custom1.jpg"});
        addTemplate({2, "Gone", "b", "启用", "0", "否", "gone2.jpg"});
        addItem(1, "ZDABC");
        addItem(1, "zdUnknown");
        for (const char* f : {"custom1.JPG", "gone2.jpg", "Sys_boot.jpg", "orphan.jpg"})
            writeFile(path("Image/") + f);
    }
    void TearDown() override
    {
        main.reset();
        RunFolderTest::TearDown();
    }
    void checkCleaned()
    {
        EXPECT_EQ(count("CKTypeTable", "IniFile <> ''"), 0);
        EXPECT_EQ(count("CKTypeTable"), 1);
        EXPECT_EQ(count("ckControl"), 1);
        EXPECT_TRUE(QFileInfo::exists(path("Image/custom1.JPG")));
        EXPECT_TRUE(QFileInfo::exists(path("Image/Sys_boot.jpg")));
        EXPECT_FALSE(QFileInfo::exists(path("Image/gone2.jpg")));
        EXPECT_FALSE(QFileInfo::exists(path("Image/orphan.jpg")));
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(ResetTempsTest, TheToolsCommandClearsTheCaches)
{
    ASSERT_TRUE(main->action("mResetTemps"));
    EXPECT_EQ(main->action("mResetTemps")->text(), "  清除软件缓存文件");
    main->action("mResetTemps")->trigger();
    checkCleaned();
    EXPECT_EQ(prompts->texts(), QStringList({"缓存清除成功！"}));
}

TEST_F(ResetTempsTest, OpenBillFormsAreClosed)
{
    main->mdiArea()->addSubWindow(new QWidget)->show();
    main->mdiArea()->addSubWindow(new QWidget)->show();
    main->action("mResetTemps")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    checkCleaned();
    EXPECT_EQ(prompts->texts(), QStringList({"缓存清除需要关闭开单界面重新打开！"}));
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(ResetTempsTest, AFailureIsShownAndNotReportedAsSuccess)
{
    main->mdiArea()->addSubWindow(new QWidget)->show();
    sql("alter table DMTable rename to DMTableOld");
    main->mResetTempsClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith("清除软件缓存失败！")) << prompts->texts()[0].toStdString();
    EXPECT_GT(prompts->texts()[0].size(), QString("清除软件缓存失败！").size()) << "with the error text";
    EXPECT_EQ(count("CKTypeTable"), 2) << "the table clean-up changed nothing";
    EXPECT_FALSE(QFileInfo::exists(path("Image/orphan.jpg"))) << "the picture clean-up still ran";
    EXPECT_TRUE(QFileInfo::exists(path("Image/gone2.jpg"))) << "its template is still there";
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ResetTempsTest, TheMainWindowForwardsTheLayoutServices)
{
    sql("update CKTypeTable set IniFile = ''");
    const std::unique_ptr<IniFile> ini = main->OpenCheckInif(1);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->readString("view", "ConfigItems"), "zdABC,");
    auto form = std::make_unique<QWidget>();
    auto* box = new QLineEdit(form.get());
    box->setObjectName("zdabc");
    main->setFormControlsPosition("Custom", form.get(), ini.get());
    EXPECT_EQ(box->geometry(), QRect(10, 20, 100, 20));
    box->setText("值");
    QString value;
    main->getControlValue(form.get(), "ZDABC", value);
    EXPECT_EQ(value, "值");
    EXPECT_TRUE(main->setCheckConfigByName(1, "cfgX", "1"));
    main->getDMValueByName("CFGX", 1, value);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(main->loadDMListByName("cfgX", "1,0"), QStringList({"1"}));
}

} // namespace
