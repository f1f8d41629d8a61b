/*
 * Converts lengths between paper tenths, screen pixels and page pixels, rounding once at the end
 * of each conversion.
 */
#include "core/Lengths.h"

#include "core/StoredRanges.h"

#include <cmath>
#include <limits>

namespace {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
// range is checked before the cast, as casting an out-of-range value to int is undefined.
int roundHalfEven(long double v)
{
    if (!std::isfinite(v))
        return 0;
    const long double r = std::nearbyintl(v);
    if (r > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(r);
}

} // namespace

ScreenPx tenthsToScreen(TenthMm v, int dpi)
{
    return ScreenPx(roundHalfEven(static_cast<long double>(v.value) / 10.0L / 25.4L * dpi));
}

PagePx tenthsToPage(TenthMm v, double mmPerPixel)
{
    if (!(mmPerPixel > 0))
        return PagePx(0);
    return PagePx(roundHalfEven(static_cast<long double>(v.value) / 10.0L / mmPerPixel));
}

TenthMm pageToTenths(PagePx p, double mmPerPixel)
{
    return TenthMm(roundHalfEven(static_cast<long double>(p.value) * 10.0L * mmPerPixel));
}

TenthMm tenthsFromStored(double stored)
{
    return TenthMm(StoredRanges::clamp(StoredRanges::Unit::Paper, std::nearbyint(stored)));
}
