/*
 * Measures laid-out text in the font it prints in, compares the glyphs with the item's print box
 * and the printable paper, and words the question asked about what does not fit. pieceRect turns
 * printer pixels into millimetres, outside takes the largest overhang over the pieces, and
 * linesInBox measures trial texts the same way to count the lines a box holds. Font metrics are
 * cached in each object, as they depend on its resolution. The text functions at the end group and
 * join what the caller collected.
 */
#include "core/PrintBoxCheck.h"

#include "core/BoxFit.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"
#include "platform/PrintFonts.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

double mm(TenthMm v)
{
    return toMillimetres(v);
}

bool blank(QChar c)
{
    return c.unicode() <= 0x20;
}

// Bills named in the question before the rest is only counted: a box of a thousand lines helps nobody.
constexpr int kBillsNamed = 12;

} // namespace

// A resolution of 0 or less becomes 600, because pieceRect divides by it.
PrintBoxCheck::PrintBoxCheck(int dpi, const QRectF& paperMm) : m_dpi(dpi > 0 ? dpi : 600), m_paper(paperMm) {}
PrintBoxCheck::~PrintBoxCheck() = default;
PrintBoxCheck::PrintBoxCheck(PrintBoxCheck&&) noexcept = default;
PrintBoxCheck& PrintBoxCheck::operator=(PrintBoxCheck&&) noexcept = default;

const QFontMetricsF& PrintBoxCheck::metrics(const PrintFont& font) const
{
    // The returned reference is to the object the shared pointer holds, not to a slot of the hash,
    // so a later insert that rehashes leaves it valid.
    auto it = m_metrics.constFind(font);
    if (it == m_metrics.constEnd()) {
        // The em as the printer makes it for a point size: MulDiv(size, dpi, 72).
        QFont f = printQFont(font);
        // Adding 36, half of 72, rounds to nearest: 10 points at 600 dpi give 6036 / 72 = 83
        // pixels.
        f.setPixelSize(qMax(1, (font.pointSize * m_dpi + 36) / 72));
        it = m_metrics.insert(font, std::make_shared<QFontMetricsF>(f));
    }
    return **it;
}

QRectF PrintBoxCheck::pieceRect(const LayoutPiece& piece, const ItemLayout& layout, const TemplateItem& item) const
{
    const QFontMetricsF& m =
        metrics(printFont(item.storedFontName, layout.fontSize, item.bold, item.italic, item.underLine));
    // A whole line goes out in the GBK code page, as the printer sends it.
    const QString text = piece.cell < 0 ? fromGbk(toGbk(piece.text)) : piece.text;
    // Blanks at the ends leave no ink, so the rectangle covers what is between them; the leading
    // ones still push it right by their advance. Text of blanks alone ends with first == last and
    // a width of 0.
    qsizetype first = 0, last = text.size();
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    const double toMm = 25.4 / m_dpi;
    const double left = first > 0 ? m.horizontalAdvance(text.left(first)) * toMm : 0.0;
    const double width = m.horizontalAdvance(text.mid(first, last - first)) * toMm;
    return QRectF(mm(piece.x) + left, mm(piece.y), width, (m.ascent() + m.descent()) * toMm);
}

QRectF PrintBoxCheck::boxOf(const ItemLayout& layout, const TemplateItem& item, TenthMm yOffset)
{
    // Wrapped lines take the x term of their own font, the first line that of the output before: the box
    // starts at the line that starts furthest left.
    double left = layout.pieces.isEmpty() ? 0.0 : mm(layout.pieces.first().x);
    for (const LayoutPiece& p : layout.pieces)
        left = std::min(left, mm(p.x));
    return QRectF(left, mm(item.ctlY + yOffset), mm(item.ctlW), mm(item.ctlH));
}

