#pragma once
// What a value may hold to print inside its box: at most the box's GBK bytes, and for a box of several
// lines at most the lines its printed item has room for, counted as the printer breaks them (its line
// breaks, then its wrap). Every way a value reaches a box fits it here, so a value is never cut silently:
// the answer says whether anything was cut.
#include <QString>

struct TemplateItem;

struct BoxRoom {
    int maxBytes = 0; // 0: no byte limit
    int maxLines = 0; // 0: no line limit
    int wrap = 0;     // the printer's wrap in double-byte characters a line; 0: none

    bool limited() const { return maxBytes > 0 || maxLines > 0; }
};

struct BoxFitResult {
    QString text;
    bool cut = false;
    bool toLines = false; // the lines of its print box cut it, not (only) the bytes the box holds
};

// What a notice says of values cut to the length their box or column holds.
inline const QString kLengthCutHeader = QStringLiteral("以下项目的内容超过了可容纳的长度，已截断：");

namespace BoxFit {

// The longest start of the text of at most maxBytes GBK bytes; a character is never split.
QString leftBytes(const QString& text, int maxBytes);

// The lines the printer makes of a text: line feeds and "##" break it, blank lines print nothing, and every
// line wraps after `wrap` double-byte characters (a Chinese character straddling the wrap stays on the line).
int printedLines(const QString& text, int wrap);

// The room of a box that takes maxBytes: a multi-line box has at most the lines its item prints inside its
// print box (PrintBoxCheck::linesInBox, the print guard's own measure), and an item that wraps at most the
// lines it prints the longest text of that many bytes on; without a print box, one that does not wrap has no
// line limit. A one-line box has no line limit.
BoxRoom roomOf(int maxBytes, const TemplateItem* item, bool multiLine);

// The text cut to the room: first to its bytes, then to its printed lines (whole lines, and of the last
// line what its room takes). Line feeds are kept as they were.
BoxFitResult fit(const QString& text, const BoxRoom& room);

// What an import says of a value it cut: the sheet row, the column and the limit.
QString importCutNote(int sheetRow, const QString& column, int maxBytes);

} // namespace BoxFit
