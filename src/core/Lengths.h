#pragma once
// Paper lengths in tenths of a millimetre and printer lengths in device pixels are different types,
// so no code adds one to the other by mistake; conversions are named functions (PrintEngine.h).
#include <compare>

struct TenthMm {
    int value = 0;
    constexpr TenthMm() = default;
    constexpr explicit TenthMm(int v) : value(v) {}
    friend constexpr TenthMm operator+(TenthMm a, TenthMm b) { return TenthMm(a.value + b.value); }
    friend constexpr TenthMm operator-(TenthMm a, TenthMm b) { return TenthMm(a.value - b.value); }
    friend constexpr TenthMm operator*(TenthMm a, int k) { return TenthMm(a.value * k); }
    friend constexpr auto operator<=>(TenthMm, TenthMm) = default;
};

constexpr double toMillimetres(TenthMm v) { return v.value / 10.0; }

struct DevicePx {
    int value = 0;
    constexpr DevicePx() = default;
    constexpr explicit DevicePx(int v) : value(v) {}
    friend constexpr DevicePx operator+(DevicePx a, DevicePx b) { return DevicePx(a.value + b.value); }
    friend constexpr DevicePx operator-(DevicePx a, DevicePx b) { return DevicePx(a.value - b.value); }
    friend constexpr DevicePx operator*(DevicePx a, int k) { return DevicePx(a.value * k); }
    friend constexpr auto operator<=>(DevicePx, DevicePx) = default;
};
