// Bill numbers: the counted part of a start number, registered ranges and renumbered rows.
#include "support/RunFolderFixture.h"

#include "bankbills/BillNumbers.h"
#include "core/AppCore.h"
#include "core/Database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pins down how bill numbers are counted on, listed and stored. The first tests call the string
// helpers directly: numbersFrom and incCheckNO count on from a text, and range turns two typed
// bounds into a list or a refusal. The database tests pass such lists to registerNumbers, or keys
// and a start number to renumber, and read the tables back through the connection that AppCore
// holds.
TEST(BillNumbersTest, RenumberingCountsTheLastRunOfDigits)
{
    const QString thirty = u"123456789012345678901234560998"_s;
    struct Case {
        QString start;
        QStringList numbers;
    };
    // The first number is the start itself, and the counted digits keep their width until they
    // need more: 0099 becomes 0100, but 98 grows to 100. In 2023-0099 the year stays, being an
    // earlier run. Full-width digits come back as ASCII from the first number on, while full-width
    // letters stay. Text without digits gives an empty list.
    const Case cases[] = {
        {u"NO0098A"_s, {u"NO0098A"_s, u"NO0099A"_s, u"NO0100A"_s}},
        {u"CD-0009"_s, {u"CD-0009"_s, u"CD-0010"_s, u"CD-0011"_s}},
        {u"2023-0099"_s, {u"2023-0099"_s, u"2023-0100"_s, u"2023-0101"_s}},
        {u"AB-0001"_s, {u"AB-0001"_s, u"AB-0002"_s, u"AB-0003"_s}},
        {u"A1B2"_s, {u"A1B2"_s, u"A1B3"_s, u"A1B4"_s}},
        {u"X.98"_s, {u"X.98"_s, u"X.99"_s, u"X.100"_s}},
        {u"ＮＯ９８"_s, {u"ＮＯ98"_s, u"ＮＯ99"_s, u"ＮＯ100"_s}},
        {thirty, {thirty, u"123456789012345678901234560999"_s, u"123456789012345678901234561000"_s}},
        {u"ABC"_s, {}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BillNumbers::numbersFrom(c.start, 3), c.numbers) << c.start.toStdString();
}

TEST(BillNumbersTest, IncrementIsExactPaddedAndNeverCut)
{
    EXPECT_EQ(BillNumbers::incCheckNO(u"99"_s, 1), u"100"_s);
    EXPECT_EQ(BillNumbers::incCheckNO(u"0000"_s, 0), u"0000"_s);
    EXPECT_EQ(BillNumbers::incCheckNO(u"0009"_s, 991), u"1000"_s);
    // Thirty nines do not fit in 64 bits; the carry has to run through all thirty places and add
    // one.
    EXPECT_EQ(BillNumbers::incCheckNO(u"999999999999999999999999999999"_s, 1), u"1"_s + QString(30, u'0'));
    EXPECT_EQ(BillNumbers::getCheckNOPrefix(u"NO0098A"_s), u"NO"_s);
    EXPECT_EQ(BillNumbers::getCheckNOSuffix(u"NO0098A"_s), u"A"_s);
    // Without digits the whole text counts as the suffix.
    EXPECT_EQ(BillNumbers::getCheckNOSuffix(u"ABC"_s), u"ABC"_s);
}

TEST(BillNumbersTest, RangeBounds)
{
    struct Case {
        QString from, to;
        int length;
        QString prefix;
        qsizetype count;
        QString first, last, refusal;
    };
    // Both bounds count, so 1 to 100 gives 100 numbers and 1 to 101 is refused. A number longer
    // than the length keeps its last digits: 123456789 at length 8 gives 23456789.
    // 18446744073709551615 is the largest unsigned 64-bit value: from 0 up to it, last - first + 1
    // would wrap to 0, and the refusal must still come. A bound beyond that value is refused as
    // kNotDigits.
    const Case cases[] = {
        {u"1"_s, u"100"_s, 8, QString(), 100, u"00000001"_s, u"00000100"_s, QString()},
        {u"1"_s, u"3"_s, 8, u"AB"_s, 3, u"AB00000001"_s, u"AB00000003"_s, QString()},
        {u"123456789"_s, u"123456790"_s, 8, QString(), 2, u"23456789"_s, u"23456790"_s, QString()},
        {u" 7 "_s, u"7"_s, 4, QString(), 1, u"0007"_s, u"0007"_s, QString()},
        {u"1"_s, u"101"_s, 8, QString(), 0, {}, {}, BillNumbers::kTooMany},
        {u"5"_s, u"3"_s, 8, QString(), 0, {}, {}, BillNumbers::kReversed},
        {u"-5"_s, u"3"_s, 8, QString(), 0, {}, {}, BillNumbers::kNotDigits},
        {u"+5"_s, u"6"_s, 8, QString(), 0, {}, {}, BillNumbers::kNotDigits},
        {u"1"_s, u"abc"_s, 8, QString(), 0, {}, {}, BillNumbers::kNotDigits},
        {u"0"_s, u"18446744073709551615"_s, 8, QString(), 0, {}, {}, BillNumbers::kTooMany},
        {u"18446744073709551615"_s, u"18446744073709551615"_s, 4, QString(), 1, u"1615"_s, u"1615"_s, QString()},
        {u"1"_s, u"99999999999999999999999"_s, 8, QString(), 0, {}, {}, BillNumbers::kNotDigits},
    };
    for (const Case& c : cases) {
        const BillNumbers::Range r = BillNumbers::range(c.from, c.to, c.length, c.prefix);
        EXPECT_EQ(r.refusal, c.refusal) << c.from.toStdString() << ".." << c.to.toStdString();
        // Stops on a wrong size, because first() and last() below must not be called on an empty
        // list.
        ASSERT_EQ(r.numbers.size(), c.count) << c.from.toStdString();
        if (c.count > 0) {
            EXPECT_EQ(r.numbers.first(), c.first);
            EXPECT_EQ(r.numbers.last(), c.last);
        }
    }
}

class BillNumbersDbTest : public RunFolderTest {
public:
    QSqlDatabase db() { return AppCore::instance().database(); }
    // A failed statement or an empty result gives an invalid QVariant, which reads as 0 or as an
    // empty string.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db());
        if (!Db::exec(q, sql) || !q.next())
            return {};
        return q.value(0);
    }
    // The assertion returns from this helper only, so the calling test runs on after a failed
    // statement.
    void exec(const QString& sql)
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, sql)) << sql.toStdString();
    }
};

