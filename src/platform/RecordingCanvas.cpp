/*
 * Logs each text, page break and job start or finish in the public call list, so a caller can
 * inspect a whole job afterwards. begin() opens a job and end() or abort() closes it; outside a
 * job, the other calls add no entry. Font, colour, copies and orientation are copied into the
 * entries, so later setter calls leave them unchanged.
 */
#include "platform/RecordingCanvas.h"

QList<CanvasCall> RecordingCanvas::texts() const
{
    QList<CanvasCall> out;
    for (const CanvasCall& c : calls) {
        if (c.kind == CanvasCall::Text)
            out.append(c);
    }
    return out;
}

bool RecordingCanvas::textOut(int x, int y, const QString& text)
{
    if (!m_printing)
        return false;
    CanvasCall c;
    c.kind = CanvasCall::Text;
    c.x = x;
    c.y = y;
    c.text = text;
    c.font = m_font;
    c.color = m_color;
    calls.append(std::move(c));
    return true;
}

bool RecordingCanvas::begin()
{
    if (m_printing || !beginResult)
        return false;
    CanvasCall c;
    c.kind = CanvasCall::Begin;
    c.copies = m_copies;
    c.orientation = m_orientation;
    calls.append(c);
    // As a printer canvas: every job starts from the font and colour a fresh canvas has.
    m_font = PrintFont();
    m_color = 0xFF000000;
    m_printing = true;
    return true;
}

bool RecordingCanvas::newPage()
{
    if (!m_printing)
        return false;
    CanvasCall c;
    c.kind = CanvasCall::NewPage;
    calls.append(c);
    return true;
}

bool RecordingCanvas::end()
{
    if (!m_printing)
        return false;
    CanvasCall c;
    c.kind = CanvasCall::End;
    calls.append(c);
    // The job closes whatever endResult says, so begin() can start another after a simulated
    // failure.
    m_printing = false;
    return endResult;
}

void RecordingCanvas::abort()
{
    if (!m_printing)
        return;
    CanvasCall c;
    c.kind = CanvasCall::Abort;
    calls.append(c);
    m_printing = false;
}
