/*
 * Draws template items as text on a printer canvas and keeps a job's record of what failed or did
 * not fit. An item goes from its stored row through layoutItem to pieces, which in a job are first
 * measured against the box, and then to the canvas. The canvas carries state between outputs: the
 * x term comes from the font selected at that moment, so the order of deviceX and setFont decides
 * where text lands. A job runs beginJob, beginBill before each bill, the items, then endJob; its
 * failures and overflows stay readable until the next beginJob.
 */
#include "core/PrintEngine.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Notices.h"
#include "platform/PrintCanvas.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace {

// n / d rounded half to even, d > 0.
__int128 divideHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d;
    __int128 r = n % d;
    // Division truncates toward zero; this moves to the floor, so the remainder is not negative
    // and one test serves both signs. For -7 / 2, q = -3 and r = -1 become -4 and 1, a tie, and
    // the even -4 stays.
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return q;
}

int clampToInt(__int128 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

// The system's window-text colour.
const QString kWindowTextColor = QStringLiteral("-2147483640");

PrintFont makeFont(const QString& name, int size, int bold, int italic, int underline)
{
    return printFont(name, size, bold, italic, underline);
}

// A refused textOut becomes an exception, which printCheckItem turns into a failed item.
void output(PrintCanvas& canvas, int x, int y, const QString& text)
{
    if (!canvas.textOut(x, y, text))
        throw PrintError(QStringLiteral("Printer is not currently printing"));
}

} // namespace

double mmToInch(double mm)
{
    return mm / 25.4;
}

int tenthMmToPixels(double tenths, int dpi)
{
    const long double v = (static_cast<long double>(tenths) / 10.0L) / 25.4L * dpi;
    return clampToInt(static_cast<__int128>(std::nearbyintl(v)));
}

DevicePx tenthsToDevice(TenthMm v, int dpi)
{
    // v*dpi*1000/25.4 is v*dpi*5000/127. Worked in exact integers it equals the extended-precision
    // quotient: the true value is never within 1/254 of a half, far beyond the float's error.
    const __int128 p1 = divideHalfEven(__int128(v.value) * dpi * 5000, 127);
    // p1 counts ten-thousandths of a pixel, and the steps must stay separate: 14996 becomes 15 and
    // then 2, where a single division by 10000 would give 1. For 10 mm at 600 dpi the steps give
    // 2362205, 2362 and 236.
    const __int128 p2 = divideHalfEven(p1, 1000);
    const __int128 p3 = divideHalfEven(p2, 10);
    return DevicePx(clampToInt(p3));
}

// The result depends on the canvas's font at the time of the call: with an average width of 20
// pixels, 10 mm at 600 dpi lands at 236 + 40 = 276.
DevicePx deviceX(const PrintCanvas& canvas, TenthMm x)
{
    return tenthsToDevice(x, printerDpiX(canvas)) + DevicePx(2 * printerAvgCharWidth(canvas));
}

DevicePx deviceY(const PrintCanvas& canvas, TenthMm y)
{
    return tenthsToDevice(y, printerDpiY(canvas)) - DevicePx(printerOffsetY(canvas));
}

QRgb printColor(const QString& colorText)
{
    const std::optional<int> v = textToInt(colorText);
    return v ? rgbFromWindowsColor(*v) : qRgb(0, 0, 0);
}

int printerDpiX(const PrintCanvas& canvas)
{
    return canvas.dpiX();
}

int printerDpiY(const PrintCanvas& canvas)
{
    return canvas.dpiY();
}

int printerOffsetY(const PrintCanvas& canvas)
{
    return canvas.physicalOffsetY();
}

int printerAvgCharWidth(const PrintCanvas& canvas)
{
    return canvas.averageCharWidth();
}

void printTextAt(PrintCanvas& canvas, TenthMm x, TenthMm y, const QString& text, const QString& fontName,
                 const QString& colorText, int size, int bold, int italic, int underline)
{
    // Returning before setFont matters: a blank text leaves the font alone and so does not move
    // the next output.
    if (trimText(text).isEmpty())
        return;
    int dy = deviceY(canvas, y).value;
    // Anything more than 2 pixels above the origin is drawn at -3: -40 becomes -3, while -1 and -2
    // stay.
    if (dy < -2)
        dy = -3;
    // Measured with the font the previous output left selected.
    const int dx = deviceX(canvas, x).value;
    canvas.setFont(makeFont(fontName, size, bold, italic, underline));
    canvas.setTextColor(printColor(colorText.isEmpty() ? QStringLiteral("0") : colorText));
    output(canvas, dx, dy, text);
}

void printTextSpaced(PrintCanvas& canvas, TenthMm x, TenthMm y, const QString& text, const QString& fontName,
                     const QString& colorText, int size, const QString& pitch, int bold, int italic, int underline)
{
    if (pitch.isEmpty()) {
        // The whole text goes out in the GBK code page; a character it lacks prints as "?".
        printTextAt(canvas, x, y, fromGbk(toGbk(text)), fontName, colorText, size, bold, italic, underline);
        return;
    }
    if (trimText(text).isEmpty())
        return;
    // The font is set before deviceX is called, so the characters take the x term of their own
    // font, unlike in printTextAt.
    canvas.setFont(makeFont(fontName, size, bold, italic, underline));
    const std::optional<int> step = textToInt(pitch);
    if (!step)
        throw PrintError(QStringLiteral("'%1' is not a valid integer value").arg(pitch));
    canvas.setTextColor(printColor(colorText.isEmpty() ? kWindowTextColor : colorText));
    const int dy = deviceY(canvas, y).value;
    int index = 0;
    // index counts characters and i counts UTF-16 units, so a surrogate pair takes one cell. With
    // a pitch of 45 the third character stands 90 tenths, or 9 mm, right of x.
    for (qsizetype i = 0; i < text.size(); ++index) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const TenthMm cx = x + TenthMm(*step) * index;
        output(canvas, deviceX(canvas, cx).value, dy, text.mid(i, len));
        i += len;
    }
}

