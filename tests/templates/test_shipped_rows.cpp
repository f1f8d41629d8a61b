// The shipped reference rows: item dictionary, column aliases, currencies, dictionaries, regions, operator.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// Gives the tests two ways into the application's database: run for walking through rows and count
// for a single number. Most checks count the rows that break a rule and expect 0.
class ShippedRows : public RunFolderTest {
protected:
    // A failing statement is recorded with its text but the query is still returned, so a caller
    // that needs a row must check next() itself.
    QSqlQuery run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        EXPECT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
        return q;
    }
    // Answers -1 when no row comes back, so a broken statement can't pass for an expected count of
    // 0.
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = run(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(ShippedRows, MatchColumnHoldsTheDefaultsRowForRow)
{
    // Position matters: entry n is compared with the row at place n + 1. The repeated 加急费 (rows 26
    // and 27) and the tab that starts the aliases of 订单号 are part of the expected data, so don't
    // tidy them away.
    const char* const expected[][2] = {
        {"联系人", "联系人,收件人,收件人姓名,收货人,收件联系人,*姓名*,name,fullname"},
        {"单位全称", "会员ID,买家会员名,全称,单位全称,收件单位,收件公司,*公司*,企业名称"},
        {"电话", "收件电话,固定电话,联系方式,联系电话,*电话*"},
        {"手机", "收件手机,Mobile,移动电话,*手机*"},
        {"地址", "收件地址,*地址*,address"},
        {"省", "*省*,州,Province"},
        {"市", "市,县市,城市,二级区划,city"},
        {"镇区", "镇区,区县,三级区划,区镇"},
        {"邮政编码", "邮政编码,邮编,PostCode"},
        {"银行账号", "账号,银行账号,开户行账号,帐号"},
        {"银行行号", "银行行号,开户行行号,*行号"},
        {"银行地址", "银行地址,*行地址"},
        {"开户银行", "开户行,开户银行,银行名称,银行"},
        {"物品内容", "物品内容,内件说明,商品名称,宝贝名称,宝贝标题"},
        {"重量", "重量,计费重量,weight"},
        {"国家", "国家,country"},
        {"备注", "备注,买家留言,扩展信息"},
        {"目的站", "目的地,目的站,城市"},
        {"件数", "件数,数量"},
        {"费用", "费用,总费用,费用合计"},
        {"订单号", "\t订单编号,订单ID,订单号"},
        {"会员ID", "QQ,旺旺,会员ID,客户编号"},
        {"保价金额", "保价金额,声明价值,保险金额"},
        {"保价费", "保价费,保险费"},
        {"运费", "运费,运输费"},
        {"加急费", "加急费"},
        {"加急费", "加急费"},
        {"包装费", "包装费"},
        {"体积", "体积"},
        {"代收金额", "代收金额,代收金额小写,代收款"},
        {"手续费", "手续费,代收费"},
        {"金额大写1", "金额大写1,金额"},
        {"自定义3", "自定义3"},
        {"自定义4", "自定义4"},
        {"自定义5", "自定义5"},
        {"助记码", "助记码"},
        {"批打分组", "分组,批打分组,导入分组"},
    };
    // Id gives the order because ShowOrd is 0 in every expected row and can't sort them.
    QSqlQuery q = run("select MatchType, ItemName, SourceName, ShowOrd from MatchColumn order by Id");
    int n = 0;
    while (q.next()) {
        // Stops before a 38th row would read past the end of expected; the check after the loop
        // catches too few rows.
        ASSERT_LT(n, 37);
        EXPECT_EQ(q.value(0).toString(), "收件信息导入") << n + 1;
        EXPECT_EQ(q.value(1).toString().toUtf8(), QByteArray(expected[n][0])) << n + 1;
        EXPECT_EQ(q.value(2).toString().toUtf8(), QByteArray(expected[n][1])) << n + 1;
        EXPECT_EQ(q.value(3).toInt(), 0) << n + 1;
        ++n;
    }
    EXPECT_EQ(n, 37);
}

TEST_F(ShippedRows, NameDictLabelsAreUniquePerKind)
{
    // Only labels used more than once within a kind come back, so an empty result passes. The same
    // label under two kinds is allowed.
    QSqlQuery q = run("select CheckTypeName, CtlLabel, count(*) from NameDict group by CheckTypeName, CtlLabel "
                      "having count(*) > 1");
    while (q.next())
        ADD_FAILURE() << q.value(0).toString().toStdString() << " has the label "
                      << q.value(1).toString().toStdString() << " " << q.value(2).toInt() << " times";
    // The null test is needed on its own, since trim of null compared with '' gives null and the
    // row would not be counted.
    EXPECT_EQ(count("select count(*) from NameDict where CtlLabel is null or trim(CtlLabel)=''"), 0);
}

TEST_F(ShippedRows, NameDictRowsFollowTheItemRules)
{
    // The binary collation makes the comparison case-sensitive even if the column is declared
    // otherwise; without it a lower-case name could equal its upper-case form.
    EXPECT_EQ(count("select count(*) from NameDict where CtlName<>upper(CtlName) collate binary"), 0);
    EXPECT_EQ(count("select count(*) from NameDict where CtlType not in ('TEXT','CHECKBOX','SHAPE')"), 0);
    EXPECT_EQ(count("select count(*) from NameDict where CtlName like 'DEFCHECK%' and CtlType<>'CHECKBOX'"), 0);
    // Every kind offers the thirteen tick items.
    EXPECT_EQ(count("select count(*) from NameDict where CtlName like 'DEFCHECK%'"), 8 * 13);
    // Only the date picker and the shapes stay out of the print loop, which cannot read them.
    QSqlQuery q = run("select CheckTypeName, CtlName, CtlType from NameDict where PrintItem<>1");
    int unprinted = 0;
    while (q.next()) {
        ++unprinted;
        const QString name = q.value(1).toString();
        EXPECT_TRUE(name == "SELDATE" || q.value(2).toString() == "SHAPE") << name.toStdString();
    }
    // The date pickers of the eight kinds account for 8 rows, so a ninth shows that shapes are
    // among the unprinted items as well.
    EXPECT_GT(unprinted, 8);
    EXPECT_EQ(count("select count(*) from NameDict where CtlType='SHAPE' and PrintItem<>0"), 0);
    EXPECT_EQ(count("select count(distinct CheckTypeName) from NameDict where CtlName='SELDATE' and PrintItem=0"), 8);
}

TEST_F(ShippedRows, WaybillItemsKeepTheUpgradeNumbers)
{
    // Order numbers need not be unique: 体积 and 代收金额 both have 357. The list names only the items
    // whose numbers are fixed here, not the whole waybill.
    struct Case {
        const char* name;
        const char* label;
        int order;
    } cases[] = {
        {"ZDTIJI", "体积", 357},      {"ZDDAISJE", "代收金额", 357}, {"ZDSHOUXUFEE", "手续费", 358},
        {"ZDBJJE", "保价金额", 359},  {"ZDBJFEE", "保价费", 360},    {"ZDYUNFEE", "运费", 361},
        {"ZDJFKHBM", "寄方编码", 29}, {"ZDJIAJIFEE", "加急费", 362}, {"ZDBAOZFEE", "包装费", 363},
        {"ZDSONGHFEE", "送货费", 364}, {"ZDQITAFEE", "其他费", 365},  {"ZDJEDX1", "金额大写1", 366},
        {"ZDDEF3", "自定义3", 470},   {"ZDDEF4", "自定义4", 471},    {"ZDDEF5", "自定义5", 472},
    };
    for (const Case& c : cases) {
        QSqlQuery q = run("select CtlLabel, ShowOrd, PrintItem, CtlType from NameDict where CheckTypeName='快递单' "
                          "and CtlName=?",
                          {QString::fromUtf8(c.name)});
        // ASSERT rather than EXPECT, because the value checks below need a row to read.
        ASSERT_TRUE(q.next()) << c.name;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(q.value(1).toInt(), c.order) << c.name;
        EXPECT_EQ(q.value(2).toInt(), 1) << c.name;
        EXPECT_EQ(q.value(3).toString(), "TEXT") << c.name;
    }
    // Thirteen ticks, 0 to 12, take consecutive places: DEFCHECK0 is labelled 勾选0 at 409 and
    // DEFCHECK12 is 勾选12 at 421, which stays below the 470 of 自定义3.
    for (int n = 0; n <= 12; ++n) {
        QSqlQuery q = run("select CtlLabel, ShowOrd, CtlType from NameDict where CheckTypeName='快递单' and CtlName=?",
                          {QString("DEFCHECK%1").arg(n)});
        ASSERT_TRUE(q.next()) << n;
        EXPECT_EQ(q.value(0).toString(), QString("勾选%1").arg(n));
        EXPECT_EQ(q.value(1).toInt(), 409 + n);
        EXPECT_EQ(q.value(2).toString(), "CHECKBOX");
    }
}

TEST_F(ShippedRows, CurrenciesStartWithTheYuanAndHaveDistinctCodes)
{
    // Sorted descending, so the yuan comes first by holding the highest 顺序, not the lowest.
    QSqlQuery q = run("select 币种, 缩写 from coins order by 顺序 desc");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "人民币");
    EXPECT_EQ(q.value(1).toString(), "￥");
    // Both sets start with the yuan already read, then each row is checked before it is added. A
    // duplicate is therefore reported at its second appearance, and one that repeats the yuan is
    // caught too.
    QSet<QString> names, codes;
    names << q.value(0).toString();
    codes << q.value(1).toString();
    while (q.next()) {
        EXPECT_FALSE(names.contains(q.value(0).toString()));
        EXPECT_FALSE(codes.contains(q.value(1).toString()));
        names << q.value(0).toString();
        codes << q.value(1).toString();
    }
    for (const char* name : {"美元", "欧元", "日元", "港币", "英镑"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    // The currency editor takes names of at most 8 and codes of at most 3 GBK bytes.
    EXPECT_EQ(count("select count(*) from coins where length(缩写) > 3 or length(币种) > 4"), 0);
}

TEST_F(ShippedRows, RegionsCoverEveryProvinceLevelDivision)
{
    // 34 is the number of provincial-level divisions: 23 provinces, 5 autonomous regions, 4
    // municipalities and 2 special administrative regions.
    EXPECT_EQ(count("select count(distinct 一级代码) from DMTable2 where 类型='省市'"), 34);
    // One or more of each sort of division, each with at least six rows, so that a division
    // present in name only fails.
    for (const char* p : {"北京市", "广东省", "内蒙古自治区", "新疆维吾尔自治区", "香港特别行政区", "澳门特别行政区",
                          "台湾省"})
        EXPECT_GT(count("select count(*) from DMTable2 where 类型='省市' and 一级代码=?", {QString::fromUtf8(p)}), 5)
            << p;
    EXPECT_EQ(count("select count(*) from DMTable2 where 类型='省市' and 一级代码='广东省' and 二级代码='深圳市'"), 1);
    // The inner select yields one row per repeated pair and the outer one counts them. Grouping by
    // 类型 as well lets the same pair stand under two types.
    EXPECT_EQ(count("select count(*) from (select 一级代码, 二级代码 from DMTable2 group by 类型, 一级代码, 二级代码 "
                    "having count(*) > 1)"),
              0);
    // A useful replacement pair has a non-empty first text that differs from the second; at least
    // four such pairs must be shipped.
    EXPECT_GT(count("select count(*) from DMTable2 where 类型='其他字符' and 一级代码<>'' and 一级代码<>二级代码"), 3);
    // A replacement pair must never name a province, or its text would join that province's city list.
    EXPECT_EQ(count("select count(*) from DMTable2 a where 类型='其他字符' and exists (select 1 from DMTable2 b "
                    "where b.类型='省市' and b.一级代码=a.一级代码)"),
              0);
}

TEST_F(ShippedRows, DictionariesAndReminderRows)
{
    QSqlQuery q = run("select DMValue from DMTable where CheckTypeID=0 and DMName='承兑是否提醒到期'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "否");
    // A second row would make the setting ambiguous, so the query has to end after the first.
    EXPECT_FALSE(q.next());
    q = run("select DMValue from DMTable where CheckTypeID=0 and DMName='承兑到期提醒天数'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "7");
    EXPECT_FALSE(q.next());
    // Only presence is asked for: each list needs at least one entry, and its contents may change
    // freely.
    for (const char* name : {"国家", "用途", "票据种类", "缴款人", "外汇账户", "发件人签名", "始发站", "物品内容", "备注",
                             "附注内容"})
        EXPECT_GT(count("select count(*) from DMTable where CheckTypeID=0 and DMName=?", {QString::fromUtf8(name)}), 0)
            << name;
    // Out of the box the acceptance drafts remember capitals and 元 as written, and the waybill prints its date
    // and its amount as typed; 大写带人民币 is the only other remembered option, off wherever the picture prints
    // 人民币 itself.
    EXPECT_EQ(count("select count(*) from DMTable where DMName like 'cfg%' and DMName<>'cfgJEDXRMBChecked' "
                    "and CheckTypeID not in (1, 2, 10)"),
              0);
    // The total of 3 catches an extra or a lost option, which the check of the single value below
    // would miss.
    EXPECT_EQ(count("select count(*) from DMTable where CheckTypeID=10 and DMName like 'cfg%'"), 3);
    EXPECT_EQ(count("select count(*) from DMTable where CheckTypeID=10 and DMName='cfgWantPrintRQ' and DMValue='1'"), 1);
    // Templates without this option pass; where the row exists it has to be '0'.
    EXPECT_EQ(count("select count(*) from DMTable where DMName='cfgJEDXRMBChecked' and DMValue<>'0'"), 0);
    // The first check ties ids 1 and 2 to the acceptance drafts, so the option checks that follow
    // can go by id. A renumbered template fails there first.
    for (int id : {1, 2}) {
        EXPECT_EQ(count("select count(*) from CKTypeTable where CheckTypeID=? and TypeFirstName='承兑汇票'", {id}), 1);
        EXPECT_EQ(count("select count(*) from DMTable where CheckTypeID=? and DMName like 'cfg%'", {id}), 3);
        EXPECT_EQ(count("select count(*) from DMTable where CheckTypeID=? and DMName='cfgDateChinese' and DMValue='1'",
                        {id}),
                  1);
        EXPECT_EQ(count("select count(*) from DMTable where CheckTypeID=? and DMName='cfgJEDXYuan' and DMValue='0'", {id}),
                  1);
    }
}

TEST_F(ShippedRows, OneAdministratorWithAnEmptyPassword)
{
    QSqlQuery q = run("select UserName, Passwd, RoleName from UserTable");
    ASSERT_TRUE(q.next());
    // The name itself is left open; it only has to hold something other than blanks.
    EXPECT_FALSE(q.value(0).toString().trimmed().isEmpty());
    EXPECT_EQ(q.value(1).toString(), "");
    // A null also turns into "" through toString, so this is what tells a stored empty password
    // from a missing one.
    EXPECT_FALSE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), "管理员");
    EXPECT_FALSE(q.next());
}

TEST_F(ShippedRows, PackageBaseCarriesTheVersionRow)
{
    {
        // The inner block destroys the query and the database handle before the connection is
        // closed below; Qt wants no handle in use when a connection is removed.
        QSqlDatabase pkg = Db::open("pkg", runPath + "Data/Template.a01", true);
        ASSERT_TRUE(pkg.isOpen());
        QSqlQuery q(pkg);
        ASSERT_TRUE(Db::exec(q, "select DMValue from _Config where DMName='version'"));
        ASSERT_TRUE(q.next());
        // The package must carry the same version text as the program under test, so raising the
        // program's version means rebuilding the package base as well.
        EXPECT_EQ(q.value(0).toString(), fileVersionText(2));
        EXPECT_FALSE(q.next());
        // The query object is used again: a new statement discards the old result, so next() has
        // to be called once more.
        ASSERT_TRUE(Db::exec(q, "select count(*) from _CKTypeTable"));
        ASSERT_TRUE(q.next());
        // The package base starts with no templates of its own.
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    Db::close("pkg");
}

} // namespace
