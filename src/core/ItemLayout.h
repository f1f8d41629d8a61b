#pragma once
// The one layout of a template item: its text, its row and the template's settings become placed pieces
// in tenths of a millimetre (lines, wrapped lines at the break size, one cell per character, the currency
// shift). The printer, the whole-print preview and the print-position designer only convert and draw
// these pieces; where they differ, the difference is an option here.
#include "core/Lengths.h"
#include "platform/PrintCanvas.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TemplateItem;
struct DictItem;

// Every piece between separators, empty pieces included, and the remainder as the last piece.
QStringList splitText(const QString& text, const QString& separator);
// Pieces of n double-byte characters: 2n GBK bytes, or 2n+1 when a Chinese character straddles the limit.
QStringList splitByWidth(const QString& text, int n);
// Pieces of at most maxBytes GBK bytes, never cutting a character (one wider than the limit is a piece alone).
QStringList splitByBytes(const QString& text, int maxBytes);
// Not blank, and every character (blanks included) is a digit 0-9.
bool isDigitsText(const QString& text);
// A whole number as StrToInt reads it (leading blanks, a sign, decimal or $hex); nothing otherwise.
std::optional<int> textToInt(const QString& text);

struct ItemLayoutOptions {
    // Splits the text into lines; empty: the text is one line.
    QString separator;
    // The bill's currency code and the pitch of its digit cells: a text that is the code alone moves.
    QString currencyCode;
    TenthMm digitCellPitch;
    // Line step of an item whose CtlLH is below 1.
    TenthMm defaultLineStep = TenthMm(50);
    // Several lines print at the break font size (at least this many points); off: at the item's size.
    bool linesAtBreakSize = true;
    int minimumBreakFontSize = 6;
    // Blank lines keep their place; drawn or not.
    bool drawBlankLines = false;
    // One cell per character: for every pitch text (a pitch that is no number is an error of the item),
    // or only above this pitch (a pitch that is no number then draws no cells).
    std::optional<TenthMm> cellsAbove;
    // A wrapping item also draws its lines in cells.
    bool cellsWhenWrapping = true;
    // Wrapped lines may take one byte more when a Chinese character straddles the limit (the printer);
    // off: at most twice the width in bytes.
    bool wrapMayStraddle = true;
    // BreakNum made of digits that are no number (too many) fails the item; off: it wraps nothing.
    bool strictWrap = true;
    // The printer puts every output twice the average character width of the font selected before it to
    // the right. The screen surfaces add that term here, from the font the canvas holds before the item,
    // measured at the printer's resolution; unset, the pieces carry no term (the printer adds its own).
    std::optional<PrintFont> fontBefore;
    int termDpi = 600;

    // What the printer does.
    static ItemLayoutOptions printer(const QString& separator, const QString& currencyCode, TenthMm digitCellPitch);
    // The whole-print preview at a screen's pixels per inch: no separator, the item's font size on every
    // line, cells only without wrapping and wider than one screen pixel.
    static ItemLayoutOptions preview(int dpi);
    // The print-position designer: cells above 2.5 mm, the break size as stored, every line drawn. Its first
    // painting takes 4.5 mm for an unset line step, a repainting 5 mm.
    static ItemLayoutOptions designer(bool firstPainting);
};

struct LayoutPiece {
    TenthMm x, y;   // top-left on the paper, offsets included
    QString text;
    int line = 0;   // printed line, from 0
    int cell = -1;  // character of the line, from 0; -1 for a whole line
    TenthMm term;   // the printer's x term included in x (ItemLayoutOptions::fontBefore)
};

struct ItemLayout {
    QList<LayoutPiece> pieces;
    int lineCount = 0;
    int fontSize = 0;   // points, the same for every piece
    TenthMm lineStep;
    bool cells = false;
    TenthMm cellPitch;  // while cells
    // The pitch is not a whole number: the item cannot print.
    bool badPitch = false;
    // The printer reads BreakNum as a number: digits too many for one are an error of the item.
    bool badWrap = false;
    // The font the canvas holds after the item: its own when something printed, else the one before.
    PrintFont fontAfter;
    bool isEmpty() const { return pieces.isEmpty(); }
};

// A template font as the printer selects it; "宋体" when the name is empty, a style on above 0.
PrintFont printFont(const QString& name, int size, int bold, int italic, int underline);
// Twice the average character width of a font at a printer's resolution, in tenths of a millimetre.
TenthMm averageWidthTerm(const PrintFont& font, int dpi);

// Lays out one item; offsets are the whole-print offsets added to the item's position.
ItemLayout layoutItem(const TemplateItem& item, const QString& text, TenthMm xOffset, TenthMm yOffset,
                      const ItemLayoutOptions& options);

// Takes each piece's x term out of its x: the pieces as they go to the printer, which adds its own.
void removeTerm(ItemLayout& layout);

// One item of a print job and the text it prints.
struct JobItem {
    const TemplateItem* item = nullptr;
    QString text;
};
// Lays out the items of one job in the print loop's order, each after the font the output before it
// left and the first after a fresh canvas's font, as the printer places them.
QList<ItemLayout> layoutJob(const QList<JobItem>& items, TenthMm xOffset, TenthMm yOffset, ItemLayoutOptions options);

// A digit cell of an amount ("亿位" … "分位", "大写万位", "存根元位"): one narrow box per digit.
bool isDigitCell(const QString& label);
// The text the preview shows for an item: its sample data, else its label (both trimmed); an empty digit
// cell shows nothing, its label would not fit its cell.
QString previewText(const DictItem& dict);
// The text the designer paints: the item's initial value, else its sample data, else its label.
QString designerText(const TemplateItem& item, const DictItem& dict);
// Whether designerText falls back on the label.
bool designerTextIsLabel(const TemplateItem& item, const DictItem& dict);

// The whole-print preview's surface: one label per piece at screen pixels inside the item panel (the
// panel itself moves by the whole-print offset), each as large as the item's entry box, or one cell wide.
struct PreviewLabel {
    ScreenPx x, y, width, height;
    QString text;
    int fontSize = 0;
    int line = 0;
    int cell = -1;
};
QList<PreviewLabel> previewLabels(const ItemLayout& layout, const TemplateItem& item, int dpi);

// The print-position designer's surface: boxes on the page at its scale (millimetres per page pixel).
// A box is named after the item, "L" + line for the lines of a wrapped item, "R" + character (from 1)
// for a cell; it is as wide as the print box (the entry box when none is stored), a line step high for
// a line and a pitch wide for a cell.
struct DesignerBox {
    PagePx x, y, width, height;
    QString name;
    QString text;
    int fontSize = 0;
    TenthMm term; // the printer's x term in x: a box dropped at x stands for the item at x less the term
};
// Given a label (an item with no value nor sample data), a digit-cell item keeps to its first cell, which holds
// the label: the label names the box and does not spread over the cells of the items beside it.
QList<DesignerBox> designerBoxes(const ItemLayout& layout, const TemplateItem& item, double mmPerPixel,
                                 const QString& label = QString());
