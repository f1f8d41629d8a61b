#include "core/Functions.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

struct WordsCase {
    const char* amount;
    const char* words;
};

TEST(CapitalWords, BankCases)
{
    const WordsCase cases[] = {
        {"0", "零元整"},
        {"1", "壹元整"},
        {"0.5", "伍角整"},
        {"0.05", "伍分"},
        {"1.01", "壹元零壹分"},
        {"10", "壹拾元整"},
        {"100.01", "壹佰元零壹分"},
        {"1000.05", "壹仟元零伍分"},
        {"10000", "壹万元整"},
        {"1000000", "壹佰万元整"},
        {"20001000.1", "贰仟万壹仟元壹角整"},
        {"105000000", "壹亿零伍佰万元整"},
        {"123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {"-35.2", "负叁拾伍元贰角整"},
        // Zeros between units.
        {"100010000", "壹亿零壹万元整"},
        {"200000.2", "贰拾万元贰角整"},
        {"1409.50", "壹仟肆佰零玖元伍角整"},
        {"6007.14", "陆仟零柒元壹角肆分"},
        // The 零 may be left out where the 万 or 元 place is 0 and the next place is not (壹仟陆佰捌拾元叁角贰分).
        {"107000.53", "壹拾万柒仟元伍角叁分"},
        {"1680.32", "壹仟陆佰捌拾元叁角贰分"},
        {"100000000.5", "壹亿元伍角整"},
        {"10000.05", "壹万元零伍分"},
        {"1010101.01", "壹佰零壹万零壹佰零壹元零壹分"},
        {"999999999.99", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Rounding is on the decimal text, half away from zero.
        {"2.675", "贰元陆角捌分"},
        {"-2.675", "负贰元陆角捌分"},
        {"0.994", "玖角玖分"},
        {"0.995", "壹元整"},
        {"1e-5", "零元整"},
        {"0.004", "零元整"},
        {"-0.004", "零元整"},
        {"1.5e3", "壹仟伍佰元整"},
        {" 12 ", "壹拾贰元整"},
    };
    for (const WordsCase& c : cases) {
        const auto words = amountToCapitalWords(QString::fromUtf8(c.amount));
        ASSERT_TRUE(words.has_value()) << c.amount;
        EXPECT_EQ(*words, QString::fromUtf8(c.words)) << c.amount;
    }
}

// Reads capital words back into cents, independently of how they were written.
long long centsOfWords(QString w, bool* ok)
{
    const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    long long sign = 1, yi = 0, wan = 0, section = 0, digit = 0, cents = 0;
    if (w.startsWith(u'负')) {
        sign = -1;
        w.remove(0, 1);
    }
    if (w.endsWith(u'整'))
        w.chop(1);
    *ok = !w.isEmpty();
    for (QChar c : w) {
        const qsizetype d = numerals.indexOf(c);
        if (d >= 0) {
            digit = d;
            continue;
        }
        switch (c.unicode()) {
        case u'拾': section += digit * 10; break;
        case u'佰': section += digit * 100; break;
        case u'仟': section += digit * 1000; break;
        case u'万': wan = section + digit; section = 0; break;
        case u'亿': yi = wan * 10000 + section + digit; wan = 0; section = 0; break;
        case u'元': cents += (yi * 100000000 + wan * 10000 + section + digit) * 100; break;
        case u'角': cents += digit * 10; break;
        case u'分': cents += digit; break;
        default: *ok = false;
        }
        digit = 0;
    }
    return sign * cents;
}

TEST(CapitalWords, WordsReadBackToTheAmountWithoutStrayZeros)
{
    std::vector<long long> amounts;
    // Every pattern of 0 and 1 over eleven cent digits shows each run of zeros between units.
    for (int bits = 1; bits < (1 << 11); ++bits) {
        long long v = 0;
        for (int i = 10; i >= 0; --i)
            v = v * 10 + ((bits >> i) & 1);
        amounts.push_back(v);
    }
    std::mt19937_64 rng(20261216);
    for (int i = 0; i < 20000; ++i)
        amounts.push_back((1 + static_cast<long long>(rng() % 99999999999ULL)) * ((i % 7 == 0) ? -1 : 1));
    const QString unitsAfterZero = QStringLiteral("拾佰仟万亿元角分整");
    for (long long cents : amounts) {
        const long long a = cents < 0 ? -cents : cents;
        const QString text = QStringLiteral("%1%2.%3")
                                 .arg(cents < 0 ? "-" : "")
                                 .arg(a / 100)
                                 .arg(a % 100, 2, 10, QLatin1Char('0'));
        const QString words = amountToCapitalWords(text).value();
        bool ok = false;
        EXPECT_EQ(centsOfWords(words, &ok), cents) << text.toStdString() << " " << words.toStdString();
        EXPECT_TRUE(ok) << words.toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("零零")) || words.contains(QStringLiteral("亿万")))
            << words.toStdString();
        EXPECT_FALSE(words.startsWith(u'零') || words.startsWith(QStringLiteral("负零"))) << words.toStdString();
        const qsizetype z = words.indexOf(u'零');
        if (z >= 0)
            for (qsizetype at = z; at >= 0; at = words.indexOf(u'零', at + 1))
                EXPECT_FALSE(at + 1 >= words.size() || unitsAfterZero.contains(words.at(at + 1)))
                    << words.toStdString();
        EXPECT_EQ(words.endsWith(u'整'), a % 10 == 0) << words.toStdString();
    }
}

