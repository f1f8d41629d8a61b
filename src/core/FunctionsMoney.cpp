#include "core/FunctionsMoney.h"

#include "core/Functions.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr char16_t kNumerals[] = u"零壹贰叁肆伍陆柒捌玖";
// Numerals 0-9, "-", then the units; the digit k places from the right of the cents takes the unit at 25 - k.
constexpr char16_t kUnits[] = u"零壹贰叁肆伍陆柒捌玖-万仟佰拾亿仟佰拾万仟佰拾元角分";
constexpr int kMaxCentDigits = 15;

// Day and month capitals: a leading 零 guards 1 to 10, 20 and 30 against an added digit.
const char16_t* const kDayCapitals[31] = {
    u"零壹", u"零贰", u"零叁", u"零肆", u"零伍", u"零陆", u"零柒", u"零捌", u"零玖", u"零壹拾",
    u"壹拾壹", u"壹拾贰", u"壹拾叁", u"壹拾肆", u"壹拾伍", u"壹拾陆", u"壹拾柒", u"壹拾捌", u"壹拾玖", u"零贰拾",
    u"贰拾壹", u"贰拾贰", u"贰拾叁", u"贰拾肆", u"贰拾伍", u"贰拾陆", u"贰拾柒", u"贰拾捌", u"贰拾玖", u"零叁拾",
    u"叁拾壹",
};

// A number as its decimal digits: the integer part without leading zeros (empty for 0) and the fraction.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;

    bool isZero() const
    {
        return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Reads "[blanks][sign]digits[.digits][e[sign]digits][blanks]"; at least one mantissa digit.
std::optional<Decimal> parseDecimal(QStringView text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].unicode() <= 0x20)
        ++i;
    while (n > i && text[n - 1].unicode() <= 0x20)
        --n;
    Decimal d;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    std::string digits;
    qsizetype point = -1;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c))
            digits.push_back(char(c.unicode()));
        else if (c == u'.' && point < 0)
            point = qsizetype(digits.size());
        else
            break;
    }
    if (digits.empty())
        return std::nullopt;
    if (point < 0)
        point = qsizetype(digits.size());
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            minus = text[i] == u'-';
            ++i;
        }
        if (i >= n)
            return std::nullopt;
        int exponent = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i].unicode() - '0');
            // Far beyond any amount; refuse rather than build a huge text.
            if (exponent > 400)
                return std::nullopt;
        }
        point += minus ? -exponent : exponent;
    }
    if (i != n)
        return std::nullopt;
    if (point < 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    } else if (point > qsizetype(digits.size())) {
        digits.append(size_t(point - qsizetype(digits.size())), '0');
    }
    const size_t firstWhole = digits.find_first_not_of('0');
    d.whole = firstWhole < size_t(point) ? digits.substr(firstWhole, size_t(point) - firstWhole) : std::string();
    d.fraction = digits.substr(size_t(point));
    return d;
}

// The shortest decimal text that reads back as the same double, in plain fixed form.
std::optional<Decimal> decimalOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    return parseDecimal(QString::fromLatin1(buf, r.ptr - buf));
}

// Rounds to exactly `places` decimals, half away from zero, on the digits themselves.
Decimal rounded(const Decimal& d, int places)
{
    Decimal r;
    r.negative = d.negative;
    r.whole = d.whole;
    r.fraction = d.fraction.substr(0, size_t(places));
    r.fraction.resize(size_t(places), '0');
    if (d.fraction.size() > size_t(places) && d.fraction[size_t(places)] >= '5') {
        std::string all = r.whole + r.fraction;
        size_t k = all.size();
        while (k > 0 && all[k - 1] == '9')
            all[--k] = '0';
        if (k == 0)
            all.insert(all.begin(), '1');
        else
            ++all[k - 1];
        r.whole = all.substr(0, all.size() - size_t(places));
        r.fraction = all.substr(all.size() - size_t(places));
    }
    if (r.isZero())
        r.negative = false;
    return r;
}

// Replaces every non-overlapping `from` by the single character `to`, left to right, in place.
void replaceAll(char16_t* buf, int& len, std::u16string_view from, char16_t to)
{
    const int m = int(from.size());
    int w = 0, r = 0;
    while (r < len) {
        if (r + m <= len && std::u16string_view(buf + r, size_t(m)) == from) {
            buf[w++] = to;
            r += m;
        } else {
            buf[w++] = buf[r++];
        }
    }
    len = w;
}

std::optional<QString> capitalWords(const std::optional<Decimal>& amount)
{
    if (!amount)
        return std::nullopt;
    const Decimal cents = rounded(*amount, 2);
    // An amount that rounds to no cent reads as zero, never as a bare "整".
    if (cents.isZero())
        return QStringLiteral("零元整");
    std::string digits = cents.whole + cents.fraction;
    digits.erase(0, digits.find_first_not_of('0'));
    if (int(digits.size()) > kMaxCentDigits)
        return std::nullopt;

    char16_t buf[2 * kMaxCentDigits + 1];
    int len = 0;
    if (cents.negative)
        buf[len++] = u'负';
    char16_t* words = buf + len;
    int wordsLen = 0;
    const int count = int(digits.size());
    for (int i = 0; i < count; ++i) {
        words[wordsLen++] = kNumerals[digits[size_t(i)] - '0'];
        words[wordsLen++] = kUnits[25 - (count - 1 - i)];
    }
    // The clean-up, in this order: each step sees the result of the one before.
    static constexpr struct {
        std::u16string_view from;
        char16_t to;
    } steps[] = {
        {u"零仟", u'零'}, {u"零佰", u'零'}, {u"零拾", u'零'}, {u"零零零", u'零'}, {u"零零", u'零'}, {u"零亿", u'亿'},
        {u"零万", u'万'}, {u"零元", u'元'}, {u"亿万", u'亿'}, {u"零角", u'零'}, {u"零分", u'整'}, {u"零整", u'整'},
    };
    for (const auto& s : steps)
        replaceAll(words, wordsLen, s.from, s.to);
    return QString(reinterpret_cast<const QChar*>(buf), len + wordsLen);
}

