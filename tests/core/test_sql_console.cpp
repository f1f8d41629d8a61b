/*
 * Runs SQL text through SqlConsole::run against a small SQLite file and checks both the returned
 * result and what the database holds afterwards. A fixture builds two tables before a test and
 * closes the connection after it, and a one-line digest of both tables shows whether a statement
 * took effect or left no trace. The tests cover refused statements, the time limit, the cap on
 * value size, the confirm callback and the state the connection is left in. Memory growth is
 * watched where a statement asks for very large values. The last test needs no database and checks
 * who may use the console.
 */
#include "core/Database.h"
#include "core/SqlConsole.h"
#include "support/ResourceWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using R = SqlConsole::Result;

// The contents set up here are what the digest "1a,2b|1" stands for in the tests, so a change to
// these rows breaks those comparisons.
class SqlConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("main.db"));
        // Leaves an empty file at the path before Db::open gets it; SQLite takes a zero-length
        // file as an empty database.
        QFile(file).open(QIODevice::WriteOnly);
        db = Db::open(QStringLiteral("console"), file);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built database.
        ASSERT_TRUE(db.isOpen());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table t (id integer primary key, v text)")));
        ASSERT_TRUE(q.exec(QStringLiteral("create table u (id integer primary key)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (1, 'a'), (2, 'b')")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into u values (1)")));
    }
    void TearDown() override
    {
        // The fixture's handle is dropped before the connection is closed by name, because Qt
        // complains when a connection is removed while a QSqlDatabase still refers to it.
        db = QSqlDatabase();
        Db::close(QStringLiteral("console"));
    }
    // Joins id and value of the rows in t, then adds the row count of u: rows (1,'a'), (2,'b') and
    // one row in u give "1a,2b|1". A row whose v is NULL drops out, since id || NULL is NULL and
    // group_concat skips it. A query that fails adds an empty string, so the comparison fails too.
    QString tableText()
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select group_concat(id || v, ',') from t"));
        QString out = q.next() ? q.value(0).toString() : QString();
        q.exec(QStringLiteral("select count(*) from u"));
        return out + QStringLiteral("|") + (q.next() ? q.value(0).toString() : QString());
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

TEST_F(SqlConsoleTest, OneStatementRunsAndIsCommitted)
{
    // Blanks around the statement, the closing semicolon and a trailing comment do not count as a
    // second statement.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("  update t set v = 'x' where id = 2 ;  -- done\n")), R::Done);
    EXPECT_EQ(tableText(), "1a,2x|1");
    // No transaction is left open.
    EXPECT_TRUE(db.transaction());
    // SQLite rejects a BEGIN inside a transaction, so the call above would fail if run had left
    // one open. This ends the probe's own transaction.
    EXPECT_TRUE(db.rollback());
}

TEST_F(SqlConsoleTest, RefusedOrFailedStatementsChangeNothing)
{
    const QString attached = dir.filePath(QStringLiteral("x.db"));
    struct Case {
        QString sql;
        R result;
    } cases[] = {
        {QStringLiteral("update t set v = 'x'; delete from u"), R::NotOneStatement},
        {QStringLiteral("delete from u; select 1"), R::NotOneStatement},
        {QStringLiteral("delete from u; nonsense"), R::NotOneStatement},
        {QStringLiteral("attach database '") + attached + QStringLiteral("' as x"), R::Refused},
        {QStringLiteral("detach database main"), R::Refused},
        {QStringLiteral("commit"), R::Refused},
        {QStringLiteral("begin"), R::Refused},
        {QStringLiteral("rollback"), R::Refused},
        {QStringLiteral("savepoint a"), R::Refused},
        {QStringLiteral("release a"), R::Refused},
        {QStringLiteral("select load_extension('libx')"), R::Refused},
        // A pointer handed to the FTS3 module, and the table that would use it.
        {QStringLiteral("select fts3_tokenizer('simple', x'4141414141414141')"), R::Refused},
        {QStringLiteral("create virtual table temp.x using fts3(tokenize=simple)"), R::Refused},
        {QStringLiteral("create virtual table v using fts4(a)"), R::Refused},
        // Settings that outlive the transaction, or change the file's structure.
        {QStringLiteral("pragma query_only = on"), R::Refused},
        {QStringLiteral("pragma writable_schema = on"), R::Refused},
        {QStringLiteral("pragma journal_mode = off"), R::Refused},
        {QStringLiteral("pragma foreign_keys = on"), R::Refused},
        {QStringLiteral("pragma user_version = 7"), R::Refused},
        {QStringLiteral("delete from u; pragma query_only = on"), R::Refused},
        {QStringLiteral("delete from u; attach database '") + attached + QStringLiteral("' as x"), R::Refused},
        {QStringLiteral("insert into missing values (1)"), R::Failed},
        // The second row breaks the key after the first was written.
        {QStringLiteral("insert into u values (5), (1)"), R::Failed},
        {QStringLiteral("   "), R::Empty},
        {QStringLiteral("-- only a comment"), R::Empty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlConsole::run(db, c.sql), c.result) << c.sql.toStdString();
        // Checked after every case, so a partial write shows: if the 5 of "insert into u values
        // (5), (1)" had stayed, the digest would end in 2.
        EXPECT_EQ(tableText(), "1a,2b|1") << c.sql.toStdString();
    }
    // Two cases name this path, one attaching it alone and one after a delete; neither may leave a
    // file there.
    EXPECT_FALSE(QFileInfo::exists(attached));
    // Nothing of it stays: the next save works, and the file is sound.
    QSqlQuery q(db);
    // This write would fail if query_only had been switched on or a transaction elsewhere held the
    // file.
    EXPECT_TRUE(q.exec(QStringLiteral("insert into u values (9)")));
    EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'v'")));
    ASSERT_TRUE(q.next());
    // The fts4 case names its table v, so a count of 0 shows that its schema entry was not kept.
    EXPECT_EQ(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec(QStringLiteral("pragma integrity_check")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ok");
}

TEST_F(SqlConsoleTest, PragmasThatOnlyReportRun)
{
    for (const QString& sql : {QStringLiteral("pragma table_info(t)"), QStringLiteral("pragma index_list(t)"),
                               QStringLiteral("pragma integrity_check"), QStringLiteral("pragma quick_check"),
                               QStringLiteral("pragma journal_mode"), QStringLiteral("pragma user_version"),
                               QStringLiteral("select * from pragma_table_info('t')")})
        EXPECT_EQ(SqlConsole::run(db, sql), R::Done) << sql.toStdString();
}

TEST_F(SqlConsoleTest, ALongStatementIsStoppedAndChangesNothing)
{
    // The limit is short only because the statements never end: what counts is that they stopped, and how.
    SqlConsole::Options options;
    options.timeLimitMs = 300;
    // The recursion has no LIMIT, so it yields 1, 2, 3 and so on until something interrupts it.
    const QString endless = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) ");
    // The first statement reads forever without producing a row. The second would insert 11, 12
    // and onward into u, so the digest below also proves that rows written before the stop are
    // undone.
    for (const QString& sql : {endless + QStringLiteral("select count(*) from c"),
                               QStringLiteral("insert into u ") + endless + QStringLiteral("select x + 10 from c")}) {
        QString error;
        EXPECT_EQ(SqlConsole::run(db, sql, options, &error), R::Stopped) << sql.toStdString();
        EXPECT_EQ(error, QStringLiteral("interrupted after 300 ms")) << sql.toStdString();
        EXPECT_EQ(tableText(), "1a,2b|1");
    }
    // The connection is free again and writes.
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("insert into u values (9)")));
    // Removes the 9 again through the console, which shows that run itself still works after a
    // stop and brings the digest back to its starting value.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("delete from u where id = 9")), R::Done);
    EXPECT_EQ(tableText(), "1a,2b|1");
}

