#include "platform/PrinterPage.h"

#include "platform/Printers.h"

#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrinterPage {
namespace {

QHash<QString, QPageSize>& chosen()
{
    static QHash<QString, QPageSize> papers;
    return papers;
}

// Asking the driver means reading its PPD; a job asks again for the same paper.
QHash<QString, QMarginsF>& marginCache()
{
    static QHash<QString, QMarginsF> margins;
    return margins;
}

QPageSize exactSize(const QSizeF& millimetres)
{
    return QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

QPageSize chosenPaper(const QString& printer)
{
    return chosen().value(printer);
}

void setChosenPaper(const QString& printer, const QPageSize& paper)
{
    if (paper.isValid())
        chosen().insert(printer, paper);
    else
        chosen().remove(printer);
}

void forgetChosenPapers()
{
    chosen().clear();
    marginCache().clear();
}

QPageSize paperOf(const QString& printer)
{
    const QPageSize set = chosenPaper(printer);
    if (set.isValid())
        return set;
    if (printer != kPdfPrinterName) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (!info.isNull() && info.defaultPageSize().isValid())
            return info.defaultPageSize();
    }
    return QPageSize(QPageSize::A4);
}

QList<QPageSize> offeredPapers(const QString& printer)
{
    QList<QPageSize> sizes;
    const auto add = [&sizes](const QPageSize& size) {
        if (!size.isValid())
            return;
        for (const QPageSize& each : std::as_const(sizes)) {
            if (each.isEquivalentTo(size))
                return;
        }
        sizes << size;
    };
    add(paperOf(printer));
    if (printer != kPdfPrinterName) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (!info.isNull()) {
            for (const QPageSize& size : info.supportedPageSizes())
                add(size);
        }
    }
    if (sizes.size() < 2) {
        for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                               QPageSize::Legal, QPageSize::Executive})
            add(QPageSize(id));
    }
    return sizes;
}

QMarginsF minimumMargins(const QString& printer, const QPageSize& paper, QPageLayout::Orientation feed)
{
    if (printer == kPdfPrinterName)
        return {};
    const QString key = printer + QLatin1Char('|') + paper.key() + QLatin1Char('|') + QString::number(int(feed));
    const auto it = marginCache().constFind(key);
    if (it != marginCache().constEnd())
        return *it;
    QMarginsF margins;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (!info.isNull()) {
        QPrinter probe(info, QPrinter::HighResolution);
        probe.setPageSize(paper);
        probe.setPageOrientation(feed);
        // In points, as the layouts below are made.
        QPageLayout layout = probe.pageLayout();
        layout.setUnits(QPageLayout::Point);
        margins = layout.minimumMargins();
    }
    marginCache().insert(key, margins);
    return margins;
}

QPageLayout jobLayout(const QString& printer, QPageLayout::Orientation feed, const QSizeF& billPaper)
{
    if (printer == kPdfPrinterName) {
        const QPageSize sheet = billPaper.isEmpty()
                                    ? paperOf(printer)
                                    : exactSize(feed == QPageLayout::Landscape ? billPaper.transposed() : billPaper);
        return QPageLayout(sheet, feed, QMarginsF(), QPageLayout::Millimeter);
    }
    const QPageSize paper = paperOf(printer);
    const QMarginsF margins = minimumMargins(printer, paper, feed);
    return QPageLayout(paper, feed, margins, QPageLayout::Point, margins);
}

} // namespace PrinterPage
