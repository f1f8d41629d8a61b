#include "platform/PictureFiles.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

namespace PictureFiles {

QImage read(const QString& path, const QSize& shown, Fit fit, QString* problem)
{
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why + u":"_s + path;
        return QImage();
    };
    QImageReader reader(path);
    const QSize declared = reader.size();
    if (!declared.isValid())
        return refuse(u"无法读取图片("_s + reader.errorString() + u")"_s);
    const qint64 pixels = qint64(declared.width()) * declared.height();
    const QByteArray format = reader.format();
    // JPEG and SVG are decoded at the size asked for; the others whole first.
    const bool scalesWhileReading = format == "jpeg" || format == "svg" || format == "svgz";
    const qint64 limit = scalesWhileReading ? kMaxPixels : kMaxWholePixels;
    if (pixels > limit)
        return refuse(u"图片声明的尺寸%1×%2超过%3像素"_s.arg(declared.width()).arg(declared.height()).arg(limit));
    if (shown.isValid() && !shown.isEmpty()) {
        if (fit == Fit::Stretch && (declared.width() > shown.width() || declared.height() > shown.height()))
            reader.setScaledSize(shown);
        else if (fit == Fit::Crop && (declared.width() > shown.width() || declared.height() > shown.height()))
            reader.setClipRect(QRect(QPoint(0, 0), declared.boundedTo(shown)));
    }
    // Without a size to show it at, the picture is read whole.
    const QSize out = shown.isValid() && !shown.isEmpty() ? declared.boundedTo(shown) : declared;
    if (qint64(out.width()) * out.height() > kMaxWholePixels)
        return refuse(u"图片显示的部分%1×%2超过%3像素"_s.arg(out.width()).arg(out.height()).arg(kMaxWholePixels));
    QImage image = reader.read();
    if (image.isNull())
        return refuse(u"无法读取图片("_s + reader.errorString() + u")"_s);
    if (problem)
        problem->clear();
    return image;
}

} // namespace PictureFiles
