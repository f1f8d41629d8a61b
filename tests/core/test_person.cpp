#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlQuery>

namespace {

// Every text field with its accessors and the column it lives in.
struct FieldCase {
    const char* column;
    void (TPerson::*set)(const QString&);
    const QString& (TPerson::*get)() const;
};
const FieldCase kFields[] = {
    {"全称", &TPerson::setFullName, &TPerson::FullName},
    {"识别号", &TPerson::setIdentNo, &TPerson::IdentNo},
    {"助记码", &TPerson::setMnemonic, &TPerson::Mnemonic},
    {"联系人", &TPerson::setContact, &TPerson::Contact},
    {"开户银行", &TPerson::setBankName, &TPerson::BankName},
    {"开户行账号", &TPerson::setBankAccount, &TPerson::BankAccount},
    {"开户行地址", &TPerson::setBankAddress, &TPerson::BankAddress},
    {"开户行行号", &TPerson::setBankNo, &TPerson::BankNo},
    {"电话", &TPerson::setPhone, &TPerson::Phone},
    {"手机", &TPerson::setMobile, &TPerson::Mobile},
    {"邮编", &TPerson::setPostCode, &TPerson::PostCode},
    {"国家", &TPerson::setCountry, &TPerson::Country},
    {"地址", &TPerson::setAddress, &TPerson::Address},
    {"省", &TPerson::setProvince, &TPerson::Province},
    {"市", &TPerson::setCity, &TPerson::City},
    {"镇区", &TPerson::setTown, &TPerson::Town},
    {"分组", &TPerson::setGroup, &TPerson::Group},
    {"单位类型", &TPerson::setUnitType, &TPerson::UnitType},
    {"自定义1", &TPerson::setCustom1, &TPerson::Custom1},
    {"自定义2", &TPerson::setCustom2, &TPerson::Custom2},
    {"自定义3", &TPerson::setCustom3, &TPerson::Custom3},
    {"扩展信息", &TPerson::setExtInfo, &TPerson::ExtInfo},
};

class PersonTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, "delete from CKPersonalInfoTable"));
    }

    // Inserts a row with name, mnemonic, contact, account (a null QVariant stores NULL) and group.
    int insertRow(const QString& name, const QString& mnemonic, const QString& contact, const QVariant& account,
                  const QString& group = QString())
    {
        QSqlQuery q(AppCore::instance().database());
        EXPECT_TRUE(Db::exec(q,
                             "insert into CKPersonalInfoTable ([全称], [助记码], [联系人], [开户行账号], [分组], [排序]) "
                             "values (?, ?, ?, ?, ?, 7)",
                             {name, mnemonic, contact, account, group}));
        return q.lastInsertId().toInt();
    }

    int rowCount()
    {
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, "select count(*) from CKPersonalInfoTable");
        q.next();
        return q.value(0).toInt();
    }

    QVariant column(int id, const QString& name)
    {
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, "select " + Db::quoteIdent(name) + " from CKPersonalInfoTable where ID = ?", {id});
        return q.next() ? q.value(0) : QVariant();
    }
};

TEST_F(PersonTest, FindByMnemonicExactAndWildcard)
{
    const int xgs = insertRow("兴港船务", "XGS01", "", "111");
    insertRow("刚盛贸易", "GS01x", "", "222");
    const int quote = insertRow("奥尼尔", "O'NEIL", "", "333");
    const int ab = insertRow("甲乙", "AB1", "", "444");
    const int underscore = insertRow("下划线", "A_1", "", "555");

    struct Case {
        const char* code;
        int id; // 0: nothing found
    } cases[] = {
        {"*gs*", xgs},      {"%gs%", xgs},      {"g*s", xgs},     {"GS01", 0},     {"xgs01", xgs},
        {"XGS01", xgs},     {"XGS0", 0},        {"%*%", 0},       {"*", 0},        {"", 0},
        {"O'NEIL", quote},  {"*'N*", quote},    {"' or 1=1 --", 0}, {"*A_1*", underscore}, {"AB1", ab},
        {"*\\*", 0},
    };
    for (const Case& c : cases) {
        const auto p = TPerson::findByMnemonic(QString::fromUtf8(c.code));
        if (c.id == 0) {
            EXPECT_EQ(p, nullptr) << c.code;
        } else {
            ASSERT_NE(p, nullptr) << c.code;
            EXPECT_EQ(p->ID(), c.id) << c.code;
        }
    }
    EXPECT_EQ(rowCount(), 5);
}

