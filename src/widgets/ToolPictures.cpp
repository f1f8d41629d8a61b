/*
 * Paints the toolbar's pictures with QPainter shapes instead of loading images. icon() prepares a
 * transparent pixmap for the device pixel ratio and draw() fills it, calling page() and person()
 * for the shapes that recur. All coordinates lie in a square of 24 device-independent units, so
 * the same numbers serve at each ratio.
 */
#include "widgets/ToolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace ToolPictures {

namespace {

const QColor kInk(0x33, 0x4a, 0x66);
const QColor kPaper(0xfb, 0xfb, 0xf6);
const QColor kBlue(0x2f, 0x6f, 0xc0);
const QColor kGreen(0x3c, 0x9a, 0x4a);
const QColor kFolder(0xe8, 0xb8, 0x4a);
const QColor kRed(0xc8, 0x3a, 0x32);

// Draws a sheet whose top right corner is folded by 5 units. It leaves its own pen and brush on
// the painter, so a caller sets its own after the call.
void page(QPainter& p, const QRectF& r, bool lines)
{
    QPainterPath outline;
    const qreal fold = 5;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(outline);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    if (!lines)
        return;
    p.setPen(QPen(kBlue, 1.2));
    // Rules start 8 below the top and end before the last 2 units: a sheet from 2.5 to 21.5 gets
    // them at 10.5, 14 and 17.5.
    for (qreal y = r.top() + 8; y < r.bottom() - 2; y += 3.5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The point (x, y) is the centre of the head; the body reaches 6 to each side and 12 down, so y
// must stay below 12 to fit the picture.
void person(QPainter& p, qreal x, qreal y, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x, y), 3.2, 3.2);
    QPainterPath body;
    body.moveTo(x - 6, y + 12);
    body.cubicTo(x - 6, y + 4, x + 6, y + 4, x + 6, y + 12);
    body.closeSubpath();
    p.drawPath(body);
}

void draw(QPainter& p, ToolPicture picture)
{
    // There is no default: a value without a case would leave the pixmap transparent.
    switch (picture) {
    case ToolPicture::NewBill:
        page(p, QRectF(4.5, 2.5, 15, 19), true);
        // Replaces the thin pen page() left behind; the plus then lies over the sheet's lower
        // right corner.
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 15), QPointF(18, 22));
        p.drawLine(QPointF(14.5, 18.5), QPointF(21.5, 18.5));
        break;
    case ToolPicture::OwnCompany: {
        // Drawn after the walls: the roof's base at 11.5 lies 1 below their top edge at 10.5 and
        // hides it.
        QPolygonF roof({QPointF(2.5, 11.5), QPointF(12, 3), QPointF(21.5, 11.5)});
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(5, 10.5, 14, 10.5));
        p.setBrush(kRed);
        p.drawPolygon(roof);
        p.setBrush(kBlue);
        p.drawRect(QRectF(10, 14.5, 4, 6.5));
        break;
    }
    case ToolPicture::Partners:
        person(p, 8.5, 7, kBlue);
        person(p, 15.5, 9, kGreen);
        break;
    case ToolPicture::Dictionary:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4.5, 3, 15, 18.5), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 6, 9, 4));
        p.setPen(QPen(kPaper, 1.4));
        p.drawLine(QPointF(7, 4), QPointF(7, 20.5));
        break;
    case ToolPicture::Templates:
        // The blank sheet goes first, so the ruled one, 4 further left and 4 lower, overlaps it.
        page(p, QRectF(8.5, 2.5, 12, 15), false);
        page(p, QRectF(4.5, 6.5, 12, 15), true);
        break;
    case ToolPicture::Printer:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        // The order gives the depth: the body covers the foot of this sheet, and the second sheet
        // is drawn over the body.
        p.drawRect(QRectF(7, 2.5, 10, 7));
        p.setBrush(QColor(0x8a, 0x96, 0xa6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(18.5, 11.5), 1.2, 1.2);
        break;
    case ToolPicture::Import: {
        QPainterPath folder;
        folder.moveTo(2.5, 8.5);
        folder.lineTo(8.5, 8.5);
        folder.lineTo(10.5, 10.5);
        folder.lineTo(21.5, 10.5);
        folder.lineTo(21.5, 21.5);
        folder.lineTo(2.5, 21.5);
        folder.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kFolder);
        p.drawPath(folder);
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 2), QPointF(12, 16));
        p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(12, 16), QPointF(16, 12)}));
        break;
    }
    case ToolPicture::FirstUse:
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 7.5), 1.7, 1.7);
        p.drawRoundedRect(QRectF(10.5, 10.5, 3, 8), 1, 1);
        break;
    case ToolPicture::Exit:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
}

} // namespace

QIcon icon(ToolPicture picture, qreal devicePixelRatio)
{
    // Rounded up to a whole number and at least 1: a ratio of 1.25 gives 48 pixels a side, not 30.
    const qreal ratio = std::max<qreal>(1.0, std::ceil(devicePixelRatio));
    QPixmap pixmap(QSize(kSize, kSize) * ratio);
    // Set before the painter starts, so that it works in the 24 units; otherwise the picture would
    // fill only a corner of a larger pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, picture);
    p.end();
    return QIcon(pixmap);
}

} // namespace ToolPictures
