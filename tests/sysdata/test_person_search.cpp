#include "PartyFixture.h"

#include "sysdata/PersonBook.h"
#include "sysdata/PersonSearch.h"

#include <QSqlError>

namespace {

class PersonSearchTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        addParty({"甲公司", "我方单位", "张三", "111", "客户A", "广东省", "科技路1号", "", ""});
        addParty({"乙公司", "往来单位", "李四", "222", "", "湖南省", "广东省深圳市南山区", "", ""});
        addParty({"丙公司", "我方单位", "王五", "333", "默认出票人", "", "", "88886666", ""});
        addParty({"丁商行", "往来单位", "赵六", "6222000011112222", "客户A", "", "", "", ""});
    }
    QStringList names(const PersonQuery& q)
    {
        QSqlQuery run(db());
        EXPECT_TRUE(Db::exec(run, q.sql, q.values)) << q.sql.toStdString() << run.lastError().text().toStdString();
        QStringList out;
        while (run.next())
            out << run.value("全称").toString();
        return out;
    }
};

struct SearchCase {
    const char* what;
    PersonFilter filter;
    QStringList expected;
};

TEST_F(PersonSearchTest, FiltersFindTheirParties)
{
    auto f = [](const char* key, const char* kind, const char* group) {
        PersonFilter p;
        p.key = QString::fromUtf8(key);
        p.kind = QString::fromUtf8(kind);
        p.group = QString::fromUtf8(group);
        return p;
    };
    auto adv = [](const char* column, const char* mode, const char* key, const char* kind = "") {
        PersonFilter p;
        p.advanced = true;
        p.advColumn = QString::fromUtf8(column);
        p.advMode = QString::fromUtf8(mode);
        p.advKey = QString::fromUtf8(key);
        p.kind = QString::fromUtf8(kind);
        p.group = PersonSearch::kAllGroups;
        return p;
    };
    const SearchCase cases[] = {
        {"kind only", f("", "我方单位", "全部分组"), {"甲公司", "丙公司"}},
        {"a key drops the kind", f("李四", "我方单位", "全部分组"), {"乙公司"}},
        {"key in the account", f(" 6222 ", "", ""), {"丁商行"}},
        {"key in the phone", f("8888", "", ""), {"丙公司"}},
        {"key in province or address", f("广东省", "", ""), {"乙公司", "甲公司"}},
        {"group", f("", "", "客户A"), {"甲公司", "丁商行"}},
        {"group with kind", f("", "往来单位", "客户A"), {"丁商行"}},
        {"default drawer group", f("", "", "默认出票人"), {"丙公司"}},
        {"key with group", f("公司", "", "客户A"), {"甲公司"}},
        {"advanced contains", adv("联系人", "包含", " 王 "), {"丙公司"}},
        {"advanced equals", adv("联系人", "等于", "王"), {}},
        {"advanced equals whole", adv("开户行账号", "等于", "222"), {"乙公司"}},
        {"advanced keeps the kind given", adv("全称", "包含", "公司", "我方单位"), {"甲公司", "丙公司"}},
        {"a like pattern is a value", adv("全称", "包含", "' or 1=1 --"), {}},
    };
    for (const SearchCase& c : cases) {
        const std::optional<PersonQuery> q = PersonSearch::build(db(), c.filter);
        ASSERT_TRUE(q) << c.what;
        EXPECT_EQ(names(*q), c.expected) << c.what;
    }
}

TEST_F(PersonSearchTest, SortAndSearchColumnsMustBeTableColumns)
{
    PersonFilter p;
    p.kind = "往来单位";
    p.sortColumn = "全称 asc; drop table CKPersonalInfoTable; --";
    p.sortDirection = "asc; delete from CKPersonalInfoTable";
    std::optional<PersonQuery> q = PersonSearch::build(db(), p);
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->sql.contains("drop")) << q->sql.toStdString();
    EXPECT_FALSE(q->sql.contains("delete")) << q->sql.toStdString();
    EXPECT_EQ(names(*q), QStringList({"乙公司", "丁商行"})) << "an unknown column sorts by name, descending";
    EXPECT_EQ(count(), 4);

    p.sortColumn = "开户行账号";
    p.sortDirection = "ASC";
    EXPECT_EQ(names(*PersonSearch::build(db(), p)), QStringList({"乙公司", "丁商行"}));
    p.sortDirection = "DESC";
    EXPECT_EQ(names(*PersonSearch::build(db(), p)), QStringList({"丁商行", "乙公司"}));

    PersonFilter a;
    a.advanced = true;
    a.advColumn = "[全称] like '%' or 1=1 or [全称]";
    a.advKey = "x";
    EXPECT_FALSE(PersonSearch::build(db(), a)) << "an advanced column that is no column is refused";
}

