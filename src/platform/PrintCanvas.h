#pragma once
// The surface the print engine draws on: the printer's device values, text at a device point anchored
// at its top-left corner (as GDI's TextOut draws), and the steps of a print job.
#include <QHashFunctions>
#include <QPageLayout>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>

struct PrintFont {
    QString name = QStringLiteral("宋体"); // as the templates name it
    int pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
    friend size_t qHash(const PrintFont& f, size_t seed = 0)
    {
        return qHashMulti(seed, f.name, f.pointSize, f.bold, f.italic, f.underline);
    }
};

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;

    virtual QString printerName() const = 0;

    // Logical pixels per inch across and down.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // From the paper's top edge to the printable area, in device pixels.
    virtual int physicalOffsetY() const = 0;

    // The font stays selected until the next call, as on a GDI canvas.
    virtual void setFont(const PrintFont& font) = 0;
    virtual PrintFont font() const = 0;
    // Average character width of the selected font, in device pixels.
    virtual int averageCharWidth() const = 0;
    virtual void setTextColor(QRgb color) = 0;
    // Text with its top-left corner at (x, y) of the printable area; false outside a job.
    virtual bool textOut(int x, int y, const QString& text) = 0;

    // Both take effect at the next begin.
    virtual void setCopies(int copies) = 0;
    virtual int copies() const = 0;
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    // The bill's paper as the items are laid out on it, in millimetres; takes effect at the next begin.
    // Only a printer that makes its own pages (the PDF printer) uses it: a queue keeps its paper.
    virtual void setPaperSize(const QSizeF& millimetres) { Q_UNUSED(millimetres); }
    // The part of the paper the next document can print on, in millimetres, in the coordinates items are
    // placed in (x from the printable area's left edge, y from the paper's top edge); empty when unknown.
    virtual QRectF paperArea() const { return QRectF(); }

    // Starts a document; false when it could not start or the user cancelled. Nothing of a document reaches
    // the paper before end(), so a job can still be dropped with abort() after its last item.
    virtual bool begin() = 0;
    virtual bool newPage() = 0;
    virtual bool end() = 0;
    // Drops the document; nothing of it is printed.
    virtual void abort() = 0;
    virtual bool isPrinting() const = 0;

    // What the document is called where the printer asks for a name (the PDF printer's file name, without
    // its extension); takes effect at the next begin.
    virtual void setDocumentName(const QString& name) { Q_UNUSED(name); }
    // Why the printer cannot take a job now (it is gone or refuses jobs); empty when it can.
    virtual QString problem() const { return {}; }
    // Why the last begin() or end() failed, in words for the user; empty after a cancel or a success.
    virtual QString lastError() const { return {}; }
};

// A Windows colour number as RGB: 0x00BBGGRR, or a system colour when negative.
QRgb rgbFromWindowsColor(qint32 value);