void printLayout(PrintCanvas& canvas, const ItemLayout& layout, const TemplateItem& item)
{
    const QString& font = item.storedFontName;
    const QString& color = item.storedFontColor;
    int line = -1;
    int dy = 0;
    for (const LayoutPiece& piece : layout.pieces) {
        if (piece.cell < 0) {
            // The whole line goes out in the GBK code page; a character it lacks prints as "?".
            printTextAt(canvas, piece.x, piece.y, fromGbk(toGbk(piece.text)), font, color, layout.fontSize, item.bold,
                        item.italic, item.underLine);
            continue;
        }
        if (piece.line != line) {
            // A line of cells measures the font it sets, and its y is not clamped.
            line = piece.line;
            canvas.setFont(makeFont(font, layout.fontSize, item.bold, item.italic, item.underLine));
            canvas.setTextColor(printColor(color.isEmpty() ? kWindowTextColor : color));
            dy = deviceY(canvas, piece.y).value;
        }
        output(canvas, deviceX(canvas, piece.x).value, dy, piece.text);
    }
}

PrintCanvas& PrintEngine::canvas() const
{
    return m_canvas ? *m_canvas : AppCore::instance().printCanvas();
}

bool PrintEngine::printCheckItem(int typeId, TenthMm xOffset, TenthMm yOffset, const QString& name, const QString& text,
                                 const QString& separator)
{
    if (trimText(text).isEmpty())
        return true;
    // Reading, layout, checking and drawing share one try, so an exception in any of them fails
    // this item alone and the caller can go on with the next.
    try {
        const std::optional<TemplateItem> item = m_items.item(typeId, name);
        if (!item)
            return true;
        ItemLayoutOptions options = ItemLayoutOptions::printer(separator, printCurrencyCode, printCellsWidth);
        if (m_inJob) {
            // The check measures the pieces where the printer puts them, with its x term from the font the
            // output before this item left; the pieces go out without it, the printer adds its own.
            const PrintCanvas& c = canvas();
            options.fontBefore = c.font();
            options.termDpi = c.dpiX();
        }
        ItemLayout layout = layoutItem(*item, text, xOffset, yOffset, options);
        if (layout.badPitch || layout.badWrap)
            throw PrintError(QStringLiteral("'%1' is not a valid integer value")
                                 .arg(layout.badPitch ? item->fitParam : item->breakNum));
        if (m_inJob) {
            // The check needs the x term in the pieces and the output must not have it, since
            // deviceX adds it: without removeTerm it would count twice. An item that does not fit
            // is noted and still printed.
            checkBox(*item, text, yOffset, layout);
            removeTerm(layout);
        }
        printLayout(canvas(), layout, *item);
        return true;
    } catch (const std::exception&) {
        // Within a job each failing item is named once, however many bills the job prints.
        if (!m_quiet && (!m_inJob || !m_reported.contains(name)))
            tellFailedItem(name);
        // This has to follow the test above, which reads m_reported to decide on the message. A
        // quiet engine tells nothing but still fills m_failed.
        if (m_inJob && !m_reported.contains(name)) {
            m_reported.insert(name);
            m_failed << name;
        }
        return false;
    }
}

void PrintEngine::tellFailedItem(const QString& name)
{
    Notices::tell(QStringLiteral("打印") + name + QStringLiteral("出现错误！"), QStringLiteral("错误"), Notice::Icon::Critical);
}

void PrintEngine::beginJob()
{
    m_inJob = true;
    m_reported.clear();
    m_failed.clear();
    m_overflows.clear();
    m_bill.clear();
    m_items.holdTemplates(true);
    // The canvas has to be the job's own by now: its resolution and paper area are taken here once
    // and serve every check until the next beginJob.
    const PrintCanvas& c = canvas();
    m_boxes = PrintBoxCheck(c.dpiX(), c.paperArea());
}

void PrintEngine::endJob()
{
    m_inJob = false;
    m_items.holdTemplates(false);
}

void PrintEngine::beginBill(const QString& name)
{
    m_bill = name;
    // The first item's x term reads the font left on the canvas: a fresh one, whatever the bill before left.
    PrintCanvas& c = canvas();
    c.setFont(PrintFont());
    c.setTextColor(qRgb(0, 0, 0));
}

void PrintEngine::checkBox(const TemplateItem& item, const QString& text, TenthMm yOffset, const ItemLayout& placed)
{
    const bool currencyCode = !printCurrencyCode.isEmpty() && trimText(text) == printCurrencyCode;
    if (m_boxes.fits(placed, item, yOffset, !currencyCode))
        return;
    const BoxOverflow o{m_bill, overflowName(item)};
    // Entries are compared by bill, displayed name and kind, so two items with the same caption in
    // one bill are listed once.
    if (!m_overflows.contains(o))
        m_overflows << o;
}

int PrintEngine::getCellsWidth(int typeId, const QString& a, int defaultWidth, const QString& b)
{
    try {
        const std::optional<TenthMm> d = TemplateRepository().itemDistance(typeId, a, b);
        return d ? d->value : defaultWidth;
    } catch (const DbError&) {
        return 0;
    }
}

void PrintEngine::getHXPaperIn(int typeId, QString& value)
{
    // Cleared first, so a missing template and a database error both leave it empty instead of
    // holding what the caller passed in.
    value.clear();
    try {
        if (const std::optional<TemplateRecord> r = TemplateRepository().load(typeId))
            value = r->hvPrint;
    } catch (const DbError&) {
    }
}
