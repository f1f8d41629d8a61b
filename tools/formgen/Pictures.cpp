#include "Pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace formgen {

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");

// Draws in millimetres on a picture of `scale` pixels a millimetre.
class Canvas {
public:
    Canvas(QPainter& p, double scale, QColor ink) : m_p(p), m_s(scale), m_ink(ink) {}

    QPointF at(double x, double y) const { return {x * m_s, y * m_s}; }
    QRectF box(double x, double y, double w, double h) const { return {x * m_s, y * m_s, w * m_s, h * m_s}; }

    void pen(double widthPx, Qt::PenStyle style = Qt::SolidLine, int alpha = 255)
    {
        QColor c = m_ink;
        c.setAlpha(alpha);
        QPen pen(c, widthPx, style, Qt::FlatCap, Qt::MiterJoin);
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
    }
    double thin() const { return std::max(1.0, std::round(0.25 * m_s)); }
    double thick() const { return std::max(2.0, std::round(0.45 * m_s)); }

    // Text of height sizeMm, shrunk until it fits the box.
    void text(const QRectF& r, const QString& s, double sizeMm, bool bold, const QString& family, int flags)
    {
        QFont f(family);
        f.setBold(bold);
        double px = std::max(6.0, sizeMm * m_s);
        for (;;) {
            f.setPixelSize(int(std::lround(px)));
            QFontMetricsF fm(f);
            double widest = 0;
            const QStringList lines = s.split(QLatin1Char('\n'));
            for (const QString& l : lines)
                widest = std::max(widest, fm.horizontalAdvance(l));
            if ((widest <= r.width() && fm.height() * lines.size() <= r.height() + 2) || px <= 6)
                break;
            px -= 0.5;
        }
        m_p.setFont(f);
        m_p.setPen(m_ink);
        m_p.drawText(r, flags, s);
    }

    QPainter& p() { return m_p; }
    double scale() const { return m_s; }
    QColor ink() const { return m_ink; }

private:
    QPainter& m_p;
    double m_s;
    QColor m_ink;
};

void drawWave(Canvas& c, const Mark& m)
{
    QPainter& p = c.p();
    p.save();
    p.setClipRect(c.box(m.x, m.y, m.w, m.h));
    c.pen(1.0, Qt::SolidLine, 28);
    for (double y = m.y + 2; y < m.y + m.h; y += 3.2) {
        QPainterPath path;
        for (double x = m.x; x <= m.x + m.w + 1; x += 0.5) {
            const double dy = 1.1 * std::sin((x + y * 1.7) / 4.0) + 0.5 * std::sin(x / 1.9);
            const QPointF pt = c.at(x, y + dy);
            if (x == m.x)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.drawPath(path);
    }
    p.restore();
}

void drawMark(Canvas& c, const Mark& m)
{
    QPainter& p = c.p();
    const QRectF r = c.box(m.x, m.y, m.w, m.h);
    switch (m.kind) {
    case Mark::Frame:
        c.pen(c.thick());
        p.drawRect(r);
        break;
    case Mark::Fill: {
        QColor f = c.ink();
        f.setAlpha(14);
        p.fillRect(r, f);
        break;
    }
    case Mark::HLine:
        c.pen(c.thin());
        p.drawLine(c.at(m.x, m.y), c.at(m.x + m.w, m.y));
        break;
    case Mark::VLine:
        c.pen(c.thin());
        p.drawLine(c.at(m.x, m.y), c.at(m.x, m.y + m.h));
        break;
    case Mark::Dashed:
        c.pen(c.thin(), Qt::DashLine);
        p.drawLine(c.at(m.x, m.y), c.at(m.x, m.y + m.h));
        break;
    case Mark::Label: {
        const int h = m.align == 1 ? Qt::AlignHCenter : m.align == 2 ? Qt::AlignRight : Qt::AlignLeft;
        const QRectF inner = r.adjusted(0.6 * c.scale(), 0, -0.6 * c.scale(), 0);
        c.text(inner, m.text, m.size, false, kSerif, h | Qt::AlignVCenter);
        break;
    }
    case Mark::Title:
        c.text(r, m.text, m.size, true, kSerif, Qt::AlignCenter);
        break;
    case Mark::VLabel: {
        const int n = int(m.text.size());
        const double step = m.h / std::max(1, n);
        const double size = std::min({m.size, m.w * 0.85, step * 0.85});
        for (int i = 0; i < n; ++i)
            c.text(c.box(m.x, m.y + i * step, m.w, step), m.text.mid(i, 1), size, false, kSerif, Qt::AlignCenter);
        break;
    }
    case Mark::Digits: {
        static const char* const places = "亿千百十万千百十元角分";
        const QString names = QString::fromUtf8(places);
        const double head = m.size;
        c.pen(c.thin());
        p.drawLine(c.at(m.x, m.y + head), c.at(m.x + 11 * m.w, m.y + head));
        for (int i = 0; i <= 11; ++i) {
            // The boundary between 元 and 角 is drawn stronger, as on the bank forms.
            c.pen(i == 9 ? c.thick() : c.thin());
            p.drawLine(c.at(m.x + i * m.w, m.y), c.at(m.x + i * m.w, m.y + m.h));
        }
        for (int i = 0; i < 11; ++i)
            c.text(c.box(m.x + i * m.w, m.y, m.w, head), names.mid(i, 1), std::min(3.0, head * 0.7), false, kSerif,
                   Qt::AlignCenter);
        break;
    }
    case Mark::Cells: {
        const int n = int(m.size);
        c.pen(c.thin());
        p.drawRect(c.box(m.x, m.y, n * m.w, m.h));
        for (int i = 1; i < n; ++i)
            p.drawLine(c.at(m.x + i * m.w, m.y), c.at(m.x + i * m.w, m.y + m.h));
        break;
    }
    case Mark::Tick:
        c.pen(c.thin());
        p.drawRect(c.box(m.x, m.y, 3.2, 3.2));
        c.text(c.box(m.x + 4.0, m.y - 1.4, 40, 6.0), m.text, m.size, false, kSerif, Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case Mark::Wave:
        drawWave(c, m);
        break;
    }
}

void sansText(QPainter& p, const QRectF& r, const QString& s, int px, bool bold, QColor colour, int flags)
{
    QFont f(kSans);
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, flags, s);
}

// A small bill with digit cells, used on the splash and the help pictures.
void miniBill(QPainter& p, const QRectF& r, QColor ink, QColor paper)
{
    p.save();
    p.setPen(QPen(ink, 1.5));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(QPen(ink, 1));
    const double rowH = r.height() / 5;
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * rowH), QPointF(r.right(), r.top() + i * rowH));
    const double cellW = r.width() * 0.45 / 11;
    const double gx = r.right() - 11 * cellW;
    for (int i = 0; i <= 11; ++i)
        p.drawLine(QPointF(gx + i * cellW, r.top() + 2 * rowH), QPointF(gx + i * cellW, r.top() + 3 * rowH));
    p.restore();
}

} // namespace

