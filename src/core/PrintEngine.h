#pragma once
// Prints template items at their calibrated paper positions: tenths of a millimetre to printer pixels,
// line breaks and wrapping, fixed character pitch and the currency-code shift. The caller opens and ends
// the print job; the engine only draws.
#include "core/ItemLayout.h"
#include "core/PrintBoxCheck.h"
#include "core/Lengths.h"
#include "core/TemplateRepository.h"

#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class PrintCanvas;

// A print step failed: no job is running, or a pitch is not a number.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

double mmToInch(double mm);
// One rounding; the screen preview places items with it.
int tenthMmToPixels(double tenths, int dpi);
// The printer conversion: Round(v*dpi*1000/25.4), then /1000, then /10, each rounded half to even.
DevicePx tenthsToDevice(TenthMm v, int dpi);
// Device x adds twice the average character width of the canvas's font; device y takes off the
// printer's physical top offset. No horizontal offset is taken off.
DevicePx deviceX(const PrintCanvas& canvas, TenthMm x);
DevicePx deviceY(const PrintCanvas& canvas, TenthMm y);
// A Windows colour number in text; black when the text is not a whole number.
QRgb printColor(const QString& colorText);

int printerDpiX(const PrintCanvas& canvas);
int printerDpiY(const PrintCanvas& canvas);
int printerOffsetY(const PrintCanvas& canvas);
int printerAvgCharWidth(const PrintCanvas& canvas);

// A text at (x, y); flags above 0 turn a style on. Throws PrintError when the canvas has no job.
void printTextAt(PrintCanvas& canvas, TenthMm x, TenthMm y, const QString& text, const QString& fontName,
                 const QString& colorText, int size, int bold, int italic, int underline);
// Character by character, each one pitch (0.1 mm) further right; an empty pitch prints the text whole.
// Throws PrintError for a pitch that is not a whole number.
void printTextSpaced(PrintCanvas& canvas, TenthMm x, TenthMm y, const QString& text, const QString& fontName,
                     const QString& colorText, int size, const QString& pitch, int bold, int italic, int underline);

// The printer surface of the item layout: whole lines as printTextAt prints them, cells as printTextSpaced
// does, in the item's font and colour. Throws PrintError when the canvas has no job.
void printLayout(PrintCanvas& canvas, const ItemLayout& layout, const TemplateItem& item);

class PrintEngine {
public:
    // Draws on the given canvas; without one, on the canvas of the current printer.
    explicit PrintEngine(PrintCanvas* canvas = nullptr) : m_canvas(canvas) {}
    void setCanvas(PrintCanvas* canvas) { m_canvas = canvas; }
    // An engine that measures a job before it prints tells no failing item: the job that prints tells it.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    PrintCanvas& canvas() const;

    // Handed over by the bill form before it prints: the currency code as printed and the pitch of
    // the amount's digit cells in 0.1 mm.
    QString printCurrencyCode;
    TenthMm printCellsWidth;

    // One item of a template at its position plus the offsets (0.1 mm). The separator splits the text
    // into lines. False after the error message; an empty text or an unknown item prints nothing.
    bool printCheckItem(int typeId, TenthMm xOffset, TenthMm yOffset, const QString& name, const QString& text,
                        const QString& separator);
    // Distance in 0.1 mm between the print positions of two items; the default when either is missing,
    // 0 on a database error.
    int getCellsWidth(int typeId, const QString& a, int defaultWidth, const QString& b);
    // The template's feed direction text ("1" landscape); empty when there is no such template.
    void getHXPaperIn(int typeId, QString& value);

    // Between the two, an item that fails is reported at its first failure only, and every item whose text
    // lands outside its print box or the paper is noted (overflows). The template's rows are read once a job.
    void beginJob();
    void endJob();
    // Each bill of a job starts from the canvas state a fresh job has, so it prints as it does alone; the
    // name says which bill an overflow belongs to (empty for a job of one bill).
    void beginBill(const QString& name = QString());
    // The items of this job, or of the last one, that do not fit, in the order they printed.
    const QList<BoxOverflow>& overflows() const { return m_overflows; }
    // The items of this job, or of the last one, that could not print, in the order they first failed.
    const QStringList& failedItems() const { return m_failed; }
    // The message a failing item is named by.
    static void tellFailedItem(const QString& name);

private:
    PrintCanvas* m_canvas = nullptr;
    TemplateItemReader m_items;
    bool m_inJob = false;
    bool m_quiet = false;
    QSet<QString> m_reported;
    QStringList m_failed;
    PrintBoxCheck m_boxes;
    QString m_bill;
    QList<BoxOverflow> m_overflows;

    // placed: the item laid out with the printer's x term.
    void checkBox(const TemplateItem& item, const QString& text, TenthMm yOffset, const ItemLayout& placed);
};
