#include "SystemFixture.h"
#include "support/FileFacts.h"
#include "support/OldDatabase.h"
#include "support/ResourceWatch.h"

#include "core/Functions.h"
#include "core/SchemaUpgrade.h"
#include "sysdata/SystemForms.h"
#include "sysdata/Up2NewVersion.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QLabel>
#include <QPushButton>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using FileFacts::sqlite3Says;

namespace {

class SchemaUpgradeTest : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        QString error;
        ASSERT_TRUE(OldDatabase::make(runPath, &error)) << error.toStdString();
        // Older item names and types, and the templates the rules pick.
        exec("update NameDict set CtlName = lower(CtlName), CtlType = 'LABEL' where CheckTypeName = '快递单' and "
             "CtlName = 'EDTAMOUNT'");
        exec("update NameDict set CtlType = 'shape' where CheckTypeName = '快递单' and CtlName = 'SHPHKR'");
        exec("update NameDict set CtlType = '' where CheckTypeName = '快递单' and CtlName = 'EDTWEIGHT'");
        exec("update NameDict set CtlType = null where CheckTypeName = '快递单' and CtlName = 'SELDATE'");
        const char* templates[][4] = {
            {"101", "快递单（顺丰速运（标准））", "启用", "0"},
            {"102", "快递单（顺丰速运次日）", "停用隐藏", "0"},
            {"103", "快递单（顺丰速运特快）", "停用隐藏", "默认"},
            {"104", "快递单（韵达快运）", "启用", "0"},
            {"105", "无括号的模板", "启用", "0"},
        };
        for (const auto& t : templates)
            exec("insert into CKTypeTable (CheckTypeID, TypeName, Visiable, IsDefault) values (?, ?, ?, ?)",
                 {QString::fromUtf8(t[0]).toInt(), QString::fromUtf8(t[1]), QString::fromUtf8(t[2]),
                  QString::fromUtf8(t[3])});
        exec("insert into DataKDDTable ([寄件单位], [快递单号]) values ('老单位', 'SF001')");
        m_shapes = count("NameDict", "CtlType = 'SHAPE' or CtlType = 'shape'");
    }
    // The upgrade form as the hidden command opens it; clicks "3、开始升级" at the given left position.
    void runForm(int left = 100)
    {
        prompts->onModal = [left](QDialog* d) {
            auto* form = qobject_cast<TfrmUp2NewVersion*>(d);
            EXPECT_NE(form, nullptr);
            d->show();
            d->move(left, 100);
            QTest::mouseClick(form->btStartUpdate, Qt::LeftButton);
            return int(QDialog::Accepted);
        };
        SystemForms::openUpgrade(QCoreApplication::applicationFilePath());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts->onModal = nullptr;
    }
    bool hasColumn(const QString& table, const QString& column, const QString& file = QString())
    {
        if (file.isEmpty())
            return Db::columnExists(db(), table, column);
        QSqlDatabase pkg = Db::open("probe", path(file));
        const bool found = Db::columnExists(pkg, table, column);
        pkg = QSqlDatabase();
        Db::close("probe");
        return found;
    }
    QString packageVersion()
    {
        QSqlDatabase pkg = Db::open("probe", path("Data/Template.a01"));
        QString v = "<none>";
        {
            QSqlQuery q(pkg);
            if (q.exec("select DMValue from _Config where DMName = 'version'") && q.next())
                v = q.value(0).toString();
        }
        pkg = QSqlDatabase();
        Db::close("probe");
        return v;
    }
    int m_shapes = 0;
    QString type(const QString& name) { return scalar("select CtlType from NameDict where CheckTypeName = '快递单' and CtlName = ?", {name}).toString(); }
};