QImage drawBill(const Template& t)
{
    QImage img(t.screenWidth(), t.screenHeight(), QImage::Format_RGB32);
    img.fill(t.paper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Canvas c(p, t.scale, t.ink);
    for (const Mark& m : t.marks)
        if (m.kind == Mark::Wave || m.kind == Mark::Fill)
            drawMark(c, m);
    for (const Mark& m : t.marks)
        if (m.kind != Mark::Wave && m.kind != Mark::Fill)
            drawMark(c, m);
    return img;
}

std::vector<PrinterPicture> printerPictures()
{
    return {
        {QStringLiteral("sys_prn_lq630k.jpg"), QStringLiteral("EPSON LQ-630K"), 10, false},
        {QStringLiteral("sys_prn_lq635k.jpg"), QStringLiteral("EPSON LQ-635K"), 10, false},
        {QStringLiteral("sys_prn_lq730k.jpg"), QStringLiteral("EPSON LQ-730K"), 12, false},
        {QStringLiteral("sys_prn_lq735k.jpg"), QStringLiteral("EPSON LQ-735K"), 12, false},
        {QStringLiteral("sys_prn_lq1600k.jpg"), QStringLiteral("EPSON LQ-1600KIVH"), 15, true},
        {QStringLiteral("sys_prn_oki5860.jpg"), QStringLiteral("OKI 5860SP"), 8, false},
    };
}

QImage drawPrinter(const PrinterPicture& pr)
{
    const QColor body(0x4a, 0x50, 0x58), light(0xe8, 0xea, 0xee), guide(0xd0, 0x30, 0x30);
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double carriage = pr.wide ? 420 : 300; // platen width in mm, drawn to 260 pixels
    const QRectF base(30, 110, 260, 80);
    // body, paper slot and platen
    p.setPen(QPen(body, 2));
    p.setBrush(light);
    p.drawRoundedRect(base, 8, 8);
    p.setBrush(QColor(0x30, 0x34, 0x3a));
    p.drawRect(QRectF(42, 122, 236, 12));
    // paper fed into the slot
    const double scale = 236 / carriage;
    const double paperLeft = 42 + pr.boardMm * scale;
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.setBrush(QColor(0xfb, 0xfb, 0xf4));
    p.drawRect(QRectF(paperLeft, 40, 210 * scale, 86));
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(paperLeft + 6, 40 + i * 16), QPointF(paperLeft + 210 * scale - 6, 40 + i * 16));
    // the paper guide the preset asks for
    p.setPen(QPen(guide, 3));
    p.drawLine(QPointF(paperLeft - 2, 30), QPointF(paperLeft - 2, 134));
    p.setBrush(guide);
    p.drawPolygon(QPolygonF({QPointF(paperLeft - 2, 28), QPointF(paperLeft - 10, 18), QPointF(paperLeft + 6, 18)}));
    sansText(p, QRectF(paperLeft + 4, 10, 120, 16), QStringLiteral("挡板位置"), 12, true, guide,
             Qt::AlignLeft | Qt::AlignVCenter);
    // buttons and the model's name
    p.setPen(QPen(body, 1));
    p.setBrush(QColor(0x8a, 0xc0, 0x6a));
    p.drawEllipse(QPointF(260, 160), 5, 5);
    p.setBrush(QColor(0xc8, 0xcc, 0xd2));
    p.drawRoundedRect(QRectF(222, 170, 48, 10), 3, 3);
    sansText(p, QRectF(40, 145, 180, 20), pr.model, 15, true, body, Qt::AlignLeft | Qt::AlignVCenter);
    sansText(p, QRectF(40, 165, 180, 18), QStringLiteral("平推针式票据打印机"), 11, false, body,
             Qt::AlignLeft | Qt::AlignVCenter);
    sansText(p, QRectF(0, 200, 320, 34),
             QStringLiteral("纸张左边靠紧挡板，挡板距左端约 %1 毫米").arg(pr.boardMm), 12, false, QColor(0x33, 0x33, 0x33),
             Qt::AlignCenter);
    return img;
}

