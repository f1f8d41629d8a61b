/*
 * Ties a template or item column to a unit and the unit to a range, and offers two ways to apply
 * it. clamp() forces a number into the range, while outOfRange() changes nothing and returns a
 * message for a value that lies outside.
 */
#include "core/StoredRanges.h"

#include "core/Database.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace StoredRanges {

Unit unitOf(const QString& column)
{
    static const QHash<QString, Unit> units = {
        {u"CTLX"_s, Unit::Paper},    {u"CTLY"_s, Unit::Paper},    {u"CTLW"_s, Unit::Paper},
        {u"CTLH"_s, Unit::Paper},    {u"CTLLH"_s, Unit::Paper},   {u"XMOVE"_s, Unit::Paper},
        {u"YMOVE"_s, Unit::Paper},   {u"PWIDTH"_s, Unit::Paper},  {u"PHEIGHT"_s, Unit::Paper},
        {u"SRCX"_s, Unit::Screen},   {u"SRCY"_s, Unit::Screen},   {u"SRCW"_s, Unit::Screen},
        {u"SRCH"_s, Unit::Screen},   {u"TWIDTH"_s, Unit::Screen}, {u"THEIGHT"_s, Unit::Screen},
        {u"CTLFONTSIZE"_s, Unit::Font}, {u"BREAKFONTSIZE"_s, Unit::Font}};
    return units.value(column.toUpper(), Unit::None);
}

Range rangeOf(Unit unit)
{
    switch (unit) {
    case Unit::Paper: return {-kPaperTenths, kPaperTenths};
    case Unit::Screen: return {-kPicturePixels, kPicturePixels};
    case Unit::Font: return {0, kFontPoints};
    case Unit::None: break;
    }
    return {};
}

// Paper 50000.4 becomes 50000 here, while outOfRange() refuses it. Fractions are cut toward zero,
// so -12.9 becomes -12.
int clamp(Unit unit, double value)
{
    // NaN would fail both comparisons below and reach the int conversion, which is undefined for
    // it.
    if (!std::isfinite(value))
        return 0;
    const Range r = rangeOf(unit);
    // Both bounds are tested on the double, since converting a double beyond int's range is
    // undefined.
    if (value <= r.low)
        return r.low;
    if (value >= r.high)
        return r.high;
    return int(value);
}

QString outOfRange(const QString& column, const QVariant& value)
{
    return outOfRange(unitOf(column), column, value);
}

QString outOfRange(Unit unit, const QString& column, const QVariant& value)
{
    if (unit == Unit::None || value.isNull())
        return QString();
    // A number stays a number (infinity too); a text is read as Val reads it.
    const bool numeric = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                         || value.typeId() == QMetaType::LongLong;
    const double number = numeric ? value.toDouble() : Db::jetVal(value.toString());
    const Range r = rangeOf(unit);
    // Infinity is refused here, whereas clamp() turns it into 0.
    if (std::isfinite(number) && number >= r.low && number <= r.high)
        return QString();
    return u"%1的值%2超出范围%3～%4"_s.arg(column, value.toString().left(40)).arg(r.low).arg(r.high);
}

} // namespace StoredRanges