TEST(CapitalWords, NumbersGoThroughTheirShortestDecimalText)
{
    // 2.675 is 2.67499999... as a double; the text the user typed is what rounds.
    EXPECT_EQ(amountToCapitalWords(2.675).value(), "贰元陆角捌分");
    EXPECT_EQ(amountToCapitalWords(1.005).value(), "壹元零壹分");
    EXPECT_EQ(amountToCapitalWords(123456789.12).value(), "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分");
    EXPECT_EQ(amountToCapitalWords(0.00001).value(), "零元整");
    EXPECT_EQ(amountToCapitalWords(-35.2).value(), "负叁拾伍元贰角整");
    EXPECT_EQ(amountToChineseCapital(10000.0).value(), "壹万元整");
    EXPECT_EQ(amountToChineseCapital(QStringLiteral("1000.05")).value(), "壹仟元零伍分");
}

TEST(CapitalWords, ConversionErrorsReachTheCaller)
{
    for (const char* bad : {"", " ", "abc", "1.2.3", "12元", ".", "-", "1e", "1e+", "1,234", "１２"})
        EXPECT_FALSE(amountToCapitalWords(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_FALSE(amountToCapitalWords(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(amountToCapitalWords(std::numeric_limits<double>::infinity()).has_value());
    // Beyond the unit table.
    EXPECT_FALSE(amountToCapitalWords(QStringLiteral("10000000000000")).has_value());
    EXPECT_FALSE(amountToCapitalWords(1e300).has_value());
    EXPECT_FALSE(amountToChineseCapital(QStringLiteral("x")).has_value());
}

TEST(FormatMoney, TwoDecimalsRoundedOnTheText)
{
    struct Case {
        const char* amount;
        const char* plain;
        const char* grouped;
    } cases[] = {
        {"1234567.8", "1234567.80", "1,234,567.80"},
        {"2.675", "2.68", "2.68"},
        {"-1234.5", "-1234.50", "-1,234.50"},
        {"0", "0.00", "0.00"},
        {"0.005", "0.01", "0.01"},
        {"-0.001", "0.00", "0.00"},
        {"999.995", "1000.00", "1,000.00"},
        {"123", "123.00", "123.00"},
        {"1e-5", "0.00", "0.00"},
        {"1e21", "1000000000000000000000.00", "1,000,000,000,000,000,000,000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMoney(false, QString::fromUtf8(c.amount)).value_or("?"), c.plain) << c.amount;
        EXPECT_EQ(formatMoney(true, QString::fromUtf8(c.amount)).value_or("?"), c.grouped) << c.amount;
    }
    EXPECT_EQ(formatMoney(false, 2.675).value(), "2.68");
    EXPECT_EQ(formatMoney(true, 1e-5).value(), "0.00");
    EXPECT_EQ(formatMoney(true, 1e21).value(), "1,000,000,000,000,000,000,000.00");
    EXPECT_FALSE(formatMoney(true, QStringLiteral("12a")).has_value());
}

TEST(CapitalDigits, CellsPerPositionAndFormat)
{
    struct Case {
        const char* amount;
        int positions;
        const char* format;
        const char* cells;
    } cases[] = {
        {"1234.5", 6, "0.00", "零零壹贰叁肆伍零"},
        {"1234", 3, "0.00", "超出位数限制"},
        {"1234", 4, "0", "壹贰叁肆"},
        {"1234.5", 4, "0", "壹贰叁伍"},
        {"1234.45", 5, ".0", "零壹贰叁肆伍"},
        {"1234.45", 5, "0.0", "零壹贰叁肆伍"},
        {"1234.455", 5, ".00", "零壹贰叁肆肆陆"},
        {"1234.455", 5, "anything", "零壹贰叁肆肆陆"},
        {"0", 9, "0.00", "零"},
        {"0.00", 3, "0", "零"},
        {"0.5", 3, "0.00", "零零零伍零"},
        {"999.995", 3, "0.00", "超出位数限制"},
        {"999.994", 3, "0.00", "玖玖玖玖玖"},
        {"1,234.5", 6, "0.00", "零零壹贰叁肆伍零"},
        {"1e-5", 2, "0.00", "零零零零"},
        {"123456789.12", 9, "0.00", "壹贰叁肆伍陆柒捌玖壹贰"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(amountToCapitalDigits(QString::fromUtf8(c.amount), c.positions, QString::fromUtf8(c.format))
                      .value_or("?"),
                  QString::fromUtf8(c.cells))
            << c.amount << " " << c.positions << " " << c.format;
    }
}

TEST(CapitalDigits, NumbersAndTheBlankWord)
{
    EXPECT_EQ(amountToCapitalDigits(1234.5, 6, "0.00").value(), "零零壹贰叁肆伍零");
    EXPECT_EQ(amountToCapitalDigits(2.675, 1, "0.00").value(), "贰陆捌");
    EXPECT_EQ(amountToCapitalDigits(0.0, 4, "0").value(), "零");
    // The custom form passes 零 and the waybill form none; both show leading zeros as 零.
    EXPECT_EQ(amountToCapitalDigits(QStringLiteral("12.3"), 9, "0.00", QStringLiteral("零")).value(),
              "零零零零零零零壹贰叁零");
    EXPECT_EQ(amountToCapitalDigits(QStringLiteral("12.3"), 9, "0.00", QString()).value(), "零零零零零零零壹贰叁零");
    // Another blank word fills only the cells that the padding adds.
    EXPECT_EQ(amountToCapitalDigits(QStringLiteral("0.3"), 3, "0.00", QStringLiteral("ｘ")).value(), "ｘｘ零叁零");
    EXPECT_EQ(amountToCapitalDigits(QStringLiteral("1234.5"), 3, "0.00", QStringLiteral("ｘ")).value(), "超出位数限制");
}

TEST(CapitalDigits, ConversionErrors)
{
    EXPECT_FALSE(amountToCapitalDigits(QStringLiteral("abc"), 6, "0.00").has_value());
    EXPECT_FALSE(amountToCapitalDigits(QStringLiteral(""), 6, "0.00").has_value());
    EXPECT_FALSE(amountToCapitalDigits(QStringLiteral("-12"), 6, "0.00").has_value());
    EXPECT_FALSE(amountToCapitalDigits(-12.0, 6, "0.00").has_value());
    EXPECT_FALSE(amountToCapitalDigits(std::numeric_limits<double>::quiet_NaN(), 6, "0.00").has_value());
}

TEST(NormaliseAmount, CleansTypedText)
{
    const WordsCase cases[] = {
        {"１２，３４５．６元", "12345.6"},
        {"  1,234.50 ", "1234.50"},
        {"０。５", "0.5"},
        {"-12.5", "-12.5"},
        {"RMB 1 000", "1000"},
        {"\t\t", ""},
        {"", ""},
        {"abc", ""},
        {"９８７６５４３２１０", "9876543210"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(normaliseAmountText(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(IsNumberText, DigitsAndPointsOnly)
{
    EXPECT_TRUE(isNumberText("12.5"));
    EXPECT_TRUE(isNumberText("007"));
    EXPECT_FALSE(isNumberText(" 12.5"));
    EXPECT_FALSE(isNumberText("12.5 "));
    EXPECT_FALSE(isNumberText(""));
    EXPECT_FALSE(isNumberText("-1"));
    EXPECT_FALSE(isNumberText("1,000"));
    EXPECT_FALSE(isNumberText(QStringLiteral("１２")));
    // One number only.
    EXPECT_FALSE(isNumberText(QStringLiteral("1.2.3")));
    EXPECT_FALSE(isNumberText(QStringLiteral(".")));
    EXPECT_TRUE(isNumberText(QStringLiteral(".5")));
}

TEST(DateCapitals, DaysAndMonthsBothWays)
{
    const char* expected[31] = {
        "零壹", "零贰", "零叁", "零肆", "零伍", "零陆", "零柒", "零捌", "零玖", "零壹拾",
        "壹拾壹", "壹拾贰", "壹拾叁", "壹拾肆", "壹拾伍", "壹拾陆", "壹拾柒", "壹拾捌", "壹拾玖", "零贰拾",
        "贰拾壹", "贰拾贰", "贰拾叁", "贰拾肆", "贰拾伍", "贰拾陆", "贰拾柒", "贰拾捌", "贰拾玖", "零叁拾",
        "叁拾壹",
    };
    for (int n = 1; n <= 31; ++n) {
        const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString capital = QString::fromUtf8(expected[n - 1]);
        EXPECT_EQ(dateNumberToCapital(QString::number(n)).value_or("?"), capital) << n;
        EXPECT_EQ(dateNumberToCapital(two).value_or("?"), capital) << two.toStdString();
        EXPECT_EQ(capitalToDateNumber(capital), two) << n;
    }
}

TEST(DateCapitals, OutOfRangeAndErrors)
{
    for (const char* n : {"0", "00", "32", "99", "-5"})
        EXPECT_EQ(dateNumberToCapital(n).value_or("?"), "") << n;
    for (const char* n : {"", "a", "1a", " 5", "20x6", "2O26"})
        EXPECT_FALSE(dateNumberToCapital(n).has_value()) << n;
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("零拾")), "");
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("伍")), "");
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("")), "");
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("  零伍 ")), "05");
}

TEST(DateCapitals, YearsDigitByDigit)
{
    const WordsCase years[] = {
        {"2026", "贰零贰陆"}, {"1999", "壹玖玖玖"}, {"2000", "贰零零零"}, {"0001", "零零零壹"}, {"2345678901", "贰叁肆伍陆柒捌玖零壹"},
    };
    for (const WordsCase& y : years) {
        EXPECT_EQ(dateNumberToCapital(y.amount).value_or("?"), QString::fromUtf8(y.words)) << y.amount;
        EXPECT_EQ(capitalToDateNumber(QString::fromUtf8(y.words)), y.amount) << y.amount;
    }
    // Three digits are a year too, but three capitals are only six bytes and read as a day or month.
    EXPECT_EQ(dateNumberToCapital("026").value_or("?"), "零贰陆");
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("零贰陆")), "");
    // Only the numerals of a long text are changed.
    EXPECT_EQ(capitalToDateNumber(QStringLiteral("贰零贰陆年")), "2026年");
}

} // namespace
