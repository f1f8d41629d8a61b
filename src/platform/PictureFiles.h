#pragma once
// Pictures from the folder Image/ (a template's, the background, the splash), read no larger than they are
// shown: a JPEG or SVG is decoded at that size, so a small file that declares a huge picture costs what the
// screen shows, not what the file declares.
#include <QImage>
#include <QSize>
#include <QString>

namespace PictureFiles {

// The most pixels a picture may declare (8000 × 8000): beyond it, it is refused unread.
inline constexpr qint64 kMaxPixels = 8000LL * 8000;
// Formats that are decoded whole before they are cut or scaled (PNG, BMP, …) may declare no more, and no
// picture is shown larger (64 MiB of pixels).
inline constexpr qint64 kMaxWholePixels = 4096LL * 4096;

enum class Fit {
    Stretch, // drawn stretched over the shown size: read scaled down to it
    Crop     // drawn at its own size from the top-left corner: only that part is read
};

// The picture at path as it is shown at that size; a null image when it cannot be read or declares more
// than it may, with problem saying why and naming the file.
QImage read(const QString& path, const QSize& shown, Fit fit, QString* problem = nullptr);

} // namespace PictureFiles
