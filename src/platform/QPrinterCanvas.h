#pragma once
// A canvas on a Qt printer: a CUPS queue, or the built-in PDF printer that asks for a file name.
// Like a spooler, a document is kept until end() and only then drawn, so abort() sends nothing.
#include "platform/PrintCanvas.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class QFont;
class QPainter;
class QPrinter;

class QPrinterCanvas : public PrintCanvas {
public:
    // The queue of that name, or the PDF printer for kPdfPrinterName.
    explicit QPrinterCanvas(const QString& printerName);
    ~QPrinterCanvas() override;

    // The printer behind the canvas, for the set-up dialog and page settings.
    QPrinter* printer() const { return m_printer.get(); }
    bool isPdf() const { return m_pdf; }
    // False when no queue of that name is installed; such a canvas never begins a job.
    bool isAvailable() const { return m_available; }
    // The file the current or last PDF document goes to.
    QString outputFileName() const { return m_file; }
    // The page the next job prints on (PrinterPage::jobLayout for this printer, feed and bill paper).
    QPageLayout jobPageLayout() const;
    // The bill's paper handed over for the next job; empty while none was.
    QSizeF billPaper() const { return m_paper; }

    // Where the PDF file dialog starts, and what learns the file chosen in it (both may be unset).
    std::function<QString()> startFolder;
    std::function<void(const QString& file)> fileChosen;

    QString printerName() const override { return m_name; }
    int dpiX() const override;
    int dpiY() const override;
    int physicalOffsetY() const override;
    void setFont(const PrintFont& font) override { m_font = font; }
    PrintFont font() const override { return m_font; }
    int averageCharWidth() const override;
    void setTextColor(QRgb color) override { m_color = color; }
    bool textOut(int x, int y, const QString& text) override;
    void setCopies(int copies) override { m_copies = copies; }
    int copies() const override { return m_copies; }
    void setOrientation(QPageLayout::Orientation orientation) override;
    QPageLayout::Orientation orientation() const override;
    void setPaperSize(const QSizeF& millimetres) override;
    QRectF paperArea() const override;
    bool begin() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    bool isPrinting() const override { return m_printing; }
    void setDocumentName(const QString& name) override { m_documentName = name; }
    QString problem() const override;
    QString lastError() const override { return m_error; }

    // The Qt font that draws a template font.
    static QFont toQFont(const PrintFont& font);

private:
    struct Op {
        bool newPage = false;
        int x = 0;
        int y = 0;
        QString text;
        PrintFont font;
        QRgb color = 0;
    };
    void drawDocument(QPainter& painter);
    void applyPage();

    QString m_name;
    bool m_pdf = false;
    bool m_available = false;
    std::unique_ptr<QPrinter> m_printer;
    PrintFont m_font;
    QRgb m_color = 0xFF000000;
    int m_copies = 1;
    bool m_printing = false;
    QString m_file;
    QString m_documentName;
    QString m_error;
    QSizeF m_paper; // mm; empty: the printer's own paper
    QList<Op> m_ops;
    mutable QHash<QString, int> m_widths;
};
