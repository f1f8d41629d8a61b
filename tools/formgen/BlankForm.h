#pragma once
// The layout source of the shipped templates. Every length is in millimetres on the paper; the generator
// turns one layout into the blank-form picture (pixels = mm x scale) and into the template's rows
// (print positions in tenths of a millimetre), so the entry boxes and the print positions cannot drift.
#include <QColor>
#include <QString>

#include <vector>

namespace formgen {

// One printed element of the blank form.
struct Mark {
    enum Kind {
        Frame,    // rectangle outline
        Fill,     // tinted rectangle without outline
        HLine,    // horizontal rule of width w
        VLine,    // vertical rule of height h
        Dashed,   // dashed vertical rule (perforation)
        Label,    // text in its box
        VLabel,   // text stacked vertically in a narrow box
        Title,    // large bold text in its box
        Digits,   // amount grid: header row of place names over an empty digit row; w = one cell
        Cells,    // n empty cells in a row (postcodes); w = one cell, n in size
        Tick,     // small square with its caption to the right
        Wave,     // guilloche background band
    };
    Kind kind;
    double x, y, w, h;
    QString text;
    double size = 3.2;  // text height in mm (Cells: number of cells; Digits: header height)
    int align = 0;      // Label: 0 left, 1 centre, 2 right
};

inline Mark frame(double x, double y, double w, double h) { return {Mark::Frame, x, y, w, h, {}}; }
inline Mark fill(double x, double y, double w, double h) { return {Mark::Fill, x, y, w, h, {}}; }
inline Mark hline(double x, double y, double w) { return {Mark::HLine, x, y, w, 0, {}}; }
inline Mark vline(double x, double y, double h) { return {Mark::VLine, x, y, 0, h, {}}; }
inline Mark dashed(double x, double y, double h) { return {Mark::Dashed, x, y, 0, h, {}}; }
inline Mark label(double x, double y, double w, double h, const char* text, double size = 3.2, int align = 0)
{
    return {Mark::Label, x, y, w, h, QString::fromUtf8(text), size, align};
}
inline Mark centred(double x, double y, double w, double h, const char* text, double size = 3.2)
{
    return label(x, y, w, h, text, size, 1);
}
inline Mark vlabel(double x, double y, double w, double h, const char* text, double size = 3.2)
{
    return {Mark::VLabel, x, y, w, h, QString::fromUtf8(text), size};
}
inline Mark title(double x, double y, double w, double h, const char* text, double size = 6.0)
{
    return {Mark::Title, x, y, w, h, QString::fromUtf8(text), size};
}
// The eleven places 亿 … 分: header of height headH, then the digit row, each cell cellW wide.
inline Mark digits(double x, double y, double cellW, double h, double headH)
{
    return {Mark::Digits, x, y, cellW, h, {}, headH};
}
inline Mark cells(double x, double y, double cellW, double h, int n)
{
    return {Mark::Cells, x, y, cellW, h, {}, double(n)};
}
inline Mark tick(double x, double y, const char* caption, double size = 3.0)
{
    return {Mark::Tick, x, y, 3.2, 3.2, QString::fromUtf8(caption), size};
}
inline Mark wave(double x, double y, double w, double h) { return {Mark::Wave, x, y, w, h, {}}; }

// One item of the template: its box on the paper, the print font and how it prints.
struct Item {
    QString name;        // control name, upper case
    double x = 0, y = 0, w = 0, h = 0; // the box in millimetres
    int pt = 12;         // print font size in points
    bool bold = false;
    bool centre = false; // one character centred in its cell (digit cells)
    int lines = 1;       // more than 1: wraps over that many lines inside the box
    double pitch = 0;    // equal-width cells in millimetres (postcodes), 0 = normal text
    QString init;        // initial value of the entry control
    bool tick = false;   // a tick item: the mark prints in the 3.2 mm square at (x, y + 0.9)
    // GBK bytes of typed text the item must hold: what its entry box takes, or the address book puts into
    // it. The generator sizes the item for any text of that length, Chinese, Latin or mixed. 0: the program
    // writes the value, and the item holds the longest value it writes (sample).
    int limit = 0;
    // The longest value the item must print: for a typed item a Chinese text of its limit, else the longest
    // value the program writes (capitals of a date, an amount).
    QString sample;
};

inline Item text(const char* name, double x, double y, double w, double h, int pt = 12, bool bold = false)
{
    Item it;
    it.name = QString::fromUtf8(name);
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.pt = pt;
    it.bold = bold;
    return it;
}
inline Item memo(const char* name, double x, double y, double w, double h, int pt, int lines)
{
    Item it = text(name, x, y, w, h, pt);
    it.lines = lines;
    return it;
}
inline Item spaced(const char* name, double x, double y, double w, double h, int pt, double pitch)
{
    Item it = text(name, x, y, w, h, pt);
    it.pitch = pitch;
    return it;
}
inline Item bolded(Item it)
{
    it.bold = true;
    return it;
}
inline Item withInit(Item it, const char* init)
{
    it.init = QString::fromUtf8(init);
    return it;
}
// A tick item over a tick() mark at (x, y): the entry box covers the square and its caption, a little
// taller than the square so the tick box fits; the mark prints in the square.
inline Item tickItem(const char* name, double x, double y, double w)
{
    Item it = text(name, x, y - 0.9, w, 5.0, 8);
    it.tick = true;
    return it;
}
// The date picker and the picker shapes: entry only, never printed.
inline Item control(const char* name, double x, double y, double w, double h) { return text(name, x, y, w, h, 9); }

// Appends the eleven digit cells 亿 … 分 (prefix "ZD", "CG" or "ZDDX") over a Digits mark of the same cells.
void addDigitItems(std::vector<Item>& items, const char* prefix, double x, double y, double cellW, double h, int pt,
                   bool bold = true);

struct Template {
    int id;
    QString kind;        // 承兑汇票, 支票, …
    QString variant;     // TypeDescribe
    QString picture;     // file in Image/
    double paperW, paperH;
    double scale;        // screen pixels per millimetre
    bool isDefault;
    bool isCommon;
    QString checkBoxes;  // captions of DEFCHECK0, DEFCHECK1, …
    QColor ink;          // line and caption colour of the form
    QColor paper;        // paper tint
    std::vector<Mark> marks;
    std::vector<Item> items;

    int screenWidth() const;
    int screenHeight() const;
};

std::vector<Template> billTemplates();

} // namespace formgen
