#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Functions.h"

#include <QProcess>
#include <QSqlError>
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

// The engine's own statement stores each value as QSqlQuery does, and fails with its words and code.
TEST_F(DatabaseTest, ARowStatementStoresValuesAndFailsAsQSqlQueryDoes)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table t (k text unique, v)"));
    const QList<QVariant> values = {QVariant(),
                                    QString(),
                                    QString(""),
                                    QStringLiteral("长文本"),
                                    QVariant(QMetaType(QMetaType::QString)),
                                    7,
                                    qlonglong(1) << 40,
                                    2.5,
                                    true,
                                    QByteArray("\xff\x00b", 3),
                                    QByteArray(),
                                    QVariant(QDate(2026, 3, 4))};
    RowStatement rows(db, "insert into t (k, v) values (?, ?)");
    for (int i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(q.prepare("insert into t (k, v) values (?, ?)"));
        q.addBindValue(QStringLiteral("q%1").arg(i));
        q.addBindValue(values.at(i));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        rows.bind(1, QStringLiteral("r%1").arg(i));
        rows.bind(2, values.at(i));
        rows.run();
    }
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(q.exec(QStringLiteral("select (select typeof(v) || quote(v) from t where k = 'q%1'), "
                                          "(select typeof(v) || quote(v) from t where k = 'r%1')")
                               .arg(i)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), q.value(0).toString());
    }

    ASSERT_TRUE(q.prepare("insert into t (k, v) values (?, ?)"));
    q.addBindValue(QStringLiteral("q1"));
    q.addBindValue(1);
    ASSERT_FALSE(q.exec());
    rows.bind(1, QStringLiteral("q1"));
    rows.bind(2, 1);
    try {
        rows.run();
        ADD_FAILURE() << "a second row of one key was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), q.lastError().text());
        EXPECT_EQ(e.code(), q.lastError().nativeErrorCode().toInt());
    }
    // The statement goes on after a failure.
    rows.bind(1, QStringLiteral("after"));
    rows.bind(2, 1);
    rows.run();
    ASSERT_TRUE(q.exec("select count(*) from t where k = 'after'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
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

TEST_F(DatabaseTest, EveryConnectionIsHardened)
{
    QSqlDatabase readOnly = Db::open("ro", runPath + "Data/Template.a01", true);
    ASSERT_TRUE(readOnly.isOpen());
    for (QSqlDatabase db : {AppCore::instance().database(), readOnly}) {
        SCOPED_TRACE(db.connectionName().toStdString());
        QSqlQuery q(db);
        // No pointer goes to or comes from the FTS3 module.
        EXPECT_FALSE(q.exec("select fts3_tokenizer('simple', x'4141414141414141')"));
        ASSERT_TRUE(q.exec("select fts3_tokenizer('simple') is null"));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(0).toBool());
        EXPECT_FALSE(q.exec("select load_extension('libm.so.6')"));
        ASSERT_TRUE(q.exec("pragma trusted_schema"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    readOnly = QSqlDatabase();
    Db::close("ro");
}

TEST_F(DatabaseTest, TheSchemaCannotBeWrittenByHandAndOurFunctionsServeInViews)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    q.exec("pragma writable_schema = on");
    EXPECT_FALSE(q.exec("update sqlite_master set sql = 'create table configtable (x' where name = 'configtable'"));
    q.exec("pragma writable_schema = off");
    ASSERT_TRUE(q.exec("create view amounts as select val('12.5元') as v, ucase('a') as u"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("select v, u from amounts")) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
    ASSERT_TRUE(q.exec("drop view amounts"));
    QProcess sqlite;
    sqlite.start("sqlite3", {"-readonly", db.databaseName(), "pragma integrity_check"});
    ASSERT_TRUE(sqlite.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), "ok");
}

TEST_F(DatabaseTest, AStatementPastItsTimeIsStopped)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    {
        Db::StatementTimer timer(db, 200);
        EXPECT_FALSE(q.exec("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"));
        EXPECT_TRUE(timer.expired());
        timer.restart();
        EXPECT_TRUE(q.exec("select count(*) from configtable"));
    }
    // Without the timer nothing is stopped.
    EXPECT_TRUE(q.exec("with recursive c(x) as (select 1 union all select x + 1 from c where x < 300000) "
                       "select count(*) from c"));
}

} // namespace
