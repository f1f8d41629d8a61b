// The history list query without a window: conditions, bound values, order, key, count and total.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DecimalSum.h"
#include "history/HistoryQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using namespace Qt::StringLiterals;

// Each test fills the bill table through add, builds a HistoryQuery and runs it through numbers,
// so the SQL is judged by the rows it returns rather than by its text.
class HistoryQueryTest : public RunFolderTest {
protected:
    QSqlDatabase db() { return AppCore::instance().database(); }
    // The table name is joined into the SQL because an identifier cannot be bound; the four values
    // are bound. ASSERT_TRUE leaves only this helper, so after a failed insert the calling test is
    // marked failed but still runs on.
    void add(const QString& table, const QString& number, const QString& amount, const QString& issued,
             const QString& payer = QString())
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q,
                             u"insert into "_s + table
                                 + u" ([票据编号], [金额], [出票日期], [出票人全称]) values (?, ?, ?, ?)"_s,
                             // A null amount stands for a row stored without one (NULL).
                             {number, amount.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(amount),
                              issued, payer}))
            << q.lastError().text().toStdString();
    }
    // Runs sql() and values() together, as the placeholders in one must match the other in number
    // and order. The result follows the query's own order, so a test expecting more than one row
    // calls setOrder first. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    QStringList numbers(const HistoryQuery& query)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, query.sql(), query.values())) << q.lastError().text().toStdString();
        QStringList out;
        // Looked up by name once the query has run, so the check does not depend on where the
        // column stands in the result.
        const int c = q.record().indexOf(u"票据编号"_s);
        while (q.next())
            out << q.value(c).toString();
        return out;
    }
};

// Both end days count in full. Compared as plain text, "2023-05-31 23:59:59" sorts after
// "2023-05-31", so a simple upper bound would lose row d. The rows before and after lie just
// outside the range on each side.
TEST_F(HistoryQueryTest, IssueDatesWithOrWithoutATimeAreListedOnTheirDay)
{
    add(u"DataJZDTable"_s, u"a"_s, u"1"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"b"_s, u"1"_s, u"2023-05-01 16:20:00"_s);
    add(u"DataJZDTable"_s, u"c"_s, u"1"_s, u"2023-05-31"_s);
    add(u"DataJZDTable"_s, u"d"_s, u"1"_s, u"2023-05-31 23:59:59"_s);
    add(u"DataJZDTable"_s, u"before"_s, u"1"_s, u"2023-04-30 23:59:59"_s);
    add(u"DataJZDTable"_s, u"after"_s, u"1"_s, u"2023-06-01"_s);
    HistoryQuery q(u"DataJZDTable"_s);
    ASSERT_TRUE(q.addDayRange(u"出票日期"_s, QDate(2023, 5, 1), QDate(2023, 5, 31)));
    q.setOrder(db(), u"流水号"_s, u"ASC"_s);
    EXPECT_EQ(numbers(q), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));

    // The same day at both ends is a valid range and covers that whole day, with or without a
    // time.
    HistoryQuery one(u"DataJZDTable"_s);
    ASSERT_TRUE(one.addDayRange(u"出票日期"_s, QDate(2023, 5, 1), QDate(2023, 5, 1)));
    one.setOrder(db(), u"流水号"_s, u"ASC"_s);
    EXPECT_EQ(numbers(one), (QStringList{u"a"_s, u"b"_s}));

    // A range whose end comes before its start is refused, and the refusal must leave no bound
    // value behind in the query.
    HistoryQuery wrong(u"DataJZDTable"_s);
    EXPECT_FALSE(wrong.addDayRange(u"出票日期"_s, QDate(2023, 5, 31), QDate(2023, 5, 1)));
    EXPECT_TRUE(wrong.values().isEmpty());
}

// A bound is digits with at most one point. A sign, an exponent, a stray letter, a second point or
// a point alone is refused, while an empty text is told apart as Empty, meaning no bound was
// typed.
TEST_F(HistoryQueryTest, AmountBoundsMustBeOneNumber)
{
    struct Case {
        const char* text;
        HistoryQuery::Bound bound;
    } cases[] = {
        {"", HistoryQuery::Bound::Empty},        {"600", HistoryQuery::Bound::Accepted},
        {"0.5", HistoryQuery::Bound::Accepted},  {"9x", HistoryQuery::Bound::Refused},
        {"1.2.3", HistoryQuery::Bound::Refused}, {".", HistoryQuery::Bound::Refused},
        {"-5", HistoryQuery::Bound::Refused},    {"1e3", HistoryQuery::Bound::Refused},
    };
    for (const Case& c : cases) {
        HistoryQuery q(u"DataJZDTable"_s);
        EXPECT_EQ(q.addAmountBound(QString::fromUtf8(c.text), true), c.bound) << c.text;
        // Only an accepted bound may add a value; an empty or refused one leaves the query as it
        // was.
        EXPECT_EQ(q.values().size(), c.bound == HistoryQuery::Bound::Accepted ? 1 : 0) << c.text;
    }
}