QImage drawSplash()
{
    QImage img(370, 249, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 370, 249);
    g.setColorAt(0, QColor(0x0f, 0x4c, 0x5c));
    g.setColorAt(1, QColor(0x1b, 0x2a, 0x4e));
    p.fillRect(img.rect(), g);
    // a stack of bills
    for (int i = 2; i >= 0; --i)
        miniBill(p, QRectF(118 + i * 10, 24 + i * 10, 124, 66), QColor(0x9f, 0xc6, 0xd0), QColor(0xf4, 0xf8, 0xf6));
    const QColor white(0xff, 0xff, 0xff), pale(0xc8, 0xdc, 0xe4);
    sansText(p, QRectF(0, 128, 370, 44), QStringLiteral("棠鹭票据打印"), 32, true, white, Qt::AlignCenter);
    sansText(p, QRectF(0, 172, 370, 22), QStringLiteral("银行票据 · 快递运单  填开与套打"), 14, false, pale,
             Qt::AlignCenter);
    p.setPen(QPen(QColor(0x5f, 0x8f, 0xa0), 1));
    p.drawLine(QPointF(40, 204), QPointF(330, 204));
    sansText(p, QRectF(0, 210, 370, 26), QStringLiteral("正在启动，请稍候…"), 12, false, pale, Qt::AlignCenter);
    return img;
}

QImage drawBackground()
{
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 800);
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xf9));
    g.setColorAt(1, QColor(0xe2, 0xea, 0xef));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(0xd6, 0xdf, 0xe5), 1));
    for (int x = 0; x < 1280; x += 40)
        p.drawLine(x, 0, x, 800);
    for (int y = 0; y < 800; y += 40)
        p.drawLine(0, y, 1280, y);
    miniBill(p, QRectF(820, 520, 300, 160), QColor(0xc2, 0xcf, 0xd8), QColor(0xee, 0xf3, 0xf6));
    sansText(p, QRectF(640, 690, 600, 60), QStringLiteral("棠鹭票据打印"), 44, true, QColor(0xc9, 0xd5, 0xdd),
             Qt::AlignRight | Qt::AlignVCenter);
    return img;
}

