#pragma once
// A canvas that draws nothing and measures as a printer does: its device values are the printer's, and the
// average width of the font selected on it is the printer's for that font. A print engine laying a job out
// on it finds what the printer's job would find outside its boxes, before that job has begun.
#include "platform/PrintCanvas.h"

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
    void setTextColor(QRgb) override {}
    bool textOut(int, int, const QString&) override { return m_printing; }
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

private:
    PrintCanvas& m_printer;
    PrintFont m_font;
    bool m_printing = false;
};
