/*
 * Sums amount texts exactly by holding them as 128-bit integers with a shared decimal scale. add
 * cleans and parses each text and brings it to that scale, and text writes the total back as a
 * plain decimal. amountTextValue gives a single amount as a double instead.
 */
#include "core/DecimalSum.h"

#include "core/Database.h"
#include "core/Functions.h"

namespace {

// Decimals kept; amounts carry two, rates a few more.
constexpr int kMaxScale = 12;

// Gives 1 when n is 0 or less.
__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

double amountTextValue(const QString& text)
{
    return Db::jetVal(normaliseAmountText(text));
}

bool DecimalSum::add(const QString& text)
{
    // The leading number of the cleaned text, as val reads it: a sign, digits, one point, digits.
    const QString s = normaliseAmountText(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == u'-') {
        negative = true;
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        digits = true;
        // Decimals past the twelfth are dropped, not rounded.
        if (point && scale >= kMaxScale)
            continue;
        // Far beyond any amount: refuse rather than overflow.
        if (units > pow10(30))
            return false;
        units = units * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
    }
    if (!digits)
        return false;
    if (negative)
        units = -units;
    // Both numbers are brought to the larger scale: a sum of 1.5 (15, scale 1) plus 0.25 (25,
    // scale 2) becomes 150 + 25 = 175, which is 1.75.
    if (scale > m_scale) {
        m_units *= pow10(scale - m_scale);
        m_scale = scale;
    } else {
        units *= pow10(m_scale - scale);
    }
    m_units += units;
    ++m_count;
    return true;
}

QString DecimalSum::text() const
{
    if (m_count == 0)
        return QString();
    __int128 v = m_units;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    // Leaves at least one digit before the point: 5 at scale 2 becomes "005", then "0.05".
    while (digits.size() <= m_scale)
        digits.prepend(u'0');
    QString whole = digits.left(digits.size() - m_scale);
    QString fraction = digits.right(m_scale);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (negative && out != QLatin1String("0"))
        out.prepend(u'-');
    return out;
}
