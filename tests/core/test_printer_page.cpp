// The page each printer prints on: "PDF 文件" on the bill's paper, a queue on its own paper within its
// driver's printable area, and nothing set for one printer reaching another.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "platform/PrinterPage.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString kPlainQueue = QStringLiteral("SlipwrightPDF");
// The same driver with a 24-pin dot-matrix printer's border of 6.35 mm (18 pt) on every side.
const QString kMarginQueue = QStringLiteral("SlipwrightPDFMargins");

bool hasQueue(const QString& name)
{
    return QPrinterInfo::availablePrinterNames().contains(name);
}

class PrinterPageTest : public RunFolderTest {};

TEST_F(PrinterPageTest, ThePdfPrinterPrintsOnTheBillsPaperWhole)
{
    struct Case {
        QPageLayout::Orientation feed;
        QSizeF sheet;
    } cases[] = {
        {QPageLayout::Portrait, {175, 95}},
        {QPageLayout::Landscape, {95, 175}}, // turned a quarter: the turned page is the bill
    };
    for (const Case& c : cases) {
        const QPageLayout page = PrinterPage::jobLayout(kPdfPrinterName, c.feed, QSizeF(175, 95));
        EXPECT_EQ(page.pageSize().size(QPageSize::Millimeter), c.sheet);
        EXPECT_EQ(page.orientation(), c.feed);
        EXPECT_EQ(page.margins(), QMarginsF());
    }
    // Without a bill's paper it prints on the paper set for it.
    EXPECT_TRUE(PrinterPage::jobLayout(kPdfPrinterName, QPageLayout::Portrait, {}).pageSize().isEquivalentTo(
        QPageSize(QPageSize::A4)));
    PrinterPage::setChosenPaper(kPdfPrinterName, QPageSize(QPageSize::A5));
    EXPECT_TRUE(PrinterPage::jobLayout(kPdfPrinterName, QPageLayout::Portrait, {}).pageSize().isEquivalentTo(
        QPageSize(QPageSize::A5)));
}

TEST_F(PrinterPageTest, APaperSetForOnePrinterStaysWithIt)
{
    const QString queue = QStringLiteral("Epson LQ-730K"); // no such driver here: A4, no border
    PrinterPage::setChosenPaper(kPdfPrinterName, QPageSize(QSizeF(175, 95), QPageSize::Millimeter));
    EXPECT_TRUE(PrinterPage::paperOf(queue).isEquivalentTo(QPageSize(QPageSize::A4)));
    const QPageLayout page = PrinterPage::jobLayout(queue, QPageLayout::Portrait, QSizeF(175, 95));
    EXPECT_TRUE(page.pageSize().isEquivalentTo(QPageSize(QPageSize::A4))) << "a queue keeps its paper";
    PrinterPage::setChosenPaper(queue, QPageSize(QPageSize::B5));
    EXPECT_TRUE(PrinterPage::paperOf(queue).isEquivalentTo(QPageSize(QPageSize::B5)));
    EXPECT_EQ(PrinterPage::offeredPapers(queue).first().id(), QPageSize::B5);
    EXPECT_EQ(PrinterPage::paperOf(kPdfPrinterName).size(QPageSize::Millimeter), QSizeF(175, 95));
    // The session's end forgets them.
    AppCore::reset();
    EXPECT_FALSE(PrinterPage::chosenPaper(queue).isValid());
    EXPECT_FALSE(PrinterPage::chosenPaper(kPdfPrinterName).isValid());
}

TEST_F(PrinterPageTest, AQueueOffersItsDriversPapersAndKeepsItsBorder)
{
    if (!hasQueue(kPlainQueue) || !hasQueue(kMarginQueue))
        GTEST_SKIP() << "no CUPS queues SlipwrightPDF and SlipwrightPDFMargins (scripts/test adds them)";
    for (const QString& queue : {kPlainQueue, kMarginQueue}) {
        SCOPED_TRACE(queue.toStdString());
        const QList<QPageSize> offered = PrinterPage::offeredPapers(queue);
        EXPECT_TRUE(offered.first().isEquivalentTo(QPrinterInfo::printerInfo(queue).defaultPageSize()));
        const auto offers = [&](QPageSize::PageSizeId id) {
            return std::any_of(offered.begin(), offered.end(), [&](const QPageSize& p) { return p.id() == id; });
        };
        EXPECT_TRUE(offers(QPageSize::A3));
        EXPECT_TRUE(offers(QPageSize::B5)); // JIS B5, which the common list lacks
        EXPECT_TRUE(offers(QPageSize::EnvelopeDL));
    }
    const QMarginsF border(18, 18, 18, 18);
    struct Case {
        QString queue;
        QMarginsF margins;
    } cases[] = {{kPlainQueue, {}}, {kMarginQueue, border}};
    const QPageSize custom(QSizeF(225, 80), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        for (const QPageSize& paper : {QPageSize(QPageSize::A4), custom}) {
            PrinterPage::setChosenPaper(c.queue, paper);
            for (QPageLayout::Orientation feed : {QPageLayout::Portrait, QPageLayout::Landscape}) {
                const QPageLayout page = PrinterPage::jobLayout(c.queue, feed, QSizeF(175, 95));
                EXPECT_TRUE(page.pageSize().isEquivalentTo(paper)) << page.pageSize().name().toStdString();
                EXPECT_EQ(page.orientation(), feed);
                EXPECT_EQ(page.units(), QPageLayout::Point);
                EXPECT_EQ(page.margins(), c.margins);
                EXPECT_EQ(page.minimumMargins(), c.margins);
            }
        }
    }
}

// The canvas's device origin and physical top offset are the driver's border, not Qt's default 10 pt.
TEST_F(PrinterPageTest, TheCanvasPrintsWithinTheDriversPrintableArea)
{
    if (!hasQueue(kPlainQueue) || !hasQueue(kMarginQueue))
        GTEST_SKIP() << "no CUPS queues SlipwrightPDF and SlipwrightPDFMargins (scripts/test adds them)";
    struct Case {
        QString queue;
        double border; // points
    } cases[] = {{kPlainQueue, 0}, {kMarginQueue, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        QPrinterCanvas canvas(c.queue);
        ASSERT_TRUE(canvas.isAvailable());
        const int dpi = canvas.dpiY();
        const int border = qRound(c.border / 72 * dpi);
        EXPECT_EQ(canvas.physicalOffsetY(), border);
        const QRect page = canvas.printer()->pageRect(QPrinter::DevicePixel).toRect();
        const QRect paper = canvas.printer()->paperRect(QPrinter::DevicePixel).toRect();
        EXPECT_EQ(page.left() - paper.left(), qRound(c.border / 72 * canvas.dpiX()));
        EXPECT_EQ(paper.right() - page.right(), qRound(c.border / 72 * canvas.dpiX()));
        // The bill's paper does not change a queue's.
        canvas.setPaperSize(QSizeF(175, 95));
        EXPECT_TRUE(canvas.jobPageLayout().pageSize().isEquivalentTo(PrinterPage::paperOf(c.queue)));
    }
}

} // namespace
