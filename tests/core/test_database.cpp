#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"

#include <QSqlQuery>

namespace {

TEST(Database, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"123", 123}, {"  12.5abc", 12.5}, {"1 2 3", 123}, {"-7", -7}, {"abc", 0}, {"", 0}, {"1.2.3", 1.2}, {"3e2", 300},
        {"3e", 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Db::jetVal(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Database, CDateGivesIsoText)
{
    EXPECT_EQ(Db::jetCDate("2026/1/5"), "2026-01-05");
    EXPECT_EQ(Db::jetCDate("2026-12-16 08:05:09"), "2026-12-16 08:05:09");
    EXPECT_EQ(Db::jetCDate("2026.2.30"), "");
    EXPECT_EQ(Db::jetCDate("junk"), "");
}

class DatabaseTest : public RunFolderTest {};

TEST_F(DatabaseTest, SqlFunctionsAreRegistered)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select val('12.5元'), cdate('2026/3/4'), ucase('abc中')"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
    EXPECT_EQ(q.value(1).toString(), "2026-03-04");
    EXPECT_EQ(q.value(2).toString(), "ABC中");
}

TEST_F(DatabaseTest, ANullTextIsBoundAsAnEmptyTextAndOtherValuesStay)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table t (a text, b text, c integer, d text)"));
    ASSERT_TRUE(Db::exec(q, "insert into t (a, b, c, d) values (?, ?, ?, ?)",
                         {QString(), QVariant(), 3, QVariant(QMetaType(QMetaType::QString))}));
    ASSERT_TRUE(q.exec("select a is null, a = '', b is null, c, d is null from t"));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toBool()) << "an empty box is stored as \"\"";
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_TRUE(q.value(2).toBool()) << "a value without a type stays NULL";
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_TRUE(q.value(4).toBool()) << "a null variant of a text stays NULL";
    EXPECT_EQ(Db::bound(QString()).toString().isNull(), false);
    EXPECT_EQ(Db::bound(QVariant(7)).toInt(), 7);
}

TEST_F(DatabaseTest, ColumnProbeIsNotFooledByDoubleQuotes)
{
    QSqlDatabase db = AppCore::instance().database();
    EXPECT_TRUE(Db::columnExists(db, "configtable", "CNAME"));
    EXPECT_FALSE(Db::columnExists(db, "configtable", "\"cname\""));
    EXPECT_FALSE(Db::columnExists(db, "configtable", "nosuch"));
    EXPECT_FALSE(Db::columnExists(db, "nosuchtable", "cname"));
    EXPECT_EQ(Db::realTableName(db, "CONFIGTABLE"), "configtable");
    EXPECT_EQ(Db::quoteIdent("流水号"), "[流水号]");
    EXPECT_EQ(Db::quoteIdent("a]b"), "");
}

TEST_F(DatabaseTest, EveryTableIsShipped)
{
    QSqlDatabase db = AppCore::instance().database();
    for (const char* t : {"configtable", "CKTypeTable", "ckControl", "NameDict", "DMTable", "DMTable2", "coins",
                          "UserTable", "CKPersonalInfoTable", "ClassPerson", "MatchColumn", "DataZPTable",
                          "DataJZDTable", "DataDHDTable", "DataJKDTable", "DataDIVATable", "DataJWHTable",
                          "DataDEFTable", "MultiPrintDIVA", "DataKDDTable", "ReceiverList"})
        EXPECT_TRUE(Db::tableExists(db, t)) << t;
    QSqlDatabase pkg = Db::open("pkg", runPath + "Data/Template.a01", true);
    ASSERT_TRUE(pkg.isOpen());
    for (const char* t : {"_CKTypeTable", "_ckControl", "_Config"})
        EXPECT_TRUE(Db::tableExists(pkg, t)) << t;
    pkg = QSqlDatabase();
    Db::close("pkg");
    EXPECT_EQ(AppCore::instance().configValue("version"), fileVersionText(2));
}

} // namespace