TEST_F(SqlConsoleTest, AValueOverTheLimitEndsTheStatementAtOnceAndChangesNothing)
{
    // Here the recursion is bounded at 40 rows. Forty texts of 2,000,000 characters make
    // 80,000,000, so no single one is too big and the joined text is.
    const QString rows = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c limit 40) ");
    for (const QString& sql : {
             // The cap must hold for values made in one call and for those that grow in steps. hex
             // doubles its input, so 40,000,000 bytes become 80,000,000 characters; 20,000,000
             // zero bytes become 40,000,000 '0' characters, which replace then doubles.
             QStringLiteral("select randomblob(900000000)"),
             QStringLiteral("select zeroblob(900000000)"),
             QStringLiteral("update t set v = randomblob(900000000)"),
             QStringLiteral("update t set v = hex(randomblob(40000000))"),
             QStringLiteral("insert into t (v) values (replace(hex(zeroblob(20000000)), '0', 'ab'))"),
             // Forty values of 2 MB each, joined into one.
             rows + QStringLiteral("select group_concat(hex(randomblob(1000000)), '') from c"),
         }) {
        // Only the value's size may end it: a slow build must not run into the time limit first.
        SqlConsole::Options options;
        options.timeLimitMs = int(ResourceWatch::kHangGuardMs);
        ResourceWatch watch;
        QString error;
        EXPECT_EQ(SqlConsole::run(db, sql, options, &error), R::TooBig) << sql.toStdString();
        // Stopped before the digest query, so the growth measured belongs to the run.
        watch.stop();
        EXPECT_FALSE(error.isEmpty());
        // 900,000,000 bytes are about 858 MiB, so building such a value in full before rejecting
        // it would go far past the 200 MiB asked for here.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB)) << sql.toStdString();
        EXPECT_EQ(tableText(), "1a,2b|1") << sql.toStdString();
    }
}

