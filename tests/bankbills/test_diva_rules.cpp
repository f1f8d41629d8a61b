#include "bankbills/DivaRules.h"

#include <gtest/gtest.h>

using namespace DivaRules;

namespace {

std::string s(const QString& t)
{
    return t.toStdString();
}

TEST(DivaDueDate, ConvertsDaysAndDatesToCapitals)
{
    const QDate issue(2015, 1, 1);
    struct Case {
        QString typed;
        QString shown;
    } cases[] = {
        {"+180", "贰零壹伍年零陆月零叁拾日"},
        {"+0", "贰零壹伍年零壹月零壹日"},
        {" +90 ", "贰零壹伍年零肆月零壹日"},
        {"+365", "贰零壹陆年零壹月零壹日"},
        {"+-1", "贰零壹肆年壹拾贰月叁拾壹日"},
        {"2015.10.10", "贰零壹伍年零壹拾月零壹拾日"},
        {"2015/10/10", "贰零壹伍年零壹拾月零壹拾日"},
        {"2015-10-10", "贰零壹伍年零壹拾月零壹拾日"},
        {"2015.2.5", "贰零壹伍年零贰月零伍日"},
        {"2016-02-29", "贰零壹陆年零贰月贰拾玖日"},
        {"2015-11-20", "贰零壹伍年壹拾壹月零贰拾日"},
        {"2015.12.31", "贰零壹伍年壹拾贰月叁拾壹日"},
    };
    for (const Case& c : cases) {
        const DueDateEntry e = convertDueDate(c.typed, issue);
        EXPECT_EQ(e.result, DueDateEntry::Result::Converted) << s(c.typed);
        EXPECT_EQ(s(e.text), s(c.shown)) << s(c.typed);
    }
}

TEST(DivaDueDate, EmptyAndCapitalTextsStayAsTheyAre)
{
    for (const QString& typed : {QString(), QString("   "), QString("贰零壹伍年零陆月零叁拾日"), QString("2015年6月30日"),
                                 QString("年")}) {
        const DueDateEntry e = convertDueDate(typed, QDate(2015, 1, 1));
        EXPECT_EQ(e.result, DueDateEntry::Result::Unchanged) << s(typed);
    }
}

TEST(DivaDueDate, UnreadableTextsAreRefused)
{
    for (const QString& typed : {QString("abc"), QString("+"), QString("+abc"), QString("+1.5"), QString("2015-13-01"),
                                 QString("2015-02-30"), QString("15-10-10"), QString("2015-10"), QString("2015-10-10-1"),
                                 QString("2015 10 10"), QString("2015..10"), QString("2015-10-10+"),
                                 QString("+99999999")}) {
        const DueDateEntry e = convertDueDate(typed, QDate(2015, 1, 1));
        EXPECT_EQ(e.result, DueDateEntry::Result::Invalid) << s(typed);
    }
}

TEST(DivaDueDate, CapitalsReadBackIntoTheDate)
{
    for (const QDate d : {QDate(2015, 6, 30), QDate(2015, 10, 10), QDate(2026, 1, 1), QDate(2027, 12, 31),
                          QDate(2016, 2, 29), QDate(2015, 11, 20)}) {
        const DueDateValue v = dueDateFromCapital(capitalDate(d));
        EXPECT_TRUE(v.ok) << s(capitalDate(d));
        EXPECT_EQ(v.date, d) << s(capitalDate(d));
    }
    EXPECT_EQ(dueDateColumnText(QDate(2015, 6, 30)), "2015-06-30");
}

TEST(DivaDueDate, EmptyReadsAsNoDateAndHandEditedTextFails)
{
    const DueDateValue empty = dueDateFromCapital("  ");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.date.isNull());
    EXPECT_TRUE(dueDateColumnText(empty.date).isEmpty());

    for (const QString& shown : {QString("2015年6月30日"), QString("明年三月"), QString("贰零壹伍年零陆月"),
                                 QString("贰零壹伍年零贰月叁拾日"), QString("abc")}) {
        const DueDateValue v = dueDateFromCapital(shown);
        EXPECT_FALSE(v.ok) << s(shown);
        EXPECT_FALSE(v.error.isEmpty()) << s(shown);
    }
}

TEST(DivaDueDate, ListOffersFifteenToThreeHundredSixtyFiveDays)
{
    EXPECT_EQ(dueDateChoices(), (QStringList{"+15", "+30", "+60", "+90", "+120", "+150", "+180", "+270", "+365"}));
}

TEST(DivaAmountWords, CurrencyRmbAndCircleOptions)
{
    struct Case {
        QString figures, currency;
        bool withRmb, circle;
        QString words;
    } cases[] = {
        {"1234.50", "人民币", true, false, "人民币壹仟贰佰叁拾肆元伍角整"},
        {"1234.50", "人民币", false, false, "壹仟贰佰叁拾肆元伍角整"},
        {"1234.50", "人民币", true, true, "人民币壹仟贰佰叁拾肆圆伍角整"},
        {"1234.50", "美元", true, false, "人民币美元壹仟贰佰叁拾肆元伍角整"},
        {"1234.50", "美元", false, false, "美元壹仟贰佰叁拾肆元伍角整"},
        {"1234.50", "美元", false, true, "美圆壹仟贰佰叁拾肆圆伍角整"},
        {"0.00", "人民币", true, false, "人民币零元整"},
        {"0.00", "人民币", false, true, "零圆整"},
        {"100.01", "", false, false, "壹佰元零壹分"},
        {"100.01", "", true, false, "人民币壹佰元零壹分"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(amountWords(c.figures, c.currency, c.withRmb, c.circle)), s(c.words))
            << s(c.figures) << " " << s(c.currency) << c.withRmb << c.circle;
}

TEST(DivaAmountWords, ACurrencyNamedWithRmbGetsNoSecondPrefix)
{
    EXPECT_EQ(s(amountWords("5", "人民币(现钞)", true, false)), s("人民币(现钞)伍元整"));
}

} // namespace
