/*
 * Turns the text of a template item into pieces with paper positions, for the printer, the preview
 * and the designer. layoutItem splits the text at the separator, wraps it by GBK bytes, then
 * places whole lines or one character per cell; the option presets hold what differs between the
 * surfaces. layoutJob runs it over items in print order, since the font one item leaves selected
 * shifts the next. The pieces stay in tenths of a millimetre until previewLabels or designerBoxes
 * converts them to pixels.
 */
#include "core/ItemLayout.h"

#include <QRegularExpression>

#include "core/Functions.h"
#include "core/TemplateRepository.h"
#include "platform/PrintFonts.h"

#include <limits>

QStringList splitText(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

// Fills each piece until it holds at least 2 * n bytes, so a two-byte character may straddle the
// limit: with n = 2, "a中中b" gives "a中中" (5 bytes) and "b". splitByBytes cuts before the limit
// instead.
QStringList splitByWidth(const QString& text, int n)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    // A width beyond any text cannot overflow the byte limit.
    const qint64 limit = 2 * qint64(qMax(1, n));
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
    // The extra entry is the end of the text, so starts[last] is valid even when a piece takes the
    // last character.
    starts.append(int(text.size()));
    qsizetype first = 0;
    qint64 rest = 0;
    for (int b : bytes)
        rest += b;
    while (first < bytes.size()) {
        if (rest <= limit) {
            pieces.append(text.mid(starts[first]));
            break;
        }
        qsizetype last = first;
        qint64 taken = 0;
        // Needs no bounds check: more than limit bytes are left here, so the sum reaches the limit
        // before the characters run out.
        while (taken < limit)
            taken += bytes[last++];
        pieces.append(text.mid(starts[first], starts[last] - starts[first]));
        rest -= taken;
        first = last;
    }
    return pieces;
}

// No piece exceeds maxBytes unless a single character does: with 4, "a中中b" gives "a中" and "中b".
// Empty text gives no pieces.
QStringList splitByBytes(const QString& text, int maxBytes)
{
    QStringList pieces;
    QString piece;
    qint64 used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, len);
        const qint64 bytes = gbkLength(c);
        // The test for an empty piece lets a character wider than maxBytes stand alone; without it
        // an empty piece would be added before it.
        if (!piece.isEmpty() && used + bytes > maxBytes) {
            pieces.append(piece);
            piece.clear();
            used = 0;
        }
        piece += c;
        used += bytes;
        i += len;
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

bool isDigitsText(const QString& text)
{
    if (trimText(text).isEmpty())
        return false;
    // Runs over the untrimmed text, so " 12" is not digits although it is not blank.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Reads optional leading spaces, one sign, then decimal digits or "$" and hex digits: "-$10" is
// -16. Trailing blanks, a lone sign or a lone "$" give no result.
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
        // Stopping at 32 bits keeps the 64-bit value from overflowing on long input. A decimal
        // such as 3000000000 passes here and fails the int range check at the end.
        if (value > qint64(0xFFFFFFFF))
            return std::nullopt;
    }
    // Hex text fills all 32 bits: $FFFFFFFF is -1.
    if (base == 16)
        value = qint32(quint32(value));
    // Negated in 64 bits, so -2147483648 is accepted, while -$80000000 becomes +2147483648 and is
    // refused.
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

// Fields not set here keep the defaults of the type.
ItemLayoutOptions ItemLayoutOptions::printer(const QString& separator, const QString& currencyCode,
                                             TenthMm digitCellPitch)
{
    ItemLayoutOptions o;
    o.separator = separator;
    o.currencyCode = currencyCode;
    o.digitCellPitch = digitCellPitch;
    return o;
}

ItemLayoutOptions ItemLayoutOptions::preview(int dpi)
{
    ItemLayoutOptions o;
    o.linesAtBreakSize = false;
    o.cellsWhenWrapping = false;
    o.strictWrap = false;
    o.wrapMayStraddle = false;
    // Cells only when the pitch is more than one screen pixel: the largest pitch that is still one pixel.
    int t = 0;
    while (dpi > 0 && tenthsToScreen(TenthMm(t + 1), dpi).value <= 1)
        ++t;
    // Without a usable dpi the threshold is the largest int; no pitch is above it, so lines stay
    // whole.
    o.cellsAbove = TenthMm(dpi > 0 ? t : std::numeric_limits<int>::max());
    return o;
}

