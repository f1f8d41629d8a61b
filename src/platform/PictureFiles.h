#pragma once
// Pictures from the folder Image/ (a template's, the background, the splash) or held in memory (a package's),
// read no larger than they are shown: a JPEG or SVG is decoded at that size, so a small file that declares
// a huge picture costs what the screen shows, not what the file declares.
#include <QByteArray>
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
    Crop,    // drawn at its own size from the top-left corner: only that part is read
    Within   // drawn as large as fits the shown size, its proportions kept: read at that size
};

// The picture at path as it is shown at that size; a null image when it cannot be read or declares more
// than it may, with problem saying why and naming the file.
QImage read(const QString& path, const QSize& shown, Fit fit, QString* problem = nullptr);
// The same for a picture's bytes, named in problem by name.
QImage read(const QByteArray& bytes, const QString& name, const QSize& shown, Fit fit, QString* problem = nullptr);

} // namespace PictureFiles

// A picture a window shows and may show again at another size (a zoom, a resized window): kept as its file
// or its bytes, and read again, no larger than shown, only when the size asked for changes.
class ShownPicture {
public:
    ShownPicture() = default;
    // The file at path; origin, when given, says in problems where it belongs ("模板：…").
    explicit ShownPicture(const QString& path, const QString& origin = {});
    // A picture's bytes, named in problems by name.
    ShownPicture(const QByteArray& bytes, const QString& name, const QString& origin = {});
    // A picture that is not there: name says which file was looked for.
    static ShownPicture missing(const QString& name, const QString& origin = {});

    // Nothing to read: no file, or none that is there.
    bool isNull() const { return m_path.isEmpty() && m_bytes.isEmpty(); }
    // The picture at that size; null when it is refused or there is none, and problem() says why.
    QImage at(const QSize& shown, PictureFiles::Fit fit);
    // Why the last read gave no picture: the reason, the file and where it belongs.
    const QString& problem() const { return m_problem; }

private:
    QString m_path;
    QByteArray m_bytes;
    QString m_name;
    QString m_origin;
    bool m_read = false;
    QSize m_shown;
    PictureFiles::Fit m_fit = PictureFiles::Fit::Stretch;
    QImage m_image;
    QString m_problem;
};
