#include "platform/PictureFiles.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace PictureFiles {

namespace {

QImage readFrom(QImageReader& reader, const QString& name, const QSize& shown, Fit fit, QString* problem)
{
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why + u":"_s + name;
        return QImage();
    };
    // Asked before the size, the format is the one the content shows, whatever the file's name says
    // (asked after, a picture under another format's name may give its name's).
    const QByteArray format = reader.format();
    const QSize declared = reader.size();
    if (!declared.isValid())
        return refuse(u"无法读取图片("_s + reader.errorString() + u")"_s);
    const qint64 pixels = qint64(declared.width()) * declared.height();
    // JPEG and SVG are decoded at the size asked for; the others whole first.
    const bool scalesWhileReading = format == "jpeg" || format == "svg" || format == "svgz";
    const qint64 limit = scalesWhileReading ? kMaxPixels : kMaxWholePixels;
    if (pixels > limit)
        return refuse(u"图片声明的尺寸%1×%2超过%3像素"_s.arg(declared.width()).arg(declared.height()).arg(limit));
    // Without a size to show it at, the picture is read whole.
    QSize out = declared;
    if (shown.isValid() && !shown.isEmpty()) {
        const bool larger = declared.width() > shown.width() || declared.height() > shown.height();
        if (fit == Fit::Stretch && larger) {
            out = shown;
        } else if (fit == Fit::Within) {
            out = declared.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        } else if (fit == Fit::Crop && larger) {
            out = declared.boundedTo(shown);
            reader.setClipRect(QRect(QPoint(0, 0), out));
        }
        if (fit != Fit::Crop && out != declared)
            reader.setScaledSize(out);
    }
    if (qint64(out.width()) * out.height() > kMaxWholePixels)
        return refuse(u"图片显示的部分%1×%2超过%3像素"_s.arg(out.width()).arg(out.height()).arg(kMaxWholePixels));
    QImage image = reader.read();
    if (image.isNull())
        return refuse(u"无法读取图片("_s + reader.errorString() + u")"_s);
    if (problem)
        problem->clear();
    return image;
}

} // namespace

QImage read(const QString& path, const QSize& shown, Fit fit, QString* problem)
{
    QImageReader reader(path);
    return readFrom(reader, path, shown, fit, problem);
}

QImage read(const QByteArray& bytes, const QString& name, const QSize& shown, Fit fit, QString* problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, name, shown, fit, problem);
}

} // namespace PictureFiles

ShownPicture::ShownPicture(const QString& path, const QString& origin) : m_path(path), m_name(path), m_origin(origin)
{
}

ShownPicture::ShownPicture(const QByteArray& bytes, const QString& name, const QString& origin)
    : m_bytes(bytes), m_name(name), m_origin(origin)
{
}

ShownPicture ShownPicture::missing(const QString& name, const QString& origin)
{
    ShownPicture p;
    p.m_name = name;
    p.m_origin = origin;
    return p;
}

QImage ShownPicture::at(const QSize& shown, PictureFiles::Fit fit)
{
    if (m_read && shown == m_shown && fit == m_fit)
        return m_image;
    m_read = true;
    m_shown = shown;
    m_fit = fit;
    m_image = QImage();
    if (isNull()) {
        m_problem = u"图片文件不存在或无法读取："_s + m_name;
    } else {
        m_image = m_path.isEmpty() ? PictureFiles::read(m_bytes, m_name, shown, fit, &m_problem)
                                   : PictureFiles::read(m_path, shown, fit, &m_problem);
    }
    if (m_image.isNull() && !m_origin.isEmpty())
        m_problem += u"（"_s + m_origin + u"）"_s;
    return m_image;
}