ItemLayoutOptions ItemLayoutOptions::designer(bool firstPainting)
{
    ItemLayoutOptions o;
    o.defaultLineStep = TenthMm(firstPainting ? 45 : 50);
    o.strictWrap = false;
    o.minimumBreakFontSize = 0;
    o.drawBlankLines = true;
    // A pitch must be above 2.5 mm to give cells: 25 keeps the line whole, 26 splits it.
    o.cellsAbove = TenthMm(25);
    return o;
}

PrintFont printFont(const QString& name, int size, int bold, int italic, int underline)
{
    PrintFont f;
    f.name = name.isEmpty() ? QStringLiteral("宋体") : name;
    f.pointSize = size;
    f.bold = bold > 0;
    f.italic = italic > 0;
    f.underline = underline > 0;
    return f;
}

TenthMm averageWidthTerm(const PrintFont& font, int dpi)
{
    if (dpi <= 0)
        return TenthMm(0);
    // Twice the average width, in dots at this dpi, as tenths of a millimetre (254 to the inch): a
    // width of 25 at 300 dpi gives 42.
    return TenthMm(qRound(2.0 * printerAverageCharWidth(font, dpi) * 254.0 / dpi));
}

// The result has no pieces for blank text, and none when badWrap or badPitch is set, so a caller
// must look at the flags to tell an error from nothing to print.
ItemLayout layoutItem(const TemplateItem& item, const QString& text, TenthMm xOffset, TenthMm yOffset,
                      const ItemLayoutOptions& options)
{
    ItemLayout out;
    // Set ahead of the early returns, so an item that prints nothing hands on the font it
    // received.
    if (options.fontBefore)
        out.fontAfter = *options.fontBefore;
    const QString body = trimText(text);
    if (body.isEmpty())
        return out;
    // Digits that do not fit an int, such as 3000000000, are the error here; a wrap text that is
    // not all digits passes this test.
    if (options.strictWrap && isDigitsText(item.breakNum) && !textToInt(item.breakNum)) {
        out.badWrap = true;
        return out;
    }
    const QStringList lines = options.separator.isEmpty() || !body.contains(options.separator)
                                  ? QStringList{body}
                                  : splitText(body, options.separator);
    const int wrap = item.wrapWidth();
    QStringList printed;
    for (const QString& line : lines) {
        // Adjoining separators leave no gap: with "|" as separator, "a||b" prints on two
        // consecutive lines. A line of blanks is kept, and takes up a line step even where it is
        // not drawn.
        if (line.isEmpty())
            continue;
        // The cap on wrap keeps its doubling within an int.
        if (wrap < 1)
            printed.append(line);
        else
            printed.append(options.wrapMayStraddle ? splitByWidth(line, wrap) : splitByBytes(line, 2 * qMin(wrap, 1 << 29)));
    }
    out.lineCount = int(printed.size());
    out.lineStep = item.storedLineStep < TenthMm(1) ? options.defaultLineStep : item.storedLineStep;
    out.fontSize = out.lineCount > 1 && options.linesAtBreakSize
                       ? qMax(options.minimumBreakFontSize, item.storedBreakFontSize)
                       : item.fontSize;

    bool anyText = false;
    for (const QString& line : printed)
        anyText = anyText || !trimText(line).isEmpty();

    TenthMm pitch;
    // Without a threshold, a number of any size gives cells and other text is an error. With one,
    // text that is no number, or a pitch not above it, just leaves the line whole.
    if (!item.fitParam.isEmpty() && (options.cellsWhenWrapping || wrap < 1)) {
        const std::optional<int> p = textToInt(item.fitParam);
        if (!options.cellsAbove) {
            if (!p) {
                // Only a line that would print finds the bad pitch.
                out.badPitch = anyText;
                if (out.badPitch)
                    return out;
            } else {
                out.cells = true;
                pitch = TenthMm(*p);
            }
        } else if (p && TenthMm(*p) > *options.cellsAbove) {
            out.cells = true;
            pitch = TenthMm(*p);
        }
    }

    out.cellPitch = pitch;
    const TenthMm x = item.ctlX + xOffset;
    const TenthMm y = item.ctlY + yOffset;
    TenthMm first = x;
    // With code "USD" and a digit pitch of 50, the start moves to x + 4 - 50, which is 46 tenths
    // left. A two-letter code moves 4 right, and a single half-width sign stays at x.
    if (out.lineCount == 1 && !options.currencyCode.isEmpty() && body == options.currencyCode) {
        // A full-width sign such as ￥ sits 1 mm left; a letter code starts in the cells before the amount.
        const QString& code = options.currencyCode;
        if (gbkLength(code) != code.size())
            first = x - TenthMm(10);
        else if (code.size() > 1 && options.digitCellPitch > TenthMm(0))
            first = x + TenthMm(4) - options.digitCellPitch * int(code.size() - 2);
    }

    // The term follows what the printer does, whatever this surface draws: it selects the item's font
    // (at the break size on several lines) for each line it prints; a whole line is measured with the font
    // the output before it left, a character of a pitch with the font just selected.
    const int printerSize = out.lineCount > 1 ? qMax(6, item.storedBreakFontSize) : item.fontSize;
    const PrintFont own = printFont(item.storedFontName, printerSize, item.bold, item.italic, item.underLine);
    // Asks what the printer would do, so it ignores out.cells, which may be false on a screen for
    // the same item.
    const bool printerCells = !item.fitParam.isEmpty() && textToInt(item.fitParam).has_value();
    // Without a font before, as when an item is laid out on its own, pieces are not shifted.
    const auto term = [&](const PrintFont& font) {
        return options.fontBefore ? averageWidthTerm(font, options.termDpi) : TenthMm(0);
    };
    for (int k = 0; k < printed.size(); ++k) {
        const QString& line = printed.at(k);
        const bool blank = trimText(line).isEmpty();
        if (!options.drawBlankLines && blank)
            continue;
        const TenthMm lx = k == 0 ? first : x;
        // Uses the index in printed, so a skipped blank line still moves later lines down.
        const TenthMm ly = y + out.lineStep * k;
        // The order matters: for a pitch the own font is set before term measures, for a whole
        // line after it. The first whole line is thus measured with the font of the output before
        // it, and the second with the item's own.
        if (printerCells && !blank)
            out.fontAfter = own;
        const TenthMm shift = term(out.fontAfter);
        if (!blank)
            out.fontAfter = own;
        if (!out.cells) {
            out.pieces.append({lx + shift, ly, line, k, -1, shift});
            continue;
        }
        int index = 0;
        // The index counts characters and i counts UTF-16 units, so a surrogate pair fills one
        // cell and the next character gets the next cell.
        for (qsizetype i = 0; i < line.size(); ++index) {
            const qsizetype len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
            out.pieces.append({lx + pitch * index + shift, ly, line.mid(i, len), k, index, shift});
            i += len;
        }
    }
    return out;
}

