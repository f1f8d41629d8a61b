#pragma once
// Lengths carry their unit. Paper lengths in tenths of a millimetre, printer device pixels, screen pixels
// (entry boxes over the bill picture, the whole-print preview) and the pixels of the print-position
// designer's page are different types, so no code adds one to another by mistake; conversions are the
// named functions below and tenthsToDevice (PrintEngine.h).
#include <compare>

namespace Lengths {

// The arithmetic every length type shares; Unit is the type itself, so two units never mix.
template <class Unit>
struct Length {
    int value = 0;
    constexpr Length() = default;
    constexpr explicit Length(int v) : value(v) {}
    friend constexpr Unit operator+(Unit a, Unit b) { return Unit(a.value + b.value); }
    friend constexpr Unit operator-(Unit a, Unit b) { return Unit(a.value - b.value); }
    friend constexpr Unit operator-(Unit a) { return Unit(-a.value); }
    friend constexpr Unit operator*(Unit a, int k) { return Unit(a.value * k); }
    friend constexpr Unit operator*(int k, Unit a) { return Unit(a.value * k); }
    friend constexpr Unit& operator+=(Unit& a, Unit b) { return a = a + b; }
    friend constexpr Unit& operator-=(Unit& a, Unit b) { return a = a - b; }
    friend constexpr bool operator==(Unit a, Unit b) { return a.value == b.value; }
    friend constexpr auto operator<=>(Unit a, Unit b) { return a.value <=> b.value; }
};

} // namespace Lengths

// A paper position, size, offset or pitch: 0.1 mm.
struct TenthMm : Lengths::Length<TenthMm> {
    using Length::Length;
    constexpr double millimetres() const { return value / 10.0; }
};

constexpr double toMillimetres(TenthMm v)
{
    return v.millimetres();
}

// A printer device pixel.
struct DevicePx : Lengths::Length<DevicePx> {
    using Length::Length;
};

// A screen pixel: the entry boxes over the bill picture, the bill form's size, the preview's labels.
struct ScreenPx : Lengths::Length<ScreenPx> {
    using Length::Length;
};

// A pixel of the print-position designer's page surface, whose scale follows the page zoom.
struct PagePx : Lengths::Length<PagePx> {
    using Length::Length;
};

// A stored position (a number, whole tenths in practice) rounded half to even and kept to what a page
// holds (StoredRanges); 0 when it is no finite number.
TenthMm tenthsFromStored(double stored);

// Screen pixels at a screen's pixels per inch: Round(v / 10 / 25.4 × dpi), one rounding half to even.
ScreenPx tenthsToScreen(TenthMm v, int dpi);

// The designer's scale: millimetres per page pixel (page width in mm / page surface width in pixels).
// Both conversions round half to even.
PagePx tenthsToPage(TenthMm v, double mmPerPixel);
TenthMm pageToTenths(PagePx p, double mmPerPixel);
// A size stored in screen pixels (an entry box) taken unchanged as page pixels, as the designer does for
// an item without a print box of its own.
constexpr PagePx pageFromScreen(ScreenPx p) { return PagePx(p.value); }