TEST_F(SchemaUpgradeTest, AnOldDatabaseIsUpgradedInPlace)
{
    runForm();
    EXPECT_EQ(prompts->texts().last(), "恭喜，升级成功啦！") << prompts->texts().join('\n').toStdString();
    for (const auto& t : OldDatabase::mainColumns())
        for (const QString& c : t.columns)
            EXPECT_TRUE(hasColumn(QString::fromUtf8(t.table), c)) << t.table << "." << c.toStdString();
    for (const auto& t : OldDatabase::packageColumns())
        for (const QString& c : t.columns)
            EXPECT_TRUE(hasColumn(QString::fromUtf8(t.table), c, "Data/Template.a01")) << t.table << "." << c.toStdString();
    // Old rows are kept; added text columns compare as the shipped ones do.
    EXPECT_EQ(scalar("select [寄件单位] from DataKDDTable where [快递单号] = 'SF001'").toString(), "老单位");
    exec("update DataKDDTable set [体积] = 'ABC' where [快递单号] = 'SF001'");
    EXPECT_EQ(count("DataKDDTable", "[体积] = 'abc'"), 1);

    // The 28 items, their types fixed without losing the others.
    for (const QString& item : OldDatabase::newerItems())
        EXPECT_EQ(count("NameDict", "CheckTypeName = '快递单' and CtlName = ?", {item}), 1) << item.toStdString();
    EXPECT_EQ(scalar("select ShowOrd || CtlLabel from NameDict where CheckTypeName = '快递单' and CtlName = 'DEFCHECK12'").toString(), "421勾选12");
    EXPECT_EQ(scalar("select ShowOrd || CtlLabel from NameDict where CheckTypeName = '快递单' and CtlName = 'ZDDEF5'").toString(), "472自定义5");
    EXPECT_EQ(type("DEFCHECK3"), "CHECKBOX");
    EXPECT_EQ(type("ZDTIJI"), "TEXT");
    EXPECT_EQ(type("EDTAMOUNT"), "LABEL");
    EXPECT_EQ(scalar("select CtlName from NameDict where CtlName = 'EDTAMOUNT' collate binary").toString(), "EDTAMOUNT");
    EXPECT_EQ(type("SHPHKR"), "SHAPE");
    EXPECT_EQ(type("EDTWEIGHT"), "TEXT");
    EXPECT_EQ(type("SELDATE"), "TEXT");
    EXPECT_EQ(count("NameDict", "CtlType = 'SHAPE' collate binary"), m_shapes);

    // Common templates and kinds.
    auto common = [&](int id) { return scalar("select IsCommon from CKTypeTable where CheckTypeID = ?", {id}).toString(); };
    EXPECT_EQ(common(101), "是");
    EXPECT_NE(common(102), "是") << "disabled";
    EXPECT_EQ(common(103), "是") << "disabled but the default";
    EXPECT_EQ(common(104), "是");
    EXPECT_EQ(scalar("select TypeFirstName from CKTypeTable where CheckTypeID = 104").toString(), "快递单");
    EXPECT_EQ(scalar("select ifnull(TypeFirstName, '') from CKTypeTable where CheckTypeID = 105").toString(), "");

    // The version rows; _Config lives only in the package database.
    EXPECT_EQ(AppCore::instance().configValue("version"), fileVersionText(2));
    EXPECT_EQ(packageVersion(), fileVersionText(2));
    EXPECT_FALSE(Db::tableExists(db(), "_Config"));
}

TEST_F(SchemaUpgradeTest, ASecondRunStopsUnlessTheWindowIsFarLeft)
{
    runForm();
    const int items = count("NameDict");
    prompts->records.clear();
    runForm();
    EXPECT_EQ(prompts->texts(), QStringList{"当前软件已经是V9.28，无需再升级！"});
    prompts->records.clear();
    runForm(-300);
    EXPECT_EQ(prompts->texts(), QStringList{"恭喜，升级成功啦！"}) << "nothing added twice, nothing failed";
    EXPECT_EQ(count("NameDict"), items);

    // With every column there, the progress moves only for the items, the fixes, the templates and the updates.
    SchemaUpgrade up;
    QStringList steps;
    up.onProgress = [&](int, int, const QString& step) { steps << step; };
    ASSERT_EQ(up.run(fileVersionText(2), false), SchemaUpgrade::Outcome::Upgraded);
    EXPECT_EQ(steps.filter("升级表存储结构").size(), 0);
    EXPECT_EQ(steps.filter("升级单据模型...").size(), 28);
    EXPECT_EQ(steps.filter("升级模板数据..").size(), count("CKTypeTable"));
    EXPECT_EQ(steps.filter("CKTypeTable升级数据").size(), 6);
}