// Gives the positions without the font shift. Each piece carries the shift it was given, and
// clearing it makes a second call harmless.
void removeTerm(ItemLayout& layout)
{
    for (LayoutPiece& p : layout.pieces) {
        p.x = p.x - p.term;
        p.term = TenthMm(0);
    }
}

// Items must come in print order with non-null item pointers. The options are taken by value
// because fontBefore changes from item to item; the first starts from a default PrintFont. A
// termDpi of 0 or less makes the shifts zero.
QList<ItemLayout> layoutJob(const QList<JobItem>& items, TenthMm xOffset, TenthMm yOffset, ItemLayoutOptions options)
{
    QList<ItemLayout> out;
    options.fontBefore = PrintFont();
    for (const JobItem& j : items) {
        out << layoutItem(*j.item, j.text, xOffset, yOffset, options);
        options.fontBefore = out.last().fontAfter;
    }
    return out;
}

// The whole trimmed label must match: "大写百万位" and "元位" do, "金额" does not.
bool isDigitCell(const QString& label)
{
    static const QRegularExpression cell(QStringLiteral("^(存根|大写)?(亿|千万|百万|十万|万|千|百|十|元|角|分)位$"));
    return cell.match(trimText(label)).hasMatch();
}

QString previewText(const DictItem& dict)
{
    const QString data = trimText(dict.ctlData);
    if (!data.isEmpty())
        return data;
    // A digit cell without data yields empty text, for which layoutItem makes no pieces, so its
    // label is not shown as if it were a digit.
    return isDigitCell(dict.ctlLabel) ? QString() : trimText(dict.ctlLabel);
}