// SQLite's own printf gives NULL for a text over the cap, without an error, after seconds of work: the
// console names it as too big at once, and changes nothing.
TEST_F(SqlConsoleTest, AHugePrintfIsNamedAsTooBigAndChangesNothing)
{
    SqlConsole::Options options;
    options.timeLimitMs = int(ResourceWatch::kHangGuardMs);
    // The length can come from the format or from an argument, and '%-*s' with a negative width
    // pads to its absolute value. Two widths of 40,000,000 add up to 80,000,000. In the last case
    // the format has no widths, but its two arguments have 34,000,000 characters each, 68,000,000
    // together.
    for (const QString& value : {
             QStringLiteral("printf('%.*c', 900000000, 'x')"),
             QStringLiteral("printf('%900000000d', 1)"),
             QStringLiteral("format('%-*s', -900000000, 'x')"),
             // Each width below the cap, together over it.
             QStringLiteral("printf('%40000000c%40000000c', 'x', 'y')"),
             // Under the cap by its widths, over it as made.
             QStringLiteral("printf('%s%s', hex(zeroblob(17000000)), hex(zeroblob(17000000)))"),
         }) {
        ResourceWatch watch;
        QString error;
        EXPECT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = ") + value + QStringLiteral(" where id = 2"), options,
                                  &error),
                  R::TooBig)
            << value.toStdString();
        watch.stop();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB)) << value.toStdString();
        EXPECT_EQ(tableText(), "1a,2b|1") << value.toStdString();
    }
    // A select of one is named the same way.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("select printf('%.*c', 900000000, 'x')"), options), R::TooBig);
}

TEST_F(SqlConsoleTest, PrintfAndFormatStillMakeWhatSQLiteMakes)
{
    // Expected texts follow SQLite's printf, which differs from C's: %q doubles single quotes, so
    // it's becomes it''s, %.3c repeats the character three times, and text that is no number
    // prints as 0 under %d.
    const struct {
        QString call, made;
    } cases[] = {
        {QStringLiteral("printf('%s-%05d', 'a', 42)"), QStringLiteral("a-00042")},
        {QStringLiteral("format('%.2f|%q|%%', 2.5, 'it''s')"), QStringLiteral("2.50|it''s|%")},
        {QStringLiteral("printf('%*d|%-3s|', 4, 7, 'x')"), QStringLiteral("   7|x  |")},
        {QStringLiteral("printf('%.3c', 'z')"), QStringLiteral("zzz")},
        {QStringLiteral("printf('%d', 'not a number')"), QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = ") + c.call + QStringLiteral(" where id = 2")), R::Done)
            << c.call.toStdString();
        // run returns a result code and no rows, so the stored value is read back with a separate
        // query.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select v from t where id = 2")) && q.next());
        EXPECT_EQ(q.value(0).toString(), c.made) << c.call.toStdString();
    }
    // printf of no format gives NULL, as SQLite's does.
    ASSERT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = printf(NULL) where id = 2")), R::Done);
    QSqlQuery q(db);
    // Asks SQL whether v is NULL, because toString would give an empty string both for NULL and
    // for empty text. The last case left '0' in this row, so a true answer also shows that the
    // update took place.
    ASSERT_TRUE(q.exec(QStringLiteral("select v is null from t where id = 2")) && q.next());
    EXPECT_TRUE(q.value(0).toBool());
}

TEST_F(SqlConsoleTest, ValuesAsLargeAsAPictureStillRunAndTheConnectionKeepsItsOwnLimit)
{
    SqlConsole::Options options;
    options.timeLimitMs = int(ResourceWatch::kHangGuardMs);
    // 20,000,000 bytes stay under the cap, so this must give Done and not TooBig.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = randomblob(20000000) where id = 2"), options), R::Done);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select length(v) from t where id = 2")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 20000000);
    // Outside the console the connection's limit is as before.
    ASSERT_TRUE(q.exec(QStringLiteral("select length(zeroblob(100000000))")));
    ASSERT_TRUE(q.next());
    // The console turns down 68,000,000 characters in the printf test, yet 100,000,000 bytes work
    // here on the same connection, so run's lower limit does not stay behind.
    EXPECT_EQ(q.value(0).toInt(), 100000000);
}

TEST_F(SqlConsoleTest, ManyLargeValuesAreStoppedByTheTimeLimit)
{
    SqlConsole::Options options;
    options.timeLimitMs = 300;
    ResourceWatch watch;
    QString error;
    // Each blob of 60,000,000 bytes is within the cap, so size never ends this statement and the
    // clock has to. Four of them held at once would be about 229 MiB, so the memory check below
    // fails if they pile up instead of being released.
    EXPECT_EQ(SqlConsole::run(db,
                              QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) "
                                             "select length(randomblob(60000000)) from c"),
                              options, &error),
              R::Stopped);
    watch.stop();
    EXPECT_EQ(error, QStringLiteral("interrupted after 300 ms"));
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
}

