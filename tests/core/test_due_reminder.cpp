#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DBTable.h"
#include "core/DueReminder.h"
#include "core/LayoutCache.h"

#include <QSqlQuery>

namespace {

const QDate kToday(2026, 12, 14);

class DueReminderTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        sql("delete from DMTable where DMName in ('承兑是否提醒到期', '承兑到期提醒天数')");
        DueReminder::openDueView() = [this] { ++opened; };
    }
    void TearDown() override
    {
        DueReminder::openDueView() = nullptr;
        RunFolderTest::TearDown();
    }
    static void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, statement, values)) << statement.toStdString();
    }
    static QString dm(const QString& name)
    {
        QString v;
        LayoutCache().getDMValueByName(name, 0, v);
        return v;
    }
    static void setDm(const QString& name, const QString& value) { LayoutCache().setCheckConfigByName(0, name, value); }
    static void draft(int daysFromToday, const QString& status, bool withTime = false)
    {
        QString due = kToday.addDays(daysFromToday).toString("yyyy-MM-dd");
        if (withTime)
            due += " 00:00:00";
        sql("insert into DataDIVATable ([票据状态], [到期日期], [金额]) values (?, ?, '1.00')", {status, due});
    }
    int count(const QString& query)
    {
        QSqlQuery q(AppCore::instance().database());
        EXPECT_TRUE(q.exec(query));
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
    int opened = 0;
};

TEST_F(DueReminderTest, FirstUseWritesTheDefaultsAndAsksNothing)
{
    draft(1, "已用");
    const DueQuery q = DueReminder::TimeOutAlertSQLBuild(kToday);
    EXPECT_TRUE(q.sql.isEmpty());
    EXPECT_EQ(dm("承兑是否提醒到期"), "否");
    EXPECT_EQ(dm("承兑到期提醒天数"), "7");
    DueReminder::TimeOutAlert(kToday);
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(DueReminderTest, ABlankRowIsTheUsersAndIsNotReset)
{
    setDm("承兑是否提醒到期", "");
    setDm("承兑到期提醒天数", "");
    DueReminder::TimeOutAlertSQLBuild(kToday);
    EXPECT_EQ(dm("承兑是否提醒到期"), "");
    EXPECT_EQ(dm("承兑到期提醒天数"), "");
    // A missing switch with the user's own day count keeps the count.
    sql("delete from DMTable where DMName = '承兑是否提醒到期'");
    setDm("承兑到期提醒天数", "3");
    DueReminder::TimeOutAlertSQLBuild(kToday);
    EXPECT_EQ(dm("承兑是否提醒到期"), "否");
    EXPECT_EQ(dm("承兑到期提醒天数"), "3");
}

TEST_F(DueReminderTest, CountsUsedDraftsDueFromTodayToTheLastDay)
{
    setDm("承兑是否提醒到期", "是");
    setDm("承兑到期提醒天数", "");
    draft(0, "已用");
    draft(7, "已用", true);
    draft(-1, "已用");
    draft(8, "已用");
    draft(3, "作废");
    draft(3, "未用");
    const DueQuery q = DueReminder::TimeOutAlertSQLBuild(kToday);
    EXPECT_EQ(q.days, 7);
    EXPECT_EQ(count(q.sql), 2);
}

TEST_F(DueReminderTest, AsksWithTheCountAndOpensTheDueView)
{
    setDm("承兑是否提醒到期", "yes");
    setDm("承兑到期提醒天数", "3");
    draft(1, "已用");
    draft(3, "已用");
    prompts->buttons.enqueue(QMessageBox::Yes);
    DueReminder::TimeOutAlert(kToday);
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].text, "系统有 2 张承兑汇票即将于3天内到期，是否现在查看？");
    EXPECT_EQ(prompts->records[0].caption, "到期提醒");
    EXPECT_EQ(opened, 1);
    prompts->buttons.enqueue(QMessageBox::No);
    DueReminder::TimeOutAlert(kToday);
    EXPECT_EQ(opened, 1);
}

TEST_F(DueReminderTest, SwitchValues)
{
    draft(1, "已用");
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"是", true}, {"yes", true}, {"Yes", false}, {"否", false}, {"0", false}};
    for (const auto& c : cases) {
        setDm("承兑是否提醒到期", c.value);
        EXPECT_EQ(!DueReminder::TimeOutAlertSQLBuild(kToday).sql.isEmpty(), c.on) << c.value;
    }
}

TEST_F(DueReminderTest, ADayCountThatIsNoNumberIsReported)
{
    setDm("承兑是否提醒到期", "是");
    setDm("承兑到期提醒天数", "七天");
    draft(1, "已用");
    const DueQuery q = DueReminder::TimeOutAlertSQLBuild(kToday);
    EXPECT_TRUE(q.sql.isEmpty());
    EXPECT_FALSE(q.error.isEmpty());
    DueReminder::TimeOutAlert(kToday);
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_TRUE(prompts->records[0].text.contains("七天"));
    EXPECT_EQ(opened, 0);
}

TEST_F(DueReminderTest, AMissingDueColumnIsAddedOnce)
{
    setDm("承兑是否提醒到期", "是");
    sql("drop index DataDIVATable_Due");
    sql("alter table DataDIVATable drop column [到期日期]");
    DueReminder::TimeOutAlert(kToday);
    EXPECT_TRUE(prompts->saw("数据结构[到期日期]已经升级，请重启软件~"));
    EXPECT_TRUE(TDBTable::columnExists("DataDIVATable", "到期日期", AppCore::instance().database()));
}

TEST_F(DueReminderTest, AFailedQueryIsReportedAndNoUpgradeClaimed)
{
    setDm("承兑是否提醒到期", "是");
    // The history table cannot be read: the column cannot be added either.
    sql("alter table DataDIVATable rename to DataDIVAOld");
    DueReminder::TimeOutAlert(kToday);
    EXPECT_FALSE(prompts->saw("已经升级"));
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_TRUE(prompts->records[0].text.startsWith("到期提醒查询失败：")) << prompts->records[0].text.toStdString();
    EXPECT_EQ(prompts->records[0].caption, "到期提醒");
    EXPECT_EQ(opened, 0);
}

} // namespace
