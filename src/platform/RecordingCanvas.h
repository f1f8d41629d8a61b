#pragma once
// A canvas that prints nothing and keeps every call with its exact device coordinates (tests, benchmarks).
#include "platform/PrintCanvas.h"

#include <QList>

#include <functional>

struct CanvasCall {
    enum Kind { Begin, NewPage, End, Abort, Text };
    Kind kind = Text;
    int x = 0;
    int y = 0;
    QString text;
    PrintFont font;
    QRgb color = 0;
    // At Begin: the copies and orientation the job starts with.
    int copies = 1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

class RecordingCanvas : public PrintCanvas {
public:
    QString name = QStringLiteral("Recording");
    int resolutionX = 360;
    int resolutionY = 360;
    int offsetY = 0;
    // Average width of a font; 7 pixels for every font when unset.
    std::function<int(const PrintFont&)> averageWidth;
    // What begin answers.
    bool beginResult = true;
    // What problem() answers: a printer that has gone, as a test makes it go.
    QString printerProblem;
    // What lastError() answers after a failed begin or end.
    QString failure;
    // What end answers.
    bool endResult = true;

    QList<CanvasCall> calls;
    // Only the text calls, in order.
    QList<CanvasCall> texts() const;
    void clear() { calls.clear(); }

    QString printerName() const override { return name; }
    int dpiX() const override { return resolutionX; }
    int dpiY() const override { return resolutionY; }
    int physicalOffsetY() const override { return offsetY; }
    void setFont(const PrintFont& font) override { m_font = font; }
    PrintFont font() const override { return m_font; }
    int averageCharWidth() const override { return averageWidth ? averageWidth(m_font) : 7; }
    void setTextColor(QRgb color) override { m_color = color; }
    bool textOut(int x, int y, const QString& text) override;
    void setCopies(int copies) override { m_copies = copies; }
    int copies() const override { return m_copies; }
    void setOrientation(QPageLayout::Orientation orientation) override { m_orientation = orientation; }
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    // The last paper size handed over, in millimetres.
    QSizeF paperSize;
    void setPaperSize(const QSizeF& millimetres) override { paperSize = millimetres; }
    // The paper handed over, whole.
    QRectF paperArea() const override { return paperSize.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), paperSize); }
    bool begin() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    bool isPrinting() const override { return m_printing; }
    QString problem() const override { return printerProblem; }
    QString lastError() const override { return failure; }

private:
    PrintFont m_font;
    QRgb m_color = 0xFF000000;
    int m_copies = 1;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    bool m_printing = false;
};
