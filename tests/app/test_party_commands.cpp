#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "waybills/Import.h"
#include "widgets/DbGrid.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>

#include <memory>

#include <QFile>
#include <QGroupBox>

namespace {

class PartyCommandsTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, "delete from CKPersonalInfoTable"));
        add("甲公司", "我方单位", "默认出票人");
        yi = add("乙公司", "往来单位", "");
        add("丁商行", "往来单位", "客户A");
        main = std::make_unique<Tfm_Main>();
        prompts->onModal = [this](QDialog* d) {
            if (auto* list = qobject_cast<Tfm_PersonManage*>(d)) {
                ++listShown;
                lastTab = list->TabControl1->tabText(0);
                lastNames.clear();
                const int c = list->DBGrid1->fieldIndex("全称");
                for (int r = 0; list->DBGrid1->isOpen() && r < list->DBGrid1->dataSet()->rowCount(); ++r)
                    lastNames << list->DBGrid1->dataSet()->record(r).value(c).toString();
            }
            return onForm ? onForm(d) : int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        main.reset();
        RunFolderTest::TearDown();
    }
    int add(const QString& name, const QString& kind, const QString& group)
    {
        QSqlQuery q(AppCore::instance().database());
        EXPECT_TRUE(Db::exec(q, "insert into CKPersonalInfoTable ([全称], [单位类型], [分组]) values (?, ?, ?)",
                             {name, kind, group}));
        return q.lastInsertId().toInt();
    }
    QMdiSubWindow* openBillForm()
    {
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(new QWidget);
        sub->show();
        return sub;
    }

    std::unique_ptr<Tfm_Main> main;
    int yi = 0;
    std::function<int(QDialog*)> onForm;
    int listShown = 0;
    QString lastTab;
    QStringList lastNames;
};

TEST_F(PartyCommandsTest, TheMenuAndToolbarOpenTheAddressBook)
{
    const struct {
        const char* command;
        const char* tab;
        QStringList names;
    } cases[] = {
        {"tbSelfComp", "【我方单位】", {"甲公司"}},
        {"tbCustomerComp", "【往来单位】", {"乙公司", "丁商行"}},
        {"PersonalInfoManage", nullptr, {"乙公司", "甲公司", "丁商行"}},
    };
    for (const auto& c : cases) {
        QAction* item = main->action(QString::fromLatin1(c.command));
        ASSERT_TRUE(item) << c.command;
        const int before = listShown;
        item->trigger();
        EXPECT_EQ(listShown, before + 1) << c.command;
        if (c.tab)
            EXPECT_EQ(lastTab, QString::fromUtf8(c.tab));
        EXPECT_EQ(lastNames, c.names) << c.command;
    }
    QPointer<Tfm_PersonManage> list = Tfm_PersonManage::instance();
    EXPECT_TRUE(list) << "the list lives on for the next opening";
    main.reset();
    EXPECT_FALSE(list) << "and goes with the main window";
}

TEST_F(PartyCommandsTest, TheAddressBooksImportButtonImportsAndTheListShowsTheNewRow)
{
    QFile csv(path("contacts.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("\xEF\xBB\xBF单位全称,联系人,地址\r\n丙公司,钱七,解放路\r\n");
    csv.close();
    prompts->files.enqueue(csv.fileName());
    bool imported = false;
    onForm = [&](QDialog* d) {
        if (auto* book = qobject_cast<Tfm_PersonManage*>(d)) {
            EXPECT_TRUE(book->btImprt->isEnabled());
            QTest::mouseClick(book->btImprt, Qt::LeftButton);
            lastNames.clear();
            const int c = book->DBGrid1->fieldIndex("全称");
            for (int r = 0; r < book->DBGrid1->dataSet()->rowCount(); ++r)
                lastNames << book->DBGrid1->dataSet()->record(r).value(c).toString();
        } else if (auto* form = qobject_cast<TfrmImport*>(d)) {
            EXPECT_FALSE(form->gbScene->isEnabled());
            EXPECT_EQ(form->target(), ContactImport::Target::AddressBook);
            QTest::mouseClick(form->btBrowse, Qt::LeftButton);
            QTest::mouseClick(form->btStart, Qt::LeftButton);
            imported = true;
        }
        return int(QDialog::Accepted);
    };
    main->action("PersonalInfoManage")->trigger();
    EXPECT_TRUE(imported);
    EXPECT_TRUE(lastNames.contains("丙公司")) << lastNames.join(',').toStdString();
}

TEST_F(PartyCommandsTest, ABillFormPicksAPartyWhileItIsOpen)
{
    openBillForm();
    onForm = [](QDialog* d) {
        auto* f = static_cast<Tfm_PersonManage*>(d);
        EXPECT_FALSE(f->btSetDefault->isEnabled());
        f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(1, 1));
        f->DBGrid1DblClick();
        return f->result();
    };
    std::unique_ptr<TPerson> p = main->fetchOnePerson("往来单位", "收款人");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->FullName(), "丁商行");
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1) << "the waiting bill form stays open";
    EXPECT_FALSE(Tfm_PersonManage::instance());
}

TEST_F(PartyCommandsTest, ANewDefaultDrawerClosesTheBillForms)
{
    openBillForm();
    openBillForm();
    onForm = [](QDialog* d) {
        auto* f = static_cast<Tfm_PersonManage*>(d);
        f->show();
        const int c = f->DBGrid1->fieldIndex("全称");
        for (int r = 0; r < f->DBGrid1->dataSet()->rowCount(); ++r) {
            if (f->DBGrid1->dataSet()->record(r).value(c).toString() == "乙公司")
                f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(r, 1));
        }
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
        return f->result();
    };
    main->action("PersonalInfoManage")->trigger();
    EXPECT_TRUE(prompts->saw("默认出票人已经修改，请重新填开票据！"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    ASSERT_TRUE(AppCore::instance().defaultDrawer);
    EXPECT_EQ(AppCore::instance().defaultDrawer->ID(), yi);
}

TEST_F(PartyCommandsTest, TheEditorsTipFollowsTheOverseasCommand)
{
    bool tip = true;
    onForm = [&tip](QDialog* d) {
        tip = static_cast<Tfrm_PersonInfo*>(d)->lbTips->isVisibleTo(d);
        return int(QDialog::Rejected);
    };
    TPerson typed;
    typed.setFullName("新单位");
    main->editPersonInfo(&typed);
    EXPECT_FALSE(tip) << "the shipped menu hides the overseas command";
    main->action("m_new_JWH")->setVisible(true);
    main->editPersonInfo(&typed);
    EXPECT_TRUE(tip);
    main->action("m_new_JWH")->setEnabled(false);
    main->editPersonInfo(&typed);
    EXPECT_FALSE(tip);
}

TEST_F(PartyCommandsTest, TheListLoadersReachTheAddressBook)
{
    EXPECT_EQ(main->loadCompanyList("往来单位"), QStringList({"丁商行", "乙公司"}));
    EXPECT_EQ(main->loadPersonTableGroupList(), QStringList({"客户A"}));
    EXPECT_TRUE(main->loadPersonTableProvinceList().isEmpty());
    EXPECT_TRUE(main->loadAccountsByCompany(" ").isEmpty());
    EXPECT_TRUE(main->loadBankNamesByAccount("").isEmpty());
}

} // namespace