// The amounts are stored as text with currency signs and thousands separators: "￥1,000.50" counts
// as 1000.5 and "EUR500.00" as 500. Row c has no amount at all and row d only blanks, which the
// bounds treat differently.
TEST_F(HistoryQueryTest, AmountsAreReadThroughTheirCleanedTextAndSummedExactly)
{
    add(u"DataJZDTable"_s, u"a"_s, u"￥1,000.50"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"b"_s, u"EUR500.00"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"c"_s, QString(), u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"d"_s, u"  "_s, u"2023-05-01"_s);

    HistoryQuery from600(u"DataJZDTable"_s);
    // The flag true makes this the lower bound, and false further down the upper one. From 600 on
    // only row a remains, so count and total must follow the same condition as the list.
    ASSERT_EQ(from600.addAmountBound(u"600"_s, true), HistoryQuery::Bound::Accepted);
    EXPECT_EQ(numbers(from600), QStringList{u"a"_s});
    const auto t = from600.totals(db());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, 1);
    EXPECT_EQ(t->total, u"1000.5"_s);

    // Without a condition all four rows are counted, although c and d add nothing: 1000.50 +
    // 500.00 gives "1500.5", with the trailing zero dropped.
    HistoryQuery all(u"DataJZDTable"_s);
    const auto everything = all.totals(db());
    ASSERT_TRUE(everything);
    EXPECT_EQ(everything->count, 4);
    EXPECT_EQ(everything->total, u"1500.5"_s);

    // The upper bound includes its own value, so b with exactly 500 is listed.
    HistoryQuery upTo(u"DataJZDTable"_s);
    upTo.addAmountBound(u"500"_s, false);
    upTo.setOrder(db(), u"流水号"_s, u"ASC"_s);
    // A blank amount reads as 0; a missing one (null) meets no bound.
    EXPECT_EQ(numbers(upTo), (QStringList{u"b"_s, u"d"_s}));
}

// An empty table is still a successful query, so the optional holds a value. The total is an empty
// text and not "0", which keeps "nothing to add" apart from a sum of zero.
TEST_F(HistoryQueryTest, AnEmptyTableCountsNothingAndHasNoTotal)
{
    const auto t = HistoryQuery(u"DataJZDTable"_s).totals(db());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, 0);
    EXPECT_TRUE(t->total.isEmpty());
}

// Typed % and _ must match themselves. Taken as LIKE wildcards, either would match all four
// numbers instead of one. The search ignores case, so "ab" finds AB1, and a quote is ordinary
// text.
TEST_F(HistoryQueryTest, ContainsModeSearchesWildcardsAsText)
{
    add(u"DataJZDTable"_s, u"A%1"_s, u"1"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"AB1"_s, u"1"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"A_1"_s, u"1"_s, u"2023-05-01"_s);
    add(u"DataJZDTable"_s, u"x'y"_s, u"1"_s, u"2023-05-01"_s, u"棠鹭贸易"_s);
    for (const auto& [typed, expected] : QList<std::pair<QString, QStringList>>{
             {u"%"_s, {u"A%1"_s}}, {u"_"_s, {u"A_1"_s}}, {u"ab"_s, {u"AB1"_s}}, {u"'"_s, {u"x'y"_s}}}) {
        HistoryQuery q(u"DataJZDTable"_s);
        q.addText(u"票据编号"_s, typed, false);
        EXPECT_EQ(numbers(q), expected) << typed.toStdString();
    }
    // Exact mode compares the whole value, so "A" finds nothing although three numbers start with
    // it.
    HistoryQuery exact(u"DataJZDTable"_s);
    exact.addText(u"票据编号"_s, u"A"_s, true);
    EXPECT_TRUE(numbers(exact).isEmpty());
    HistoryQuery payer(u"DataJZDTable"_s);
    payer.addText(u"出票人全称"_s, u"贸易"_s, false);
    EXPECT_EQ(numbers(payer), QStringList{u"x'y"_s});
}

