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
    m_printing = true;
    return true;
}

bool MeasuringCanvas::end()
{
    const bool was = m_printing;
    m_printing = false;
    return was;
}