TEST_F(PersonSearchTest, SortingNamesFollowsPinyin)
{
    EXPECT_EQ(names(PersonSearch::selectAll(db(), "全称", "DESC")),
              QStringList({"乙公司", "甲公司", "丁商行", "丙公司"}));
    EXPECT_EQ(names(PersonSearch::selectAll(db(), "全称", "ASC")),
              QStringList({"丙公司", "丁商行", "甲公司", "乙公司"}));
    exec("update CKPersonalInfoTable set [排序] = 5 where [全称] = '丙公司'");
    EXPECT_EQ(names(PersonSearch::selectAll(db(), "", "")).first(), "丙公司") << "blank: by 排序, then name";
    EXPECT_EQ(PersonSearch::orderBy(db(), "id", "asc", "全称"), " order by [ID] ASC");
}

TEST(PersonSearchRules, NothingToFilterOnListsAll)
{
    PersonFilter p;
    EXPECT_TRUE(PersonSearch::isUnfiltered(p));
    p.group = "全部分组";
    p.key = "  ";
    EXPECT_TRUE(PersonSearch::isUnfiltered(p));
    for (auto change : std::initializer_list<void (*)(PersonFilter&)>{
             [](PersonFilter& f) { f.key = "甲"; }, [](PersonFilter& f) { f.kind = "我方单位"; },
             [](PersonFilter& f) { f.group = "客户A"; }, [](PersonFilter& f) { f.advKey = "x"; }}) {
        PersonFilter q = p;
        change(q);
        EXPECT_FALSE(PersonSearch::isUnfiltered(q));
    }
    EXPECT_EQ(PersonSearch::advancedColumns({"ID", "全称", "排序", "自定义3"}), QStringList({"全称", "自定义3"}));
}

TEST(PersonBookRules, TownGoesBeforeTheAddress)
{
    const struct {
        const char* town;
        const char* address;
        const char* townAfter;
        const char* addressAfter;
    } cases[] = {
        {"城东区", "科技路1号", "城东区", "城东区科技路1号"},
        {"城东区", "广东省城东区科技路1号", "城东区", "广东省城东区科技路1号"},
        {"请直接输入", "科技路1号", "", "科技路1号"},
        {"", "科技路1号", "", "科技路1号"},
        {"城东区", "", "城东区", "城东区"},
        {" 请直接输入", "路", " 请直接输入", " 请直接输入路"},
    };
    for (const auto& c : cases) {
        QString town = QString::fromUtf8(c.town), address = QString::fromUtf8(c.address);
        PersonBook::townBeforeAddress(town, address);
        EXPECT_EQ(town, QString::fromUtf8(c.townAfter)) << c.town << " / " << c.address;
        EXPECT_EQ(address, QString::fromUtf8(c.addressAfter)) << c.town << " / " << c.address;
    }
}

class PersonBookTest : public PartyTest {};

TEST_F(PersonBookTest, TheDefaultDrawerIsOneRow)
{
    const int old = addParty({"丙公司", "我方单位", "", "", "默认出票人", "", "", "", ""});
    const int payee = addParty({"乙公司", "往来单位", "", "", "客户A", "", "", "", ""});
    PersonBook::setDefaultDrawer(db(), payee);
    EXPECT_EQ(count("[分组] = '默认出票人'"), 1);
    EXPECT_EQ(column(payee, "分组"), "默认出票人");
    EXPECT_EQ(column(payee, "单位类型"), "我方单位");
    EXPECT_EQ(column(old, "分组"), "");
}

TEST_F(PersonBookTest, AFailedChangeKeepsThePreviousDefaultDrawer)
{
    const int old = addParty({"丙公司", "我方单位", "", "", "默认出票人", "", "", "", ""});
    const int other = addParty({"乙公司", "往来单位", "", "", "", "", "", "", ""});
    exec("create trigger refuse before update of [单位类型] on CKPersonalInfoTable "
         "begin select raise(abort, '不许修改'); end");
    EXPECT_THROW(PersonBook::setDefaultDrawer(db(), other), DbError);
    EXPECT_EQ(column(old, "分组"), "默认出票人");
    exec("drop trigger refuse");
    // A party deleted meanwhile is no default drawer either.
    EXPECT_THROW(PersonBook::setDefaultDrawer(db(), 9999), DbError);
    EXPECT_EQ(column(old, "分组"), "默认出票人");
    EXPECT_TRUE(db().transaction()) << "no transaction was left open";
    db().rollback();
}

TEST_F(PersonBookTest, DeletingAllKeepsOtherKinds)
{
    addParty({"甲公司", "我方单位", "", "", "", "", "", "", ""});
    addParty({"乙公司", "往来单位", "", "", "", "", "", "", ""});
    addParty({"丁商行", "往来单位", "", "", "", "", "", "", ""});
    EXPECT_EQ(PersonBook::deleteParties(db(), " 往来单位 "), 2);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(PersonBook::deleteParties(db(), ""), 1);
    EXPECT_EQ(count(), 0);
}

} // namespace