TEST_F(SqlConsoleTest, TheTimeLimitIsASetting)
{
    EXPECT_EQ(SqlConsole::timeLimit(), SqlConsole::kTimeLimitMs);
    EXPECT_EQ(SqlConsole::Options().timeLimitMs, 10000);
    // The setting reaches runs that use default Options, as the 300 in the error text below shows.
    SqlConsole::setTimeLimit(300);
    QString error;
    const R result = SqlConsole::run(
        db, QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"),
        SqlConsole::Options(), &error);
    // The limit is shared by the whole process, so it is put back before the checks; otherwise
    // later tests using default Options would be cut off after 300 ms.
    SqlConsole::setTimeLimit(SqlConsole::kTimeLimitMs);
    EXPECT_EQ(result, R::Stopped);
    EXPECT_EQ(error, QStringLiteral("interrupted after 300 ms"));
}

TEST_F(SqlConsoleTest, ChangesAreShownBeforeTheyAreCommitted)
{
    QList<qint64> asked;
    bool answer = false;
    SqlConsole::Options options;
    // answer is captured by reference, so changing it between runs changes the reply without
    // building new options.
    options.confirm = [&](qint64 changes) {
        asked << changes;
        return answer;
    };
    // Declining gives RolledBack, distinct from Failed and Refused, and the digest confirms that
    // the update was undone.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = 'z'"), options), R::RolledBack);
    EXPECT_EQ(tableText(), "1a,2b|1");
    answer = true;
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("update t set v = 'z' where id = 1"), options), R::Done);
    EXPECT_EQ(tableText(), "1z,2b|1");
    // A statement that writes nothing is not asked about.
    EXPECT_EQ(SqlConsole::run(db, QStringLiteral("select * from t"), options), R::Done);
    // The first update touches both rows and the second one row, giving 2 and 1. The select adds
    // no third entry.
    EXPECT_EQ(asked, (QList<qint64>{2, 1}));
    EXPECT_TRUE(db.transaction());
    EXPECT_TRUE(db.rollback());
}

TEST_F(SqlConsoleTest, TheAuthorizerIsGoneAfterEveryRun)
{
    // Covers a refused statement, one that runs and a text with two statements, since cleanup must
    // happen whichever way run ends.
    for (const QString& sql : {QStringLiteral("commit"), QStringLiteral("delete from u"), QStringLiteral("x; y")}) {
        SqlConsole::run(db, sql);
        ASSERT_TRUE(db.transaction()) << sql.toStdString();
        ASSERT_TRUE(db.rollback());
        QSqlQuery q(db);
        // begin and attach are statements the console refuses, so their success here shows that
        // its rules no longer apply to the connection. Detaching frees the name m for the next
        // pass.
        EXPECT_TRUE(q.exec(QStringLiteral("attach database ':memory:' as m")));
        EXPECT_TRUE(q.exec(QStringLiteral("detach database m")));
    }
}

TEST(SqlConsole, OnlyAdministratorsWhileTheLoginIsOn)
{
    // With the first argument false, the role does not matter and may be empty. With it true, the
    // administrator role passes, while the other role and an empty one are turned away.
    EXPECT_TRUE(SqlConsole::permitted(false, QString()));
    EXPECT_TRUE(SqlConsole::permitted(false, QStringLiteral("录单员")));
    EXPECT_TRUE(SqlConsole::permitted(true, QStringLiteral("管理员")));
    EXPECT_FALSE(SqlConsole::permitted(true, QStringLiteral("录单员")));
    EXPECT_FALSE(SqlConsole::permitted(true, QString()));
}

} // namespace
