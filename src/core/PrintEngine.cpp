#include "core/PrintEngine.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "platform/PrintCanvas.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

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

const QString kDefaultFont = QStringLiteral("宋体");
// The system's window-text colour.
const QString kWindowTextColor = QStringLiteral("-2147483640");

PrintFont makeFont(const QString& name, int size, int bold, int italic, int underline)
{
    PrintFont f;
    f.name = name.isEmpty() ? kDefaultFont : name;
    f.pointSize = size;
    f.bold = bold > 0;
    f.italic = italic > 0;
    f.underline = underline > 0;
    return f;
}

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
    const __int128 p2 = divideHalfEven(p1, 1000);
    const __int128 p3 = divideHalfEven(p2, 10);
    return DevicePx(clampToInt(p3));
}

DevicePx deviceX(const PrintCanvas& canvas, TenthMm x)
{
    return tenthsToDevice(x, printerDpiX(canvas)) + DevicePx(2 * printerAvgCharWidth(canvas));
}

DevicePx deviceY(const PrintCanvas& canvas, TenthMm y)
{
    return tenthsToDevice(y, printerDpiY(canvas)) - DevicePx(printerOffsetY(canvas));
}

TenthMm tenthsFromStored(double stored)
{
    if (!std::isfinite(stored))
        return TenthMm(0);
    const double r = std::nearbyint(stored);
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return TenthMm(0);
    return TenthMm(int(r));
}

QStringList splitText(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QStringList splitByWidth(const QString& text, int n)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    const int limit = 2 * qMax(1, n);
    if (gbkLength(text) <= limit)
        return {text};
    // Byte length of each character (a surrogate pair is one character).
    QList<int> starts;
    QList<int> bytes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        starts.append(int(i));
        bytes.append(gbkLength(text.mid(i, len)));
        i += len;
    }
    starts.append(int(text.size()));
    qsizetype first = 0;
    int rest = 0;
    for (int b : bytes)
        rest += b;
    while (first < bytes.size()) {
        if (rest <= limit) {
            pieces.append(text.mid(starts[first]));
            break;
        }
        qsizetype last = first;
        int taken = 0;
        while (taken < limit)
            taken += bytes[last++];
        pieces.append(text.mid(starts[first], starts[last] - starts[first]));
        rest -= taken;
        first = last;
    }
    return pieces;
}

bool isDigitsText(const QString& text)
{
    if (trimText(text).isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<int> textToInt(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(0xFFFFFFFF))
            return std::nullopt;
    }
    // Hex text fills all 32 bits: $FFFFFFFF is -1.
    if (base == 16)
        value = qint32(quint32(value));
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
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
    if (trimText(text).isEmpty())
        return;
    int dy = deviceY(canvas, y).value;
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
    canvas.setFont(makeFont(fontName, size, bold, italic, underline));
    const std::optional<int> step = textToInt(pitch);
    if (!step)
        throw PrintError(QStringLiteral("'%1' is not a valid integer value").arg(pitch));
    canvas.setTextColor(printColor(colorText.isEmpty() ? kWindowTextColor : colorText));
    const int dy = deviceY(canvas, y).value;
    int index = 0;
    for (qsizetype i = 0; i < text.size(); ++index) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const TenthMm cx = x + TenthMm(*step) * index;
        output(canvas, deviceX(canvas, cx).value, dy, text.mid(i, len));
        i += len;
    }
}

PrintCanvas& PrintEngine::canvas() const
{
    return m_canvas ? *m_canvas : AppCore::instance().printCanvas();
}