// Column and direction become part of the SQL text, so they are checked instead of bound: the
// column against the table's real columns, the direction against ASC and DESC in either case.
TEST_F(HistoryQueryTest, OnlyRealColumnsAndTwoDirectionsOrder)
{
    HistoryQuery q(u"DataJZDTable"_s);
    EXPECT_TRUE(q.setOrder(db(), u"金额"_s, u"desc"_s));
    EXPECT_TRUE(q.sql().endsWith(u"order by [金额] DESC"_s)) << q.sql().toStdString();
    EXPECT_FALSE(q.setOrder(db(), u"金额] desc; drop table DataJZDTable; --"_s, u"ASC"_s));
    EXPECT_FALSE(q.setOrder(db(), u"金额"_s, u"ASC, 1"_s));
    // The order accepted at the start is gone too: a refused order leaves the query unordered
    // rather than keeping the earlier one.
    EXPECT_FALSE(q.sql().contains(u"order by"_s));
}

// Equal conditions must give equal keys, and one changed value a different key. The amount is a
// bound value, so a key built from the SQL text alone could miss the step from 5 to 6.
TEST_F(HistoryQueryTest, TheKeyChangesWithEveryValue)
{
    auto build = [](const QString& number, const QString& from) {
        HistoryQuery q(u"DataJZDTable"_s);
        q.addText(u"票据编号"_s, number, false);
        q.addAmountBound(from, true);
        return q.key();
    };
    EXPECT_EQ(build(u"12"_s, u"5"_s), build(u"12"_s, u"5"_s));
    EXPECT_NE(build(u"12"_s, u"5"_s), build(u"13"_s, u"5"_s));
    EXPECT_NE(build(u"12"_s, u"5"_s), build(u"12"_s, u"6"_s));
    EXPECT_NE(build(u"12"_s, u"5"_s), u"edtSQLQur"_s);
}

TEST(DatePresets, NodesWithTodayFixed)
{
    // A fixed day keeps the expected dates independent of the clock. The short spans count today:
    // three days run from the 12th to the 14th, a week from the 8th. Three months start 90 days
    // back, on 15 September, not on the 14th as the calendar would give. For one month and one
    // year, 30 and 365 days back happen to meet the calendar date.
    const QDate today(2026, 12, 14);
    struct Case {
        const char* node;
        QDate from;
    } cases[] = {
        {"今天", today},
        {"最近三天", QDate(2026, 12, 12)},
        {"最近一周", QDate(2026, 12, 8)},
        {"最近一个月", QDate(2026, 11, 14)},
        {"最近三个月", QDate(2026, 9, 15)},
        {"最近一年", QDate(2025, 12, 14)},
        {"本月内", QDate(2026, 12, 1)},
        {"本年度内", QDate(2026, 1, 1)},
    };
    for (const Case& c : cases) {
        const auto r = datePresetRange(QString::fromUtf8(c.node), today);
        ASSERT_TRUE(r) << c.node;
        EXPECT_EQ(r->from, c.from) << c.node;
        EXPECT_EQ(r->to, today) << c.node;
    }
    // A node that is no preset gives no range. The other dates have a function of their own, whose
    // range here starts eighteen months before today.
    EXPECT_FALSE(datePresetRange(u"其他日期"_s, today));
    EXPECT_FALSE(datePresetRange(u"开票日期"_s, today));
    EXPECT_EQ(otherDatesRange(today).from, QDate(2025, 6, 14));
}

// The sums are compared as text because binary floating point would not give exactly 0.3 for 0.1 +
// 0.2. Trailing zeros are dropped, amounts that cancel out give "0", and a list without one
// readable amount gives an empty text.
TEST(DecimalSums, ExactPlainDecimals)
{
    struct Case {
        std::vector<const char*> amounts;
        const char* sum;
    } cases[] = {
        {{"0.1", "0.2"}, "0.3"},
        {{"￥1,000.50"}, "1000.5"},
        {{"10.00", "5"}, "15"},
        {{"-3", "1.25"}, "-1.75"},
        {{"0.10", "-0.1"}, "0"},
        {{"", "abc", "  "}, ""},
        {{"EUR 12,345,678.90", "0.01"}, "12345678.91"},
    };
    for (const Case& c : cases) {
        DecimalSum s;
        for (const char* a : c.amounts)
            s.add(QString::fromUtf8(a));
        EXPECT_EQ(s.text(), QString::fromUtf8(c.sum)) << c.sum;
    }
    // The single-value reading has no such empty result: a text without digits is simply 0.
    EXPECT_DOUBLE_EQ(amountTextValue(u"￥1,000.50"_s), 1000.5);
    EXPECT_DOUBLE_EQ(amountTextValue(u"EUR"_s), 0.0);
}

} // namespace