QString designerText(const TemplateItem& item, const DictItem& dict)
{
    // The designer draws a box for every item, an empty digit cell too: its label names the box.
    const QString value = trimText(item.initValue);
    if (!value.isEmpty())
        return value;
    const QString data = trimText(dict.ctlData);
    return data.isEmpty() ? trimText(dict.ctlLabel) : data;
}


// Each piece is converted from its own paper position, so cells and lines gather no rounding.
QList<PreviewLabel> previewLabels(const ItemLayout& layout, const TemplateItem& item, int dpi)
{
    QList<PreviewLabel> out;
    const ScreenPx cellWidth = tenthsToScreen(layout.cellPitch, dpi);
    for (const LayoutPiece& p : layout.pieces) {
        PreviewLabel l;
        l.x = tenthsToScreen(p.x, dpi);
        l.y = tenthsToScreen(p.y, dpi);
        // A whole line takes the item's own width and a cell takes the pitch.
        l.width = p.cell < 0 ? item.srcW : cellWidth;
        l.height = item.srcH;
        l.text = p.text;
        l.fontSize = layout.fontSize;
        l.line = p.line;
        l.cell = p.cell;
        out << l;
    }
    return out;
}

// Must test the same sources as designerText, which falls back to the label only when both are
// blank.
bool designerTextIsLabel(const TemplateItem& item, const DictItem& dict)
{
    return trimText(item.initValue).isEmpty() && trimText(dict.ctlData).isEmpty();
}

// A non-empty label replaces the text in cells: each line keeps only its first cell, showing the
// label unsplit. Whole-line pieces keep their own text.
QList<DesignerBox> designerBoxes(const ItemLayout& layout, const TemplateItem& item, double mmPerPixel, const QString& label)
{
    const bool byLabel = !label.isEmpty();
    QList<DesignerBox> out;
    // A stored size of 0 falls back to the item's screen size.
    const PagePx width = item.ctlW == TenthMm(0) ? pageFromScreen(item.srcW) : tenthsToPage(item.ctlW, mmPerPixel);
    const PagePx height = item.ctlH == TenthMm(0) ? pageFromScreen(item.srcH) : tenthsToPage(item.ctlH, mmPerPixel);
    const PagePx cellWidth = tenthsToPage(layout.cellPitch, mmPerPixel);
    const bool wrapped = layout.lineCount > 1;
    for (const LayoutPiece& p : layout.pieces) {
        DesignerBox b;
        b.x = tenthsToPage(p.x, mmPerPixel);
        b.y = tenthsToPage(p.y, mmPerPixel);
        // Lines count from 0 and cells from 1 in the names: the first cell of the second line of
        // item "A" is "AL1R1". A single line gets no "L" part.
        b.name = wrapped ? item.ctlName + QStringLiteral("L") + QString::number(p.line) : item.ctlName;
        b.width = width;
        // With several lines each box is one line step high, so boxes of successive lines meet
        // without overlapping.
        b.height = wrapped ? tenthsToPage(layout.lineStep, mmPerPixel) : height;
        if (p.cell >= 0) {
            b.name += QStringLiteral("R") + QString::number(p.cell + 1);
            b.width = cellWidth;
        }
        b.text = p.text;
        b.fontSize = layout.fontSize;
        b.term = p.term;
        if (byLabel && p.cell > 0)
            continue;
        if (byLabel && p.cell == 0)
            b.text = label;
        out << b;
    }
    return out;
}
