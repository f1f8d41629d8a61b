#include "support/RunFolderFixture.h"

#include "TemplateFixtures.h"
#include "core/DBTable.h"
#include "core/Errors.h"
#include "core/Lookups.h"

namespace {

const QString kDiva = QStringLiteral("承兑汇票");
const QString kJzd = QStringLiteral("进账单");

class LookupsTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        clearTemplates();
    }
    void TearDown() override
    {
        Lookups::runSchemaUpgrade = nullptr;
        Lookups::openDictManager = nullptr;
        RunFolderTest::TearDown();
    }
    Lookups look;
};

TEST_F(LookupsTest, CommonListPutsTheDefaultFirst)
{
    addTemplate({1, kDiva, "A", "启用", "0", "是"});
    addTemplate({2, kDiva, "B", "启用", "默认", "是"});
    addTemplate({3, kDiva, "C", "停用隐藏", "0", "是"}); // hidden
    addTemplate({4, kDiva, "D", "启用", "0", "否"});     // not common
    addTemplate({5, kJzd, "E", "启用", "0", "是"});      // other kind
    EXPECT_EQ(look.loadCommonTypeLastNameList(kDiva), QStringList({"B", "A"}));
    EXPECT_TRUE(look.loadCommonTypeLastNameList(QString()).isEmpty());
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(LookupsTest, CommonListOfAnOldDatabaseStartsTheUpgrade)
{
    addTemplate({1, kDiva, "A", "启用", "0", "是"});
    sql("alter table CKTypeTable drop column IsCommon");
    int upgrades = 0;
    Lookups::runSchemaUpgrade = [&] { ++upgrades; };
    EXPECT_TRUE(look.loadCommonTypeLastNameList(kDiva).isEmpty());
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(prompts->texts(), QStringList({"请尝试重新启动软件！"}));
}

TEST_F(LookupsTest, DefaultTemplateOfAKind)
{
    addTemplate({9, kDiva, "后", "启用"});
    addTemplate({4, kDiva, "前", "启用"});
    addTemplate({2, kDiva, "隐", "停用隐藏"});
    addTemplate({7, kJzd, "默", "启用", "默认", "是"});

    EXPECT_EQ(look.loadDefaultCheckTypeId(kJzd), 7);
    EXPECT_TRUE(prompts->records.isEmpty());

    EXPECT_EQ(look.loadDefaultCheckTypeId(kDiva), 4);
    EXPECT_EQ(prompts->texts(), QStringList({"没有设定默认的承兑汇票,请到【系统管理】-【模板管理】，设定!"}));

    prompts->records.clear();
    EXPECT_EQ(look.loadDefaultCheckTypeId("支票"), -1);
    EXPECT_EQ(prompts->texts(), QStringList({"没有设定默认的支票,请到【系统管理】-【模板管理】，设定!",
                                             "没有找到任何启用的【支票】模板！"}));
}

TEST_F(LookupsTest, KindOfATemplateFallsBackToItsFullName)
{
    struct Case {
        int id;
        const char* firstName;
        const char* typeName;
        const char* kind;
    } cases[] = {
        {1, "", "进账单(农行)", "进账单"},
        {2, "", "承兑汇票（工行）", "承兑汇票"},
        {3, "", "承兑汇票(工行（新）)", "承兑汇票(工行"}, // the full-width bracket wins
        {4, "", "没有括号", ""},
        {5, "快递单", "承兑汇票（工行）", "快递单"},
    };
    for (const Case& c : cases) {
        TemplateRow row{c.id, QString::fromUtf8(c.firstName), "v"};
        row.typeName = QString::fromUtf8(c.typeName);
        addTemplate(row);
    }
    for (const Case& c : cases) {
        QString kind = "junk";
        look.loadCheckTypeFirstNameByID(QString::number(c.id), kind);
        EXPECT_EQ(kind, QString::fromUtf8(c.kind)) << c.typeName;
    }
    QString kind = "junk";
    look.loadCheckTypeFirstNameByID("99", kind);
    EXPECT_EQ(kind, "");
    look.loadCheckTypeFirstNameByID("1 or 1=1", kind);
    EXPECT_EQ(kind, "");
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(LookupsTest, MissingKindColumnIsAddedAndFilled)
{
    sql("alter table CKTypeTable drop column TypeFirstName");
    sql("insert into CKTypeTable (CheckTypeID, TypeName) values (1, '进账单(农行)'), (2, '承兑汇票（V）'), (3, '无括号')");
    ASSERT_FALSE(TDBTable::columnExists("CKTypeTable", "TypeFirstName", mainDb()));

    QString kind = "junk";
    look.loadCheckTypeFirstNameByID("2", kind);
    EXPECT_EQ(kind, ""); // the repairing call itself answers nothing
    EXPECT_TRUE(prompts->records.isEmpty());
    EXPECT_TRUE(TDBTable::columnExists("CKTypeTable", "TypeFirstName", mainDb()));
    EXPECT_EQ(scalar("select TypeFirstName from CKTypeTable where CheckTypeID = 1").toString(), "进账单");
    EXPECT_EQ(scalar("select TypeFirstName from CKTypeTable where CheckTypeID = 2").toString(), "承兑汇票");
    EXPECT_EQ(scalar("select coalesce(TypeFirstName, '') from CKTypeTable where CheckTypeID = 3").toString(), "");

    look.loadCheckTypeFirstNameByID("2", kind);
    EXPECT_EQ(kind, "承兑汇票");
    // The kind is found by kind and variant from now on.
    sql("update CKTypeTable set TypeDescribe = 'V' where CheckTypeID = 2");
    EXPECT_EQ(look.loadCheckTypeIDByFirstAndLastName(kDiva, "V"), 2);
}

TEST_F(LookupsTest, TemplateByKindAndVariant)
{
    addTemplate({3, kDiva, "工行"});
    TemplateRow legacy{8, "", ""};
    legacy.typeName = "承兑汇票（V）";
    addTemplate(legacy);
    EXPECT_EQ(look.loadCheckTypeIDByFirstAndLastName(kDiva, "工行"), 3);
    EXPECT_EQ(look.loadCheckTypeIDByFirstAndLastName(kDiva, "V"), 8);
    EXPECT_EQ(look.loadCheckTypeIDByFirstAndLastName(kDiva, "建行"), 0);
    EXPECT_EQ(look.loadCheckTypeIDByFirstAndLastName(kDiva, "' or ''='"), 0);

    QString id;
    look.loadCheckTypeIDByTypeFullName("承兑汇票（工行）", id);
    EXPECT_EQ(id, "3");
    look.loadCheckTypeIDByTypeFullName("承兑汇票（无）", id);
    EXPECT_EQ(id, "0");

    QString name, variant;
    look.loadCheckTypeFullNameByID("3", name);
    look.loadCheckTypeLastNameByID(" 3 ", variant);
    EXPECT_EQ(name, "承兑汇票（工行）");
    EXPECT_EQ(variant, "工行");
    look.loadCheckTypeFullNameByID("x", name);
    EXPECT_EQ(name, "");
}

TEST_F(LookupsTest, ExistingVariantIncludesHiddenTemplates)
{
    addTemplate({1, kDiva, "工行", "停用隐藏"});
    EXPECT_TRUE(look.CheckTypeExists(kDiva, "工行"));
    EXPECT_FALSE(look.CheckTypeExists(kJzd, "工行"));
    EXPECT_FALSE(look.CheckTypeExists(kDiva, "建行"));
    sql("alter table CKTypeTable drop column TypeDescribe");
    try {
        look.CheckTypeExists(kDiva, "工行");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("CheckTypeExists:")) << e.message().toStdString();
    }
}

TEST_F(LookupsTest, NextTemplateId)
{
    QString id;
    look.loadMaxNewCheckTypeId(id);
    EXPECT_EQ(id, "1");
    addTemplate({3, kDiva, "a"});
    addTemplate({7, kDiva, "b"});
    look.loadMaxNewCheckTypeId(id);
    EXPECT_EQ(id, "8");
}

TEST_F(LookupsTest, VariantAndNameListsAreEnabledAndInPinyinOrder)
{
    addTemplate({1, kDiva, "招商银行"});
    addTemplate({2, kDiva, "工商银行"});
    addTemplate({3, kDiva, "农业银行", "停用隐藏"});
    addTemplate({4, kDiva, "建设银行"});
    addTemplate({5, kJzd, "北京银行"});
    EXPECT_EQ(look.loadCheckTypeLastNameList(kDiva), QStringList({"工商银行", "建设银行", "招商银行"}));
    EXPECT_EQ(look.loadCheckTypeFullNameList(kDiva),
              QStringList({"承兑汇票（工商银行）", "承兑汇票（建设银行）", "承兑汇票（招商银行）"}));
    EXPECT_EQ(look.loadCheckTypeFullNameList(QString()),
              QStringList({"承兑汇票（工商银行）", "承兑汇票（建设银行）", "承兑汇票（招商银行）", "进账单（北京银行）"}));
    EXPECT_TRUE(prompts->records.isEmpty());

    EXPECT_TRUE(look.loadCheckTypeLastNameList(QString()).isEmpty());
    EXPECT_EQ(prompts->texts(), QStringList({"没有指定单据类型，无法调入确定的模板种类！"}));
}

TEST_F(LookupsTest, KindsOfTheItemDictionary)
{
    QString kind = "junk";
    look.loadDefaultTypeFirstName(kind);
    EXPECT_EQ(kind, "");
    addDictItem("支票", "ZDA", "甲");
    addDictItem("承兑汇票", "ZDA", "甲");
    addDictItem("快递单", "ZDA", "甲");
    addDictItem("支票", "ZDB", "乙");
    addDictItem("电汇单", "ZDA", "甲");
    EXPECT_EQ(look.loadCheckTypeFirstNameList(), QStringList({"承兑汇票", "电汇单", "快递单", "支票"}));
    look.loadDefaultTypeFirstName(kind);
    EXPECT_EQ(kind, "支票");
}

TEST_F(LookupsTest, WholePrintOffsetOfAKind)
{
    int x = -1, y = -1;
    EXPECT_FALSE(look.loadUserXYMoveByFirstName(kDiva, x, y));
    EXPECT_EQ(x, -1);
    addTemplate({1, kDiva, "常用", "启用", "0", "是", {}, {}, 20, 21});
    addTemplate({2, kDiva, "普通", "启用", "0", "否", {}, {}, 10, 11});
    addTemplate({3, kDiva, "默认", "启用", "默认", "否", {}, {}, 30, 31});
    // Ascending by IsCommon, then IsDefault: "否" before "是", "0" before "默认".
    EXPECT_TRUE(look.loadUserXYMoveByFirstName(kDiva, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 11);
}

TEST_F(LookupsTest, KindCodes)
{
    struct Case {
        const char* kind;
        const char* code;
    } cases[] = {
        {"电汇单", "dhd"}, {"支票", "zp"}, {"进账单", "jzd"}, {"汇票申请书", "hp"}, {"承兑汇票", "diva"},
        {"缴款单", "jkd"}, {"境外汇款申请书", "jwh"}, {"贷记凭证", "djpz"}, {"快递单", "kdd"},
        {"海关缴款单", "hgjkd"}, {"海关载货单", "hgzhd"}, {"普通发票收据", "fpiv"}, {"发票及收据", "fpiv"},
        {"货运发票", "hyfp"}, {"出口商品发票", "cksp"}, {"国际货运发票", "ivIntel"}, {"定制单", "def"},
        {"承兑汇票 ", ""}, {"自定义", ""}, {"", ""}, {"DHD", ""},
    };
    for (const Case& c : cases) {
        QString code = "junk";
        look.getTypeCodeByTypeName(QString::fromUtf8(c.kind), code);
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.kind;
    }
}

TEST_F(LookupsTest, Currencies)
{
    sql("delete from coins");
    sql("insert into coins ([币种], [缩写], [顺序]) values ('人民币', '￥', 9), ('美元', '$', 5), ('欧元', '€', 0), "
        "('澳元', 'A$', 0), ('美元', 'US$', 1)");
    QString code = "unchanged";
    look.getMoneyCodeByName("美元", code);
    EXPECT_EQ(code, "$");
    look.getMoneyCodeByName("日元", code);
    EXPECT_EQ(code, "$");
    QString name = "unchanged";
    look.getMoneyNameByCode("€", name);
    EXPECT_EQ(name, "欧元");
    look.getMoneyNameByCode("?", name);
    EXPECT_EQ(name, "欧元");
    // Order of the list: 顺序 descending, then by pinyin; each name once.
    EXPECT_EQ(look.loadMoneyTypeList(), QStringList({"人民币", "美元", "澳元", "欧元"}));
}

TEST_F(LookupsTest, ProvincesAndCities)
{
    sql("delete from DMTable2");
    sql("insert into DMTable2 ([类型], [一级代码], [二级代码]) values "
        "('省市', '广东', '深圳'), ('省市', '广东', '广州'), ('省市', '广东', '深圳'), ('省市', '北京', '朝阳'), "
        "('省市', '浙江 ', '杭州'), ('其他字符', '安徽', '合肥'), ('其他字符', '广东', '佛山')");
    EXPECT_EQ(look.loadProvinces(), QStringList({"北京", "广东", "浙江 "}));
    EXPECT_EQ(look.loadCitysByProvince(" 广东 "), QStringList({"广州", "深圳"}));
    EXPECT_EQ(look.loadCitysByProvince("浙江"), QStringList({"杭州"}));
    EXPECT_TRUE(look.loadCitysByProvince("安徽").isEmpty());
    EXPECT_TRUE(look.loadCitysByProvince("  ").isEmpty());
}

TEST_F(LookupsTest, BillNumbersAndTemplateNamesOfAHistoryTable)
{
    sql("insert into DataDHDTable ([票据编号], [票据状态], [模板种类]) values "
        "('0002', '未用', '电汇单（招行）'), ('0001', '未用', '电汇单（工行）'), ('0003', '已用', '电汇单（工行）'), "
        "('0002', '未用', '电汇单（招行）')");
    EXPECT_EQ(look.loadCheckNOList("DataDHDTable", "未用", "票据编号"), QStringList({"0001", "0002"}));
    EXPECT_EQ(look.loadCheckNOList("datadhdtable", "", "票据编号"), QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(look.loadHistoryTypeNameList("DataDHDTable"), QStringList({"电汇单（工行）", "电汇单（招行）"}));
    // Names that are not the table's own give nothing and run nothing.
    EXPECT_TRUE(look.loadCheckNOList("DataDHDTable", "", "票据编号] from configtable --").isEmpty());
    EXPECT_TRUE(look.loadCheckNOList("NoSuchTable", "", "票据编号").isEmpty());
    EXPECT_TRUE(look.loadCheckNOList("DataDHDTable", "", "\"票据编号\"").isEmpty());
    EXPECT_TRUE(look.loadHistoryTypeNameList("DataDHDTable; drop table coins").isEmpty());
    EXPECT_TRUE(Db::tableExists(mainDb(), "coins"));
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(LookupsTest, RowCountOfATable)
{
    sql("delete from coins");
    sql("insert into coins ([币种]) values ('a'), ('b'), ('c')");
    EXPECT_EQ(look.CountTableAllRows("Coins"), 3);
    EXPECT_TRUE(prompts->records.isEmpty());
    EXPECT_EQ(look.CountTableAllRows("coins where 1=0 union select 99"), 0);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().at(0).startsWith("计算表格总数失败:coins where 1=0 union select 99-"));
}

TEST_F(LookupsTest, DictionaryManagerOpensOnTheTemplate)
{
    look.gotoDictManage("all", "x"); // nothing set: nothing happens
    QList<QPair<int, QString>> opened;
    Lookups::openDictManager = [&](int id, const QString& name) { opened.append({id, name}); };
    look.gotoDictManage("all", "承兑到期提醒天数");
    look.gotoDictManage("", "用途");
    look.gotoDictManage("12", "用途");
    look.gotoDictManage("x1", "用途");
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], qMakePair(0, QString("承兑到期提醒天数")));
    EXPECT_EQ(opened[1], qMakePair(0, QString("用途")));
    EXPECT_EQ(opened[2], qMakePair(12, QString("用途")));
}

} // namespace