bool PrintEngine::printCheckItem(int typeId, int xOffset, int yOffset, const QString& name, const QString& text,
                                 const QString& separator)
{
    if (trimText(text).isEmpty())
        return true;
    try {
        QSqlDatabase db = AppCore::instance().database();
        QSqlQuery& q = m_itemQuery;
        if (!db.isOpen())
            throw DbError(db.lastError().text());
        if (q.driver() != db.driver() || q.lastQuery().isEmpty()) {
            q = QSqlQuery(db);
            q.setForwardOnly(true);
            if (!q.prepare(QStringLiteral("select CtlX, CtlY, CtlFontName, CtlFontColor, CtlFontSize, Bold, Italic, "
                                          "UnderLine, CtlLH, BreakNum, BreakFontSize, FitParam "
                                          "from ckControl where CheckTypeID = ? and CtlName = ?"))) {
                const QString error = q.lastError().text();
                q = QSqlQuery();
                throw DbError(error);
            }
        }
        q.bindValue(0, typeId);
        q.bindValue(1, name);
        if (!q.exec()) {
            const QString error = q.lastError().text();
            q = QSqlQuery();
            throw DbError(error);
        }
        if (!q.next()) {
            q.finish();
            return true;
        }
        const TenthMm x = tenthsFromStored(q.value(0).toDouble()) + TenthMm(xOffset);
        const TenthMm y = tenthsFromStored(q.value(1).toDouble()) + TenthMm(yOffset);
        const QString fontName = q.value(2).toString();
        const QString color = q.value(3).toString();
        const int fontSize = q.value(4).toInt();
        const int bold = q.value(5).toInt();
        const int italic = q.value(6).toInt();
        const int underline = q.value(7).toInt();
        const int lh = q.value(8).toInt();
        const TenthMm lineStep(lh < 1 ? 50 : lh);
        const QString breakNum = q.value(9).toString();
        const int breakFontSize = qMax(6, q.value(10).toInt());
        const QString pitch = q.value(11).toString();
        q.finish();

        int wrap = -1;
        if (isDigitsText(breakNum)) {
            const std::optional<int> w = textToInt(breakNum);
            if (!w)
                throw PrintError(QStringLiteral("'%1' is not a valid integer value").arg(breakNum));
            wrap = *w;
        }

        const QString body = trimText(text);
        const QStringList lines = separator.isEmpty() || !body.contains(separator) ? QStringList{body}
                                                                                   : splitText(body, separator);
        QStringList printed;
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            if (wrap < 1)
                printed.append(line);
            else
                printed.append(splitByWidth(line, wrap));
        }

        PrintCanvas& c = canvas();
        if (printed.size() == 1) {
            TenthMm at = x;
            if (body == printCurrencyCode) {
                // A full-width sign such as ￥ sits 1 mm left; a letter code starts in the cells before
                // the amount.
                if (gbkLength(printCurrencyCode) != printCurrencyCode.size())
                    at = at - TenthMm(10);
                else if (printCurrencyCode.size() > 1 && printCellsWidth > 0)
                    at = at + TenthMm(4) - TenthMm(printCellsWidth) * int(printCurrencyCode.size() - 2);
            }
            printTextSpaced(c, at, y, printed.first(), fontName, color, fontSize, pitch, bold, italic, underline);
        } else {
            for (int k = 0; k < printed.size(); ++k)
                printTextSpaced(c, x, y + lineStep * k, printed.at(k), fontName, color, breakFontSize, pitch, bold,
                                italic, underline);
        }
        return true;
    } catch (const std::exception&) {
        prompts().messageBox(QStringLiteral("打印") + name + QStringLiteral("出现错误！"), QStringLiteral("错误"),
                             PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
}

int PrintEngine::getCellsWidth(int typeId, const QString& a, int defaultWidth, const QString& b)
{
    QSqlQuery q(AppCore::instance().database());
    if (!Db::exec(q, QStringLiteral("select CtlX from ckControl where CheckTypeID = ? and (CtlName = ? or CtlName = ?)"),
                  {typeId, a, b}))
        return 0;
    QList<int> xs;
    while (xs.size() < 2 && q.next())
        xs.append(tenthsFromStored(q.value(0).toDouble()).value);
    if (q.lastError().isValid())
        return 0;
    return xs.size() > 1 ? qAbs(xs.at(0) - xs.at(1)) : defaultWidth;
}

void PrintEngine::getHXPaperIn(int typeId, QString& value)
{
    value.clear();
    QSqlQuery q(AppCore::instance().database());
    if (Db::exec(q, QStringLiteral("select HVPrint from CKTypeTable where CheckTypeID = ?"), {typeId}) && q.next())
        value = q.value(0).toString();
}