TEST_F(PersonTest, FindersCompareWholeValues)
{
    const int nullAccount = insertRow("丙公司", "", "张三", QVariant());
    const int emptyAccount = insertRow("丙公司", "", "李四", QString(""));
    const int padded = insertRow(" 丁公司", "", "王五 ", "6222");
    const int drawer = insertRow("戊公司", "", "", "7000", "默认出票人");

    EXPECT_EQ(TPerson::findByName("丙公司")->ID(), nullAccount) << "the first row delivered";
    EXPECT_EQ(TPerson::findByName("丁公司"), nullptr) << "blanks are kept";
    EXPECT_EQ(TPerson::findByName(" 丁公司")->ID(), padded);
    EXPECT_EQ(TPerson::findByName(""), nullptr);

    // An empty account matches the empty text only, not a missing one, whether it comes null or empty.
    EXPECT_EQ(TPerson::findByNameAndAccount("丙公司", "")->ID(), emptyAccount);
    EXPECT_EQ(TPerson::findByNameAndAccount("丙公司", QString())->ID(), emptyAccount);
    EXPECT_EQ(TPerson::findByNameAndAccount("丁公司", "6222"), nullptr);
    EXPECT_EQ(TPerson::findByNameAndAccount(" 丁公司", "6222")->ID(), padded);
    EXPECT_EQ(TPerson::findByNameAndAccount("", ""), nullptr);

    EXPECT_EQ(TPerson::findByNameAndContact("丙公司", "李四")->ID(), emptyAccount);
    EXPECT_EQ(TPerson::findByNameAndContact("丙公司", "王五"), nullptr);
    EXPECT_EQ(TPerson::findByContact("王五 ")->ID(), padded);
    EXPECT_EQ(TPerson::findByContact("王五"), nullptr);
    EXPECT_EQ(TPerson::findByContact(""), nullptr);
    EXPECT_EQ(TPerson::findByAccount("7000")->ID(), drawer);
    EXPECT_EQ(TPerson::findByAccount(""), nullptr);
    EXPECT_EQ(TPerson::loadDefaultDrawer()->ID(), drawer);
    EXPECT_EQ(TPerson::loadDefaultDrawer()->BankAccount(), "7000");
}

TEST_F(PersonTest, NoDefaultDrawerAndDatabaseErrorsGiveNothing)
{
    insertRow("甲", "J", "", "1");
    EXPECT_EQ(TPerson::loadDefaultDrawer(), nullptr);
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(Db::exec(q, "alter table CKPersonalInfoTable rename to Gone"));
    EXPECT_EQ(TPerson::findByName("甲"), nullptr);
    EXPECT_EQ(TPerson::findByMnemonic("*J*"), nullptr);
    TPerson p;
    p.setID(1);
    EXPECT_EQ(p.reload(), -1);
    EXPECT_THROW(p.save(), DbError);
}

TEST_F(PersonTest, EveryFieldRoundTripsThroughItsColumn)
{
    TPerson p;
    for (size_t i = 0; i < std::size(kFields); ++i)
        (p.*kFields[i].set)(QStringLiteral("值%1").arg(i));
    ASSERT_EQ(p.save(), 1);
    ASSERT_GT(p.ID(), 0);
    for (size_t i = 0; i < std::size(kFields); ++i)
        EXPECT_EQ(column(p.ID(), kFields[i].column).toString(), QStringLiteral("值%1").arg(i)) << kFields[i].column;
    EXPECT_EQ(column(p.ID(), "排序").toInt(), 0);

    const auto found = TPerson::findByName("值0");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID(), p.ID());
    for (const FieldCase& f : kFields)
        EXPECT_EQ(((*found).*f.get)(), (p.*f.get)()) << f.column;
}