std::optional<QString> moneyText(bool thousands, const std::optional<Decimal>& amount)
{
    if (!amount)
        return std::nullopt;
    const Decimal r = rounded(*amount, 2);
    std::string whole = r.whole.empty() ? std::string("0") : r.whole;
    if (thousands) {
        for (qsizetype at = qsizetype(whole.size()) - 3; at > 0; at -= 3)
            whole.insert(size_t(at), 1, ',');
    }
    return QString::fromLatin1((r.negative ? "-" : "") + whole + "." + r.fraction);
}

std::optional<QString> capitalDigits(const std::optional<Decimal>& amount, int positions, const QString& format,
                                     const QString& blankWord)
{
    if (!amount)
        return std::nullopt;
    if (amount->isZero())
        return QString(QChar(kNumerals[0]));
    if (amount->negative)
        return std::nullopt;
    int places = 2;
    if (format == u"0")
        places = 0;
    else if (format == u".0" || format == u"0.0")
        places = 1;
    const Decimal r = rounded(*amount, places);
    const std::string whole = r.whole.empty() ? std::string("0") : r.whole;
    if (qsizetype(whole.size()) > positions)
        return QStringLiteral("超出位数限制");
    const QString blank = blankWord.isEmpty() ? QString(QChar(kNumerals[0])) : blankWord;
    QString out;
    out.reserve(positions + places + (positions - qsizetype(whole.size())) * blank.size());
    for (qsizetype i = qsizetype(whole.size()); i < positions; ++i)
        out += blank;
    for (char c : whole + r.fraction)
        out += QChar(kNumerals[c - '0']);
    return out;
}

} // namespace

QString normaliseAmountText(const QString& text)
{
    const QString t = trimText(text);
    QString out;
    out.reserve(t.size());
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            out += QChar(u'0' + (u - u'０'));
        else if (u == u'．' || u == u'。' || u == u'.')
            out += QLatin1Char('.');
        else if (u == u'-' || (u >= u'0' && u <= u'9'))
            out += c;
    }
    return out;
}

bool isNumberText(const QString& text)
{
    // One number: "1.2.3" or a lone point is none.
    bool digit = false, point = false;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

std::optional<QString> formatMoney(bool thousands, const QString& amount)
{
    return moneyText(thousands, parseDecimal(amount));
}

std::optional<QString> formatMoney(bool thousands, double amount)
{
    return moneyText(thousands, decimalOf(amount));
}

std::optional<QString> amountToCapitalWords(const QString& amount)
{
    return capitalWords(parseDecimal(amount));
}

std::optional<QString> amountToCapitalWords(double amount)
{
    return capitalWords(decimalOf(amount));
}

std::optional<QString> amountToChineseCapital(const QString& amount)
{
    std::optional<QString> words = amountToCapitalWords(amount);
    if (words)
        *words = trimText(*words);
    return words;
}

std::optional<QString> amountToChineseCapital(double amount)
{
    std::optional<QString> words = amountToCapitalWords(amount);
    if (words)
        *words = trimText(*words);
    return words;
}

std::optional<QString> amountToCapitalDigits(const QString& amount, int positions, const QString& format,
                                             const QString& blankWord)
{
    QString text = amount;
    text.remove(QLatin1Char(','));
    return capitalDigits(parseDecimal(text), positions, format, blankWord);
}

std::optional<QString> amountToCapitalDigits(double amount, int positions, const QString& format,
                                             const QString& blankWord)
{
    return capitalDigits(decimalOf(amount), positions, format, blankWord);
}

std::optional<QString> dateNumberToCapital(const QString& number)
{
    const qsizetype n = number.size();
    if (n == 0)
        return std::nullopt;
    if (n <= 2) {
        qsizetype i = 0;
        bool minus = false;
        if (number[0] == u'-' || number[0] == u'+') {
            minus = number[0] == u'-';
            i = 1;
        }
        if (i >= n)
            return std::nullopt;
        int value = 0;
        for (; i < n; ++i) {
            if (!isAsciiDigit(number[i]))
                return std::nullopt;
            value = value * 10 + (number[i].unicode() - '0');
        }
        if (minus || value < 1 || value > 31)
            return QString();
        return QString::fromUtf16(kDayCapitals[value - 1]);
    }
    QString out;
    out.reserve(n);
    for (QChar c : number) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        out += QChar(kNumerals[c.unicode() - '0']);
    }
    return out;
}

QString capitalToDateNumber(const QString& capital)
{
    const QString t = trimText(capital);
    if (gbkLength(t) > 6) {
        QString out = t;
        for (QChar& c : out) {
            for (int d = 0; d < 10; ++d) {
                if (c.unicode() == kNumerals[d]) {
                    c = QChar(u'0' + d);
                    break;
                }
            }
        }
        return out;
    }
    for (int i = 0; i < 31; ++i) {
        if (t == QStringView(kDayCapitals[i]))
            return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    return QString();
}
