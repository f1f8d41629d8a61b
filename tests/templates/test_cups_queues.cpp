// Bills printed on real CUPS queues (cups-pdf, one with no border and one with a dot-matrix driver's
// 6.35 mm border) land where they land on "PDF 文件", less the border, on the queue's own paper and whole,
// however the queue was chosen and whatever was printed before. cups-pdf's text layer cannot be read, so
// each word that pdftotext finds on the "PDF 文件" page is found on the rendered queue page by its ink.
#include "LayoutMarks.h"
#include "support/CupsPdf.h"
#include "support/ModalDriver.h"
#include "support/PdfBoxes.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "bankbills/BillPrintLoop.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "platform/PrinterPage.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using layoutmarks::layoutItem;

namespace {

const QString kPlainQueue = u"SlipwrightPDF"_s;
const QString kMarginQueue = u"SlipwrightPDFMargins"_s;
constexpr double kBorder = 6.35; // mm, 18 pt
constexpr int kDraft = 1, kCheque = 3, kCustom = 9, kWaybill = 10;
// Rendered at twenty pixels a millimetre.
constexpr int kDpi = 508;
constexpr double kPx = 0.05;
// How far from the expected place a word's start is looked for, in pixels.
constexpr int kReach = 30;
// The paper set for the queue: every bill below fits on it.
const QSizeF kQueuePaper(240, 130);

// The printer set-up is the real dialog, played from a timer; the other prompts stay scripted.
class DialogPrinterSetup : public ScriptedPrompts {
public:
    bool printerSetup(QPrinter* printer) override { return QtPromptService().printerSetup(printer); }
};

struct InkMatch {
    double dx = 0, dy = 0; // mm
    double likeness = 0;   // normalised cross-correlation of the inks, 1 for the same
};

// A page's ink, smoothed over 3 x 3 pixels: the two renderers draw the same glyph with different
// anti-aliasing (cups-pdf turns the fonts into bitmaps at the driver's resolution).
struct Ink {
    explicit Ink(const QImage& page) : w(page.width()), h(page.height()), v(size_t(w) * h, 0.f)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
                        sum += 255 - page.constScanLine(j)[i];
                v[size_t(y) * w + x] = sum / 9;
            }
        }
    }
    float at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? v[size_t(y) * w + x] : 0.f; }
    int w, h;
    std::vector<float> v;
};

// Where the start of the word's ink on the reference page shows on the other page, searched within ±1.5 mm
// of the expected shift, coarse then fine.
InkMatch findInk(const Ink& ref, const Ink& page, const PdfWord& w, double ex, double ey)
{
    const int x0 = int(std::floor((w.x - 0.2) / kPx)), y0 = int(std::floor((w.y - 0.2) / kPx));
    // The word's first glyph only (an em is about the box's height): cups-pdf rounds each glyph's advance
    // to its own pixels, so a long word drifts along its length while its start stands where it was printed.
    const double right = std::min(w.right, w.x + (w.bottom - w.y));
    const int x1 = int(std::ceil((right + 0.2) / kPx)), y1 = int(std::ceil((w.bottom + 0.2) / kPx));
    const double n = double(x1 - x0) * (y1 - y0);
    double mean = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mean += ref.at(x, y);
    mean /= n;
    const auto likeness = [&](int dx, int dy) {
        double pm = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pm += page.at(x + dx, y + dy);
        pm /= n;
        double ab = 0, aa = 0, bb = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double a = ref.at(x, y) - mean, b = page.at(x + dx, y + dy) - pm;
                ab += a * b;
                aa += a * a;
                bb += b * b;
            }
        }
        return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
    };
    InkMatch best;
    best.likeness = -2;
    const int sx = int(std::lround(ex / kPx)), sy = int(std::lround(ey / kPx));
    int bx = sx, by = sy;
    for (int dy = sy - kReach; dy <= sy + kReach; dy += 3) {
        for (int dx = sx - kReach; dx <= sx + kReach; dx += 3) {
            const double l = likeness(dx, dy);
            if (l > best.likeness) {
                best.likeness = l;
                bx = dx;
                by = dy;
            }
        }
    }
    const int cx = bx, cy = by;
    for (int dy = cy - 2; dy <= cy + 2; ++dy) {
        for (int dx = cx - 2; dx <= cx + 2; ++dx) {
            const double l = likeness(dx, dy);
            if (l > best.likeness) {
                best.likeness = l;
                bx = dx;
                by = dy;
            }
        }
    }
    best.dx = bx * kPx;
    best.dy = by * kPx;
    return best;
}