TEST_F(BillNumbersDbTest, RegistrationWritesUnusedRowsAndSkipsHeldNumbers)
{
    // The held number is in lower case, yet registering AB00000002 must clash with it.
    exec(u"insert into DataZPTable ([票据编号], [票据状态]) values ('ab00000002', '已用')"_s);
    const BillNumbers::Range r = BillNumbers::range(u"1"_s, u"3"_s, 8, u"AB"_s);
    const BillNumbers::Registered done = BillNumbers::registerNumbers(
        db(), {u"DataZPTable"_s, u"默认"_s, u"棠鹭贸易有限公司"_s, u"6200"_s, u"示例银行"_s}, r.numbers);
    EXPECT_EQ(done.error, QString());
    EXPECT_EQ(done.written, (QStringList{u"AB00000001"_s, u"AB00000003"_s}));
    EXPECT_EQ(done.messages, QStringList{u"登记票据“AB00000002”失败！可能该票据号码已经登记过了！"_s});
    EXPECT_EQ(scalar(u"select count(*) from DataZPTable where [票据状态] = '未用' and [金额] = '0' "
                     "and [付款行名称] = '示例银行' and [出票人账号] = '6200' and [模板种类] = '默认'"_s).toInt(), 2);
}

TEST_F(BillNumbersDbTest, UnexpectedErrorRollsTheRunBack)
{
    // The third of five numbers fails for a reason other than being held. 00000001 and 00000002
    // come before it in the list, so an empty table at the end shows that nothing of the run was
    // kept.
    exec(u"create trigger refuse before insert on DataDHDTable when new.[票据编号] = '00000003' "
         "begin select raise(abort, 'disk full'); end"_s);
    const BillNumbers::Registered done = BillNumbers::registerNumbers(
        db(), {u"DataDHDTable"_s, QString(), QString(), QString(), QString()},
        BillNumbers::range(u"1"_s, u"5"_s, 8, QString()).numbers);
    EXPECT_TRUE(done.error.startsWith(u"登记错误,Error="_s)) << done.error.toStdString();
    EXPECT_TRUE(done.error.contains(u"disk full"_s));
    EXPECT_TRUE(done.written.isEmpty());
    EXPECT_EQ(scalar(u"select count(*) from DataDHDTable"_s).toInt(), 0);
}

TEST_F(BillNumbersDbTest, RenumberWritesEveryKeyedRowOrNone)
{
    for (int i = 0; i < 4; ++i)
        exec(u"insert into DataDIVATable ([票据编号]) values ('')"_s);
    // Numbers go out in the order of the keys, not of the rows: row 3 gets NO0098A, row 1 NO0099A
    // and row 2 NO0100A. Row 4 is not in the list and stays empty, hence the comma at the end of
    // the joined text.
    EXPECT_TRUE(BillNumbers::renumber(db(), u"DataDIVATable"_s, {3, 1, 2}, u"NO0098A"_s));
    EXPECT_EQ(scalar(u"select group_concat([票据编号], ',') from (select [票据编号] from DataDIVATable order by [流水号])"_s)
                  .toString(),
              u"NO0099A,NO0100A,NO0098A,"_s);
    // A start without digits, or a table that takes no numbers, changes nothing.
    EXPECT_FALSE(BillNumbers::renumber(db(), u"DataDIVATable"_s, {4}, u"ABC"_s));
    EXPECT_FALSE(BillNumbers::renumber(db(), u"CKPersonalInfoTable"_s, {1}, u"7"_s));
    EXPECT_EQ(scalar(u"select [票据编号] from DataDIVATable where [流水号] = 4"_s).toString(), QString());
    // A key that is text from a grid is bound as a value, never read as SQL.
    EXPECT_TRUE(BillNumbers::updateCheckNOByIDs(db(), u"DataDIVATable"_s, {4}, {u"X7'; drop table DataDIVATable; --"_s}));
    EXPECT_EQ(scalar(u"select [票据编号] from DataDIVATable where [流水号] = 4"_s).toString(),
              u"X7'; drop table DataDIVATable; --"_s);
}

} // namespace