double PrintBoxCheck::outside(const ItemLayout& layout, const TemplateItem& item, TenthMm yOffset, bool ownBox) const
{
    if (layout.pieces.isEmpty())
        return 0;
    // With ownBox off the null rectangle has sides of 0, so both box tests below are skipped.
    const QRectF box = ownBox ? boxOf(layout, item, yOffset) : QRectF();
    double worst = 0;
    for (const LayoutPiece& p : layout.pieces) {
        if (trimText(p.text).isEmpty())
            continue;
        const QRectF r = pieceRect(p, layout, item);
        // A side that stays inside gives a negative distance and loses to worst, which starts at
        // 0. A box from 10 to 50 with glyphs from 9.5 to 50.2 gives 0.5, more than kBoxSlackMm
        // allows.
        if (box.width() > 0)
            worst = std::max({worst, box.left() - r.left(), r.right() - box.right()});
        if (box.height() > 0)
            worst = std::max({worst, box.top() - r.top(), r.bottom() - box.bottom()});
        if (!m_paper.isEmpty())
            worst = std::max({worst, m_paper.left() - r.left(), r.right() - m_paper.right(), m_paper.top() - r.top(),
                              r.bottom() - m_paper.bottom()});
    }
    return worst;
}

// Lays out one line, then two, and so on, and keeps the last count that fits; a box too low for
// one line gives 0. Each count is laid out afresh, because the font can differ between one line
// and several.
int PrintBoxCheck::linesInBox(const TemplateItem& item, int most) const
{
    if (item.ctlH.value <= 0)
        return 0;
    const QRectF box(0, mm(item.ctlY), 1, mm(item.ctlH));
    const QString separator = QStringLiteral("##");
    const ItemLayoutOptions options = ItemLayoutOptions::printer(separator, QString(), TenthMm(0));
    // A full-width character a line: only the height counts here, a line's length is its text's.
    QString text = QStringLiteral("国");
    int lines = 0;
    for (int k = 1; k <= most; ++k, text += separator + QStringLiteral("国")) {
        const ItemLayout layout = layoutItem(item, text, TenthMm(0), TenthMm(0), options);
        if (layout.lineCount < k || layout.pieces.isEmpty())
            break;
        const QRectF last = pieceRect(layout.pieces.last(), layout, item);
        const QRectF first = pieceRect(layout.pieces.first(), layout, item);
        if (std::max(box.top() - first.top(), last.bottom() - box.bottom()) > kBoxSlackMm)
            break;
        lines = k;
    }
    return lines;
}

namespace {

// The header and the items in the order they were met, grouped by bill.
QString listed(const QString& header, const QList<BoxOverflow>& overflows)
{
    QStringList bills;
    QHash<QString, QStringList> items;
    for (const BoxOverflow& o : overflows) {
        // This test has to come before items[o.bill], which inserts the bill. The separate list
        // keeps the order, as a hash has none.
        if (!items.contains(o.bill))
            bills << o.bill;
        QStringList& list = items[o.bill];
        if (!list.contains(o.item))
            list << o.item;
    }
    QString text = header;
    if (bills.size() == 1 && bills.first().isEmpty()) {
        text += items.value(QString()).join(QStringLiteral("、"));
    } else {
        for (int i = 0; i < bills.size() && i < kBillsNamed; ++i) {
            const QString name = bills[i].isEmpty() ? QStringLiteral("当前票据") : bills[i];
            text += QLatin1Char('\n') + name + QStringLiteral("：") + items.value(bills[i]).join(QStringLiteral("、"));
        }
        if (bills.size() > kBillsNamed)
            text += QStringLiteral("\n……另有 %1 张票据").arg(bills.size() - kBillsNamed);
    }
    return text;
}

} // namespace

QString overflowName(const TemplateItem& item)
{
    const QString caption = item.ctlCName.trimmed();
    return caption.isEmpty() ? item.ctlName : caption;
}

QString overflowQuestion(const QList<BoxOverflow>& overflows, const QList<BoxOverflow>& cuts)
{
    QStringList parts;
    if (!overflows.isEmpty())
        parts << listed(kOutsideHeader, overflows);
    QList<BoxOverflow> toLength, toPrintBox;
    for (const BoxOverflow& c : cuts)
        (c.toLength ? toLength : toPrintBox) << c;
    if (!toLength.isEmpty())
        parts << listed(kLengthCutHeader, toLength);
    if (!toPrintBox.isEmpty())
        parts << listed(kCutHeader, toPrintBox);
    // Added whatever the lists hold: with both empty this sentence comes back alone.
    parts << QStringLiteral("仍要照此打印吗？（选“否”返回修改）");
    return parts.join(QStringLiteral("\n\n"));
}
