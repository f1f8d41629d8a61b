#pragma once
// The ranges the numbers of a template and its items are kept to, wherever they come from (a package, the
// database): paper lengths within what a page can hold, screen lengths within what a picture can hold, font
// sizes within what a printer draws. Within them no sum or product the layout and the print loop make can
// overflow. The readers of stored rows clamp to them; a package value outside them is refused.
#include <QString>
#include <QVariant>

namespace StoredRanges {

// 5 m of paper, in 0.1 mm: farther than any page reaches.
inline constexpr int kPaperTenths = 50000;
// The largest picture a template may have, in pixels each way.
inline constexpr int kPicturePixels = 8000;
// The largest font size a printer draws, in points (what GDI allows a font).
inline constexpr int kFontPoints = 1638;

enum class Unit { None, Paper, Screen, Font };
struct Range {
    int low = 0;
    int high = 0;
};

// The unit of a numeric template or item column (letter case ignored); None for any other column.
Unit unitOf(const QString& column);
Range rangeOf(Unit unit);
// The value brought into its unit's range (not a finite number: 0).
int clamp(Unit unit, double value);

// Why a value of that column from outside cannot be taken (named with the column, the value and the
// range); empty when it is in range, empty, or no number at all (which reads as 0).
QString outOfRange(const QString& column, const QVariant& value);
// The same for a column whose unit is known.
QString outOfRange(Unit unit, const QString& column, const QVariant& value);

} // namespace StoredRanges