class CupsQueues : public RunFolderTest {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<DialogPrinterSetup>();
        printers = QPrinterInfo::availablePrinterNames();
        defaultPrinter = kPdfPrinterName;
        RunFolderTest::SetUp();
        if (!printers.contains(kPlainQueue) || !printers.contains(kMarginQueue))
            GTEST_SKIP() << "no CUPS queues SlipwrightPDF and SlipwrightPDFMargins (scripts/test adds them)";
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
            GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        main = std::make_unique<Tfm_Main>();
        AppCore::instance().fillPrinterList();
    }
    void TearDown() override
    {
        main.reset();
        for (const QString& f : std::as_const(m_cupsFiles))
            QFile::remove(f);
        RunFolderTest::TearDown();
    }

    // 打印机设置: picks the printer and, when given, a paper of its own size; the rest as offered.
    void chooseInSetUp(const QString& printer, const QSizeF& custom = {}, QString* offeredPaper = nullptr)
    {
        ModalDriver driver;
        driver.on<QDialog>([&](QDialog* d) {
            auto* name = d->findChild<QComboBox*>(u"cbPrinter"_s);
            auto* paper = d->findChild<QComboBox*>(u"cbPaper"_s);
            name->setCurrentIndex(name->findText(printer));
            if (offeredPaper)
                *offeredPaper = paper->currentText();
            if (!custom.isEmpty()) {
                paper->setCurrentIndex(paper->count() - 1);
                d->findChild<QDoubleSpinBox*>(u"edtPaperWidth"_s)->setValue(custom.width());
                d->findChild<QDoubleSpinBox*>(u"edtPaperHeight"_s)->setValue(custom.height());
            }
            d->accept();
        });
        driver.start();
        main->action(u"PrinterConfig"_s)->trigger();
        ASSERT_TRUE(driver.done());
        ASSERT_TRUE(AppCore::instance().printGoAhead);
        ASSERT_EQ(AppCore::instance().currentPrinter(), printer);
    }

    // One bill of a shipped template as the bill form prints it (feed, bill paper, one job, every item
    // filled with its layout's sample) on the current printer. Returns the PDF written.
    QString printBill(int id)
    {
        const formgen::Template* t = nullptr;
        for (const formgen::Template& each : m_templates)
            t = each.id == id ? &each : t;
        EXPECT_NE(t, nullptr);
        if (!t)
            return {};
        const std::optional<TemplateRecord> record = TemplateRepository().load(id);
        EXPECT_TRUE(record);
        AppCore& core = AppCore::instance();
        PrintCanvas& canvas = core.printCanvas();
        QString feed;
        core.printEngine().getHXPaperIn(id, feed);
        canvas.setOrientation(feed == u"1"_s ? QPageLayout::Landscape : QPageLayout::Portrait);
        canvas.setPaperSize(QSizeF(toMillimetres(record->paperWidth()), toMillimetres(record->paperHeight())));
        canvas.setCopies(1);
        auto* printer = dynamic_cast<QPrinterCanvas*>(&canvas);
        EXPECT_NE(printer, nullptr);
        const QString title = u"slipwright%1x%2x%3"_s.arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch())
                                  .arg(++m_jobs);
        const QString file = dir->path() + u"/"_s + title + u".pdf"_s;
        if (printer->isPdf())
            prompts->files.enqueue(file);
        printer->printer()->setDocName(title);
        EXPECT_TRUE(canvas.begin());
        PrintEngine& engine = core.printEngine();
        engine.beginJob();
        engine.printCurrencyCode = u"￥"_s;
        engine.printCellsWidth =
            TenthMm(engine.getCellsWidth(id, u"zdQY"_s, 36, u"zdBY"_s));
        BillPrintLoop::run(
            BillPrintLoop::printableItems(t->kind), [&](const QString& name) { return layoutItem(*t, name)->sample; },
            [&](const QString& name, const QString& value, const QString& separator) {
                engine.printCheckItem(id, record->xMove, record->yMove, name, value, separator);
            },
            [&](const BillPrintItem& item) { return layoutItem(*t, item.name) == nullptr; });
        engine.endJob();
        EXPECT_TRUE(canvas.end());
        if (printer->isPdf())
            return file;
        const QString out = waitForCupsPdf(title);
        EXPECT_FALSE(out.isEmpty()) << "cups-pdf wrote no file for job " << title.toStdString();
        m_cupsFiles << out;
        return out;
    }

    // Every word of the "PDF 文件" page is on the queue's page, shifted right by the queue's left border
    // and not down (a word the border pushes up to the clamp is only looked for).
    void landsAsOnThePdf(const QString& reference, const QString& queued, double border, const char* what)
    {
        SCOPED_TRACE(what);
        // Kept for a look when SLIPWRIGHT_TEST_PDF_DIR names a folder.
        if (const QString keep = qEnvironmentVariable("SLIPWRIGHT_TEST_PDF_DIR"); !keep.isEmpty()) {
            QFile::copy(reference, keep + u"/"_s + QFileInfo(queued).baseName() + u"-pdf.pdf"_s);
            QFile::copy(queued, keep + u"/"_s + QFileInfo(queued).baseName() + u"-queue.pdf"_s);
        }
        const QList<PdfPage> pages = readPdfBoxes(reference);
        ASSERT_EQ(pages.size(), 1);
        const QImage ref = renderPdfPage(reference, kDpi);
        const QImage page = renderPdfPage(queued, kDpi);
        ASSERT_FALSE(ref.isNull());
        ASSERT_FALSE(page.isNull());
        const Ink refInk(ref), pageInk(page);
        // The queue's own paper, whatever printed before.
        EXPECT_NEAR(page.width() * kPx, kQueuePaper.width(), 0.3);
        EXPECT_NEAR(page.height() * kPx, kQueuePaper.height(), 0.3);
        int found = 0;
        double farthest = 0;
        for (const PdfWord& w : pages[0].words) {
            const InkMatch m = findInk(refInk, pageInk, w, border, 0);
            const bool matched = m.likeness > 0.5;
            EXPECT_TRUE(matched) << w.text.toStdString() << " at " << w.x << "," << w.y << " missing (likeness "
                                 << m.likeness << ")";
            if (!matched)
                continue;
            ++found;
            if (w.y < border + 1)
                continue;
            EXPECT_NEAR(m.dx, border, 0.3) << w.text.toStdString() << " at " << w.x << "," << w.y;
            EXPECT_NEAR(m.dy, 0, 0.3) << w.text.toStdString() << " at " << w.x << "," << w.y;
            farthest = std::max({farthest, std::abs(m.dx - border), std::abs(m.dy)});
        }
        EXPECT_GT(found, 10);
        std::printf("%s: %d of %d words on the queue's page, farthest %.2f mm from the PDF file's place\n", what,
                    found, int(pages[0].words.size()), farthest);
        std::fflush(stdout);
    }

    void runOn(const QString& queue, double border)
    {
        // The queue gets a paper of its own once; then bills go to "PDF 文件".
        chooseInSetUp(queue, kQueuePaper);
        chooseInSetUp(kPdfPrinterName);
        const QString draft = printBill(kDraft);
        const QString cheque = printBill(kCheque);
        const QString waybill = printBill(kWaybill);
        // A landscape-fed bill goes last to "PDF 文件".
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, "update CKTypeTable set HVPrint='1' where CheckTypeID=?", {kCustom}));
        printBill(kCustom);

        // Fixed as the bill printer, the queue prints the portrait draft on its own paper, whole.
        AppCore::instance().setDefaultPrinter(queue);
        ASSERT_EQ(AppCore::instance().currentPrinter(), queue);
        landsAsOnThePdf(draft, printBill(kDraft), border, "draft after a landscape bill, fixed printer");

        // Chosen in the printer set-up it offers the same paper, not the last bill's.
        chooseInSetUp(kPdfPrinterName);
        printBill(kDraft);
        QString offered;
        chooseInSetUp(queue, {}, &offered);
        EXPECT_EQ(offered, QPageSize(kQueuePaper, QPageSize::Millimeter).name());
        landsAsOnThePdf(cheque, printBill(kCheque), border, "cheque after a draft, printer set-up");
        landsAsOnThePdf(waybill, printBill(kWaybill), border, "waybill, printer set-up");
    }

    std::unique_ptr<Tfm_Main> main;
    std::vector<formgen::Template> m_templates = formgen::billTemplates();
    QStringList m_cupsFiles;
    int m_jobs = 0;
};

TEST_F(CupsQueues, AQueueWithoutABorderPrintsWhereThePdfFileDoes)
{
    runOn(kPlainQueue, 0);
}

TEST_F(CupsQueues, AQueueWithABorderPrintsItRightAndNotDown)
{
    runOn(kMarginQueue, kBorder);
}

} // namespace