QImage drawFeed(bool landscape)
{
    const QColor body(0x4a, 0x50, 0x58), ink(0x23, 0x50, 0x8a), arrow(0xd0, 0x30, 0x30);
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    sansText(p, QRectF(0, 8, 400, 30), landscape ? QStringLiteral("横向进纸") : QStringLiteral("纵向进纸"), 22, true,
             body, Qt::AlignCenter);
    // the printer seen from above, paper entering from the front
    p.setPen(QPen(body, 2));
    p.setBrush(QColor(0xe8, 0xea, 0xee));
    p.drawRoundedRect(QRectF(40, 60, 320, 90), 10, 10);
    p.setBrush(QColor(0x30, 0x34, 0x3a));
    p.drawRect(QRectF(60, 140, 280, 10));
    // the bill: portrait feeds it upright, top edge first; landscape feeds it turned a quarter
    const QRectF bill = landscape ? QRectF(140, 150, 120, 190) : QRectF(80, 150, 220, 120);
    p.save();
    p.translate(bill.center());
    if (landscape)
        p.rotate(90);
    const QRectF upright(-std::max(bill.width(), bill.height()) / 2, -std::min(bill.width(), bill.height()) / 2,
                         std::max(bill.width(), bill.height()), std::min(bill.width(), bill.height()));
    miniBill(p, upright, ink, QColor(0xf0, 0xf4, 0xfa));
    sansText(p, QRectF(upright.left() + 8, upright.top() + 2, 120, upright.height() / 5 - 2), QStringLiteral("票据正面"),
             14, true, ink, Qt::AlignLeft | Qt::AlignVCenter);
    p.restore();
    // the paper guide and the feed arrow
    p.setPen(QPen(arrow, 3));
    p.drawLine(QPointF(bill.left() - 4, 130), QPointF(bill.left() - 4, bill.bottom() + 6));
    p.setBrush(arrow);
    const double ax = bill.right() + 26;
    p.drawLine(QPointF(ax, bill.bottom()), QPointF(ax, 160));
    p.drawPolygon(QPolygonF({QPointF(ax, 150), QPointF(ax - 8, 166), QPointF(ax + 8, 166)}));
    const QString note = landscape ? QStringLiteral("票据转 90° 放入，左边（或右边）先进纸；打印内容随之旋转")
                                   : QStringLiteral("票据正面朝上，上边先进纸，左边靠紧挡板");
    sansText(p, QRectF(10, 350, 380, 44), note, 14, false, body, Qt::AlignCenter | Qt::TextWordWrap);
    return img;
}

QImage drawPositionHelp()
{
    const QColor body(0x33, 0x33, 0x33), ink(0x23, 0x50, 0x8a), arrow(0xd0, 0x30, 0x30);
    QImage img(600, 360, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    sansText(p, QRectF(0, 6, 600, 28), QStringLiteral("测量示意：打印位置的量法"), 20, true, body, Qt::AlignCenter);
    const QRectF bill(60, 60, 480, 230);
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0xf0, 0xf4, 0xfa));
    p.drawRect(bill);
    // an item printed on the bill
    const QPointF item(250, 170);
    sansText(p, QRectF(item.x(), item.y(), 220, 30), QStringLiteral("收款人全称"), 24, false, ink,
             Qt::AlignLeft | Qt::AlignTop);
    p.setPen(QPen(arrow, 1, Qt::DashLine));
    p.drawLine(QPointF(item.x(), bill.top()), QPointF(item.x(), item.y() + 40));
    p.drawLine(QPointF(bill.left(), item.y()), QPointF(item.x() + 230, item.y()));
    p.setPen(QPen(arrow, 2));
    p.setBrush(arrow);
    // 距左: paper's left edge to the text's left edge
    p.drawLine(QPointF(bill.left(), item.y() + 60), QPointF(item.x(), item.y() + 60));
    p.drawPolygon(QPolygonF({QPointF(item.x(), item.y() + 60), QPointF(item.x() - 10, item.y() + 55),
                             QPointF(item.x() - 10, item.y() + 65)}));
    sansText(p, QRectF(bill.left() + 10, item.y() + 64, 180, 24), QStringLiteral("距左: X（0.1 毫米）"), 15, true,
             arrow, Qt::AlignLeft | Qt::AlignVCenter);
    // 距顶: paper's top edge to the top of the text
    p.drawLine(QPointF(item.x() - 40, bill.top()), QPointF(item.x() - 40, item.y()));
    p.drawPolygon(QPolygonF({QPointF(item.x() - 40, item.y()), QPointF(item.x() - 45, item.y() - 10),
                             QPointF(item.x() - 35, item.y() - 10)}));
    sansText(p, QRectF(item.x() - 200, bill.top() + 30, 150, 24), QStringLiteral("距顶: Y（0.1 毫米）"), 15, true,
             arrow, Qt::AlignRight | Qt::AlignVCenter);
    sansText(p, QRectF(10, 300, 580, 54),
             QStringLiteral("从票据左边缘量到文字左边为“距左”，从票据上边缘量到文字顶部为“距顶”，"
                            "单位为 0.1 毫米（10 = 1 毫米）；整体偏移再加在所有项目上。"),
             14, false, body, Qt::AlignCenter | Qt::TextWordWrap);
    return img;
}

} // namespace formgen