TEST_F(SchemaUpgradeTest, ProgressAndOperations)
{
    SchemaUpgrade up;
    QStringList messages;
    QList<int> positions;
    QStringList steps;
    up.onMessage = [&](const QString& m) { messages << m; };
    up.onProgress = [&](int p, int max, const QString& s) {
        EXPECT_EQ(max, 150);
        positions << p;
        steps << s;
    };
    EXPECT_FALSE(up.aAddColumn("DataKDDTable", "寄件单位", "text", "", db()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("修改表结构(寄件单位)错误,Error=")) << messages[0].toStdString();
    EXPECT_EQ(steps.last(), "升级表存储结构...DataKDDTable");
    EXPECT_TRUE(up.aAddColumn("DataKDDTable", "体积", "Text", "", db()));
    EXPECT_TRUE(up.aIFExistsColumn("DataKDDTable", "体积", db()));
    EXPECT_EQ(positions, (QList<int>{1, 2}));

    EXPECT_FALSE(up.aUpdateColumnValue("CKTypeTable", "IsCommon", "是", "date", ""));
    EXPECT_EQ(messages.last(), "类型错误，不支持的类型-date");
    EXPECT_TRUE(up.aUpdateColumnValue("CKTypeTable", "XMove", "12", "number", " CheckTypeID = ? ", {104}));
    EXPECT_EQ(scalar("select XMove from CKTypeTable where CheckTypeID = 104").toInt(), 12);
    EXPECT_EQ(positions.last(), 7);
    EXPECT_EQ(steps.last(), "CKTypeTable升级数据");
}

TEST_F(SchemaUpgradeTest, AliasResetLeavesTheDefaultsByteForByte)
{
    auto rows = [&] {
        return column("select Id || '|' || MatchType || '|' || ItemName || '|' || hex(SourceName) || '|' || ShowOrd "
                      "from MatchColumn order by Id");
    };
    exec("drop table MatchColumn");
    SchemaUpgrade up;
    ASSERT_TRUE(up.CreateMatchColumnTableIFNotExists());
    const QStringList first = rows();
    ASSERT_EQ(first.size(), 37);
    exec("insert into MatchColumn (MatchType, ItemName, SourceName) values ('收件信息导入', '联系人', '改过')");
    exec("update MatchColumn set SourceName = 'x' where Id = 3");
    ASSERT_TRUE(up.CreateMatchColumnTableIFNotExists());
    EXPECT_EQ(rows(), first);
    EXPECT_EQ(scalar("select SourceName from MatchColumn where Id = 21").toString(), "\t订单编号,订单ID,订单号");
    EXPECT_EQ(count("MatchColumn", "ItemName = '加急费'"), 2);
    // The table is the shipped one: aliases compare without regard to letter case.
    EXPECT_EQ(count("MatchColumn", "SourceName = 'PostCode' or SourceName like '%postcode%'"), 1);
    EXPECT_EQ(count("MatchColumn", "ItemName = '手机' and SourceName = '收件手机,MOBILE,移动电话,*手机*'"), 1);
}

TEST_F(SchemaUpgradeTest, EnvironmentTestOfTheProgramFolder)
{
    TfrmUp2NewVersion form;
    form.setProgramFile(QCoreApplication::applicationFilePath());
    form.btStartUpdate->setEnabled(false);
    form.btEnvTestClick();
    EXPECT_TRUE(form.btStartUpdate->isEnabled());
    EXPECT_EQ(prompts->texts().last(), "环境OK，可以升级~") << "our program stands for the run folder";
    form.setProgramFile(path("nothere.exe"));
    form.btEnvTestClick();
    EXPECT_EQ(prompts->texts().last(), "主程序文件无效~");
    QFile(path("Image/old.exe")).open(QIODevice::WriteOnly);
    form.setProgramFile(path("Image/old.exe"));
    form.btEnvTestClick();
    EXPECT_EQ(prompts->texts().last(), "主程序数据文件无效，请重新选择符合完整的主程序文件~");
    form.setProgramFile("");
    form.btEnvTestClick();
    EXPECT_EQ(prompts->texts().last(), "请选择棠鹭快递打印软件的主运行程序(例如:D:/棠鹭打印/棠鹭V927.exe)~");
}

// Another program writing: it holds the write lock on a connection of its own until it is let go (so a
// slow machine cannot see the lock end early), then lets go.
class OtherWriter {
public:
    explicit OtherWriter(const QString& file)
    {
        m_thread = std::thread([this, name = QFile::encodeName(file)] {
            sqlite3* db = nullptr;
            sqlite3_open(name.constData(), &db);
            m_locked = sqlite3_exec(db, "begin immediate; update configtable set cvalue = cvalue", nullptr, nullptr,
                                    nullptr)
                       == SQLITE_OK;
            m_ready = true;
            while (!m_released)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        while (!m_ready)
            std::this_thread::yield();
    }
    ~OtherWriter()
    {
        release();
        m_thread.join();
    }
    bool locked() const { return m_locked; }
    void release() { m_released = true; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_locked{false}, m_released{false};
};

TEST_F(SchemaUpgradeTest, AddedColumnsHaveTheShippedDefaultsAndTheRowsThereGetThem)
{
    const int items = count("ckControl");
    ASSERT_GT(items, 300);
    runForm();
    ASSERT_EQ(prompts->texts().last(), "恭喜，升级成功啦！") << prompts->texts().join('\n').toStdString();
    // Every item of every template shows and prints, as on a fresh database.
    EXPECT_EQ(count("ckControl", "NeedShow = 1 and NeedPrint = 1"), items);
    EXPECT_EQ(sqlite3Says(path("Data/EPData.ini"), "select count(*) from ckControl where NeedShow = 1 and NeedPrint = 1"),
              QString::number(items));
    // Templates the upgrade does not make common are not common.
    EXPECT_EQ(scalar("select IsCommon from CKTypeTable where CheckTypeID = 105").toString(), "否");
    EXPECT_EQ(count("CKTypeTable", "IsCommon is null"), 0);
    // The types the upgrade gives, with the shipped default and collation.
    struct Declared {
        const char* file;
        const char* table;
        const char* column;
        const char* type;
        const char* dflt;
    } declared[] = {
        {"Data/EPData.ini", "ckControl", "NeedShow", "long", "1"},
        {"Data/EPData.ini", "ckControl", "NeedPrint", "long", "1"},
        {"Data/EPData.ini", "CKTypeTable", "IsCommon", "varchar(10)", "'否'"},
        {"Data/EPData.ini", "CKTypeTable", "TypeFirstName", "varchar(50)", ""},
        {"Data/EPData.ini", "DataKDDTable", "代收金额", "varchar(30)", ""},
        {"Data/Template.a01", "_ckControl", "NeedShow", "long", "1"},
        {"Data/Template.a01", "_ckControl", "NeedPrint", "long", "1"},
    };
    for (const Declared& d : declared) {
        const QString row = sqlite3Says(path(d.file), QStringLiteral("select type || '|' || ifnull(dflt_value, '') from "
                                                                     "pragma_table_info('%1') where name = '%2'")
                                                          .arg(d.table, QString::fromUtf8(d.column)));
        EXPECT_EQ(row, QString::fromUtf8(d.type) + "|" + QString::fromUtf8(d.dflt)) << d.table << "." << d.column;
    }
    EXPECT_EQ(count("CKTypeTable", "TypeFirstName = '快递单' and CheckTypeID = 104"), 1);
    EXPECT_EQ(count("CKTypeTable", "TypeFirstName = '快递单' collate binary and CheckTypeID = 104"), 1);
    EXPECT_EQ(count("CKTypeTable", "TypeFirstName = 'X' and CheckTypeID = 104"), 0);
    exec("update CKTypeTable set TypeFirstName = 'Abc' where CheckTypeID = 105");
    EXPECT_EQ(count("CKTypeTable", "TypeFirstName = 'aBC'"), 1) << "compares without regard to letter case";
}

TEST_F(SchemaUpgradeTest, ALockAnotherProgramHoldsForASecondIsWaitedFor)
{
    // The other program lets go once the upgrade is seen waiting; the wait itself has no end a slow machine
    // could reach first.
    const int limit = Db::busyLimit();
    Db::setBusyLimit(int(ResourceWatch::kHangGuardMs));
    OtherWriter other(path("Data/EPData.ini"));
    ASSERT_TRUE(other.locked());
    int waits = 0;
    Db::setBusyNotice([&] {
        ++waits;
        other.release();
    });
    SchemaUpgrade up;
    QStringList messages;
    up.onMessage = [&](const QString& m) { messages << m; };
    const SchemaUpgrade::Outcome outcome = up.run(fileVersionText(2), true);
    Db::setBusyNotice({});
    Db::setBusyLimit(limit);
    EXPECT_GE(waits, 1) << "the upgrade waited for the lock";
    EXPECT_EQ(outcome, SchemaUpgrade::Outcome::Upgraded) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(up.failures(), 0);
    for (const auto& t : OldDatabase::mainColumns())
        for (const QString& c : t.columns)
            EXPECT_TRUE(hasColumn(QString::fromUtf8(t.table), c)) << t.table << "." << c.toStdString();
    EXPECT_EQ(AppCore::instance().configValue("version"), fileVersionText(2));
}

TEST_F(SchemaUpgradeTest, ALockLongerThanTheWaitEndsTheRunAndTheNextRunCompletes)
{
    const int limit = Db::busyLimit();
    Db::setBusyLimit(300);
    {
        OtherWriter other(path("Data/EPData.ini"));
        ASSERT_TRUE(other.locked());
        runForm();
    }
    Db::setBusyLimit(limit);
    ASSERT_FALSE(prompts->texts().isEmpty());
    EXPECT_TRUE(prompts->texts().last().startsWith("升级失败，意外错误:")) << prompts->texts().join('\n').toStdString();
    EXPECT_FALSE(prompts->saw("恭喜，升级成功啦！"));
    EXPECT_EQ(AppCore::instance().configValue("version"), "0.9");
    prompts->records.clear();
    runForm();
    EXPECT_EQ(prompts->texts(), QStringList{"恭喜，升级成功啦！"});
    EXPECT_TRUE(hasColumn("ckControl", "NeedShow"));
    EXPECT_TRUE(hasColumn("CKTypeTable", "TypeFirstName"));
}

TEST_F(SchemaUpgradeTest, AFailedOperationIsCountedAndTheRerunCompletes)
{
    // Something refuses one of the new waybill items.
    exec("create temp trigger refuse_item before insert on NameDict when new.CtlName = 'ZDTIJI' "
         "begin select raise(abort, 'refused by a trigger'); end");
    runForm();
    const QStringList first = prompts->texts();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last(), "升级未完成：有 1 项操作失败，请关闭其他使用数据库的程序后再次升级。") << first.join('\n').toStdString();
    EXPECT_EQ(first.filter("升级模型数据失败(快递单,ZDTIJI):").size(), 1);
    EXPECT_FALSE(prompts->saw("恭喜，升级成功啦！"));
    EXPECT_EQ(AppCore::instance().configValue("version"), "0.9") << "the version row waits for a complete run";
    EXPECT_EQ(count("NameDict", "CtlName = 'ZDTIJI'"), 0);
    EXPECT_EQ(count("NameDict", "CtlName = 'ZDDAISJE'"), 1);

    exec("drop trigger temp.refuse_item");
    prompts->records.clear();
    runForm();
    EXPECT_EQ(prompts->texts(), QStringList{"恭喜，升级成功啦！"});
    EXPECT_EQ(count("NameDict", "CtlName = 'ZDTIJI'"), 1);
    EXPECT_EQ(AppCore::instance().configValue("version"), fileVersionText(2));
}

TEST_F(SchemaUpgradeTest, TheKindColumnAndItsFillGoInTogether)
{
    // The fill fails: the column is not left behind without kinds.
    exec("create temp trigger refuse_kind before update on CKTypeTable begin select raise(abort, 'no kinds'); end");
    QString addError, fillError;
    EXPECT_FALSE(SchemaUpgrade::ensureTypeFirstName(db(), &addError, &fillError));
    EXPECT_TRUE(addError.isEmpty()) << addError.toStdString();
    EXPECT_TRUE(fillError.contains("no kinds")) << fillError.toStdString();
    EXPECT_FALSE(hasColumn("CKTypeTable", "TypeFirstName"));
    exec("drop trigger temp.refuse_kind");

    // An upgrade cut off between the two left the column with no kinds; the next run fills them.
    exec("alter table CKTypeTable add column TypeFirstName varchar(50)");
    ASSERT_EQ(count("CKTypeTable", "TypeFirstName is not null"), 0);
    runForm();
    EXPECT_EQ(prompts->texts().last(), "恭喜，升级成功啦！") << prompts->texts().join('\n').toStdString();
    EXPECT_GT(count("CKTypeTable", "TypeFirstName = '承兑汇票'"), 0);
    // Only the template whose name has no brackets stays without a kind.
    EXPECT_EQ(column("select CheckTypeID from CKTypeTable where ifnull(TypeFirstName, '') = ''"), QStringList{"105"});
    EXPECT_EQ(scalar("select TypeFirstName from CKTypeTable where CheckTypeID = 101").toString(), "快递单");
}

TEST(SchemaUpgradeVersion, OnlyAStoredVersionBelowTheProgramsIsOlder)
{
    const struct {
        const char* stored;
        bool older;
    } cases[] = {
        {"0.9", true}, {"0.9.5", true}, {" 0.9 ", true}, {"1.0", false}, {"1", false},
        {"1.0.0", false}, {"1.1", false}, {"9.28", false}, {"", false}, {"V9.28", false}, {"0.9x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchemaUpgrade::isOlderVersion(QString::fromUtf8(c.stored), "1.0"), c.older) << c.stored;
}

} // namespace
