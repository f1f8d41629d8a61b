#include "platform/MeasuringCanvas.h"

int MeasuringCanvas::averageCharWidth() const
{
    // The printer measures the font for us; what it had selected is put back.
    const PrintFont kept = m_printer.font();
    m_printer.setFont(m_font);
    const int width = m_printer.averageCharWidth();
    m_printer.setFont(kept);
    return width;
}

bool MeasuringCanvas::begin()
{
    if (m_printing)
        return false;
    // As the printer's document does, the pass starts from a fresh font.
    m_font = PrintFont();
    m_color = 0xFF000000;
    m_printing = true;
    return true;
}

bool MeasuringCanvas::end()
{
    const bool was = m_printing;
    m_printing = false;
    return was;
}

bool MeasuringCanvas::textOut(int x, int y, const QString& text)
{
    if (!m_printing)
        return false;
    if (!m_pages.isEmpty())
        m_pages.last().append(PlacedText{x, y, text, m_font, m_color});
    return true;
}

void playPage(PrintCanvas& printer, const PlacedPage& page)
{
    // The page was laid out from the font and colour its document started with; the printer's are set
    // wherever a text was placed with others.
    bool first = true;
    PrintFont font;
    QRgb color = 0;
    for (const PlacedText& t : page) {
        if (first || !(t.font == font)) {
            printer.setFont(t.font);
            font = t.font;
        }
        if (first || t.color != color) {
            printer.setTextColor(t.color);
            color = t.color;
        }
        first = false;
        printer.textOut(t.x, t.y, t.text);
    }
}