TEST_F(PersonTest, SaveOfANewRecordTakesItsIdSoASecondSaveUpdates)
{
    TPerson p;
    EXPECT_EQ(p.ID(), 0);
    p.setFullName("己公司");
    p.setBankAccount("8888");
    ASSERT_EQ(p.save(), 1);
    const int id = p.ID();
    EXPECT_GT(id, 0);
    p.setContact("赵六");
    ASSERT_EQ(p.save(), 1);
    EXPECT_EQ(p.ID(), id);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(column(id, "联系人").toString(), "赵六");

    // Empty fields are stored as the empty text, so an empty-account look-up finds the record.
    TPerson q;
    q.setFullName("庚公司");
    q.save();
    EXPECT_FALSE(column(q.ID(), "开户行账号").isNull());
    ASSERT_NE(TPerson::findByNameAndAccount("庚公司", ""), nullptr);
    EXPECT_EQ(TPerson::findByNameAndAccount("庚公司", "")->ID(), q.ID());
}

TEST_F(PersonTest, SaveUpdatesAnExistingRowAndKeepsItsSortKey)
{
    const int id = insertRow("辛公司", "XIN", "", "1");
    auto p = TPerson::findByMnemonic("XIN");
    ASSERT_NE(p, nullptr);
    p->setFullName("辛公司二");
    ASSERT_EQ(p->save(), 1);
    EXPECT_EQ(p->ID(), id);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(column(id, "全称").toString(), "辛公司二");
    EXPECT_EQ(column(id, "排序").toInt(), 7);
}

TEST_F(PersonTest, SaveOfAClearedOrVanishedRecordAppends)
{
    const int id = insertRow("壬公司", "REN", "", "1");
    auto p = TPerson::findByName("壬公司");
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(Db::exec(q, "delete from CKPersonalInfoTable where ID = ?", {id}));
    ASSERT_EQ(p->save(), 1);
    EXPECT_GT(p->ID(), id);
    EXPECT_EQ(rowCount(), 1);

    p->clear();
    p->setFullName("癸公司");
    ASSERT_EQ(p->save(), 1);
    EXPECT_GT(p->ID(), 0);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(PersonTest, Reload)
{
    const int id = insertRow("子公司", "ZI", "", "1");
    TPerson p;
    EXPECT_EQ(p.reload(), -1) << "a new record";
    p.setID(id);
    p.setFullName("changed");
    EXPECT_EQ(p.reload(), 1);
    EXPECT_EQ(p.FullName(), "子公司");
    EXPECT_EQ(p.Mnemonic(), "ZI");

    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(Db::exec(q, "delete from CKPersonalInfoTable where ID = ?", {id}));
    p.setFullName("kept");
    EXPECT_EQ(p.reload(), 0);
    EXPECT_EQ(p.FullName(), "kept");
    EXPECT_EQ(p.ID(), id);
    p.setID(-1);
    EXPECT_EQ(p.reload(), -1);
}

TEST(PersonRecord, ClearKeepsExtInfoAndTheWaybillExtras)
{
    TPersonKDD p;
    p.setID(5);
    for (const FieldCase& f : kFields)
        (p.*f.set)(QStringLiteral("x"));
    p.setGoodsDesc("文件");
    p.setDestStation("杭州");
    p.setStampText("印");
    p.setSpare("备");
    TPerson& base = p;
    base.clear(); // the waybill record's own clear
    EXPECT_EQ(p.ID(), -1);
    for (const FieldCase& f : kFields) {
        if (QString::fromUtf8(f.column) == "扩展信息")
            EXPECT_EQ((p.*f.get)(), "x");
        else
            EXPECT_EQ((p.*f.get)(), "") << f.column;
    }
    EXPECT_EQ(p.GoodsDesc(), "");
    EXPECT_EQ(p.DestStation(), "");
    EXPECT_EQ(p.StampText(), "印");
    EXPECT_EQ(p.Spare(), "备");
}

} // namespace
