#pragma once
// A canvas that draws nothing and measures as a printer does: its device values are the printer's, and the
// average width of the font selected on it is the printer's for that font. A print engine laying a job out
// on it finds what the printer's job would find outside its boxes, before that job has begun. It also keeps
// what the job would draw, page by page, so the job plays the pages onto the printer without laying its bills
// out again.
#include "platform/PrintCanvas.h"

#include <QList>

// One text as a printer would draw it: its device point, font and colour.
struct PlacedText {
    int x = 0;
    int y = 0;
    QString text;
    PrintFont font;
    QRgb color = 0xFF000000;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};
using PlacedPage = QList<PlacedText>;

// Draws a kept page onto a printer in the middle of its document, font and colour as they were placed.
void playPage(PrintCanvas& printer, const PlacedPage& page);

class MeasuringCanvas : public PrintCanvas {
public:
    explicit MeasuringCanvas(PrintCanvas& printer) : m_printer(printer) {}

    QString printerName() const override { return m_printer.printerName(); }
    int dpiX() const override { return m_printer.dpiX(); }
    int dpiY() const override { return m_printer.dpiY(); }
    int physicalOffsetY() const override { return m_printer.physicalOffsetY(); }
    void setFont(const PrintFont& font) override { m_font = font; }
    PrintFont font() const override { return m_font; }
    int averageCharWidth() const override;
    void setTextColor(QRgb color) override { m_color = color; }
    bool textOut(int x, int y, const QString& text) override;
    // The printer's job settings stand: nothing here changes them.
    void setCopies(int) override {}
    int copies() const override { return m_printer.copies(); }
    void setOrientation(QPageLayout::Orientation) override {}
    QPageLayout::Orientation orientation() const override { return m_printer.orientation(); }
    QRectF paperArea() const override { return m_printer.paperArea(); }
    bool begin() override;
    bool newPage() override { return m_printing; }
    bool end() override;
    void abort() override { m_printing = false; }
    bool isPrinting() const override { return m_printing; }

    // From now on every text is kept on a page of its own until the next keepPage; before the first, nothing
    // is kept.
    void keepPage() { m_pages.append(PlacedPage()); }
    const QList<PlacedPage>& keptPages() const { return m_pages; }

private:
    PrintCanvas& m_printer;
    PrintFont m_font;
    QRgb m_color = 0xFF000000;
    bool m_printing = false;
    QList<PlacedPage> m_pages;
};
