// A bill of 80 items through the print engine: on the recording canvas, and to a PDF file.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/PrintEngine.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/QPrinterCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"
#include "support/PrintBill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kType = 900;

// Answers the PDF printer's file prompt with one path.
class FilePrompts : public PromptService {
public:
    QString file;
    QMessageBox::StandardButton messageBox(const QString&, const QString&, PromptIcon, QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton d) override
    {
        ++messages;
        return d;
    }
    std::optional<QString> askValue(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return file; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    bool printerSetup(QPrinter*) override { return false; }
    int messages = 0;
};

// A run folder with one template of 80 items: plain fields, two-line remarks, spaced digits, wrapped addresses.
// faces: 1 prints every item in 宋体, 2 makes every seventh bold, 4 adds 黑体 and bold 黑体 as well.
class Bill {
public:
    explicit Bill(int faces = 2)
    {
        useFreshRunFolder(dir);
        prompts = std::make_shared<FilePrompts>();
        prompts->file = dir.path() + "/bill.pdf";
        Services s;
        s.prompt = prompts;
        installServices(s);

        items = addBillItems(AppCore::instance().database(), kType, faces);
    }

    ~Bill()
    {
        AppCore::reset();
        installServices(Services{});
        qunsetenv("SLIPWRIGHT_HOME");
    }

    // As the bill form prints: one job, the template's rows read once.
    void printAll(PrintEngine& engine)
    {
        engine.beginJob();
        for (const BillItem& item : items)
            engine.printCheckItem(kType, TenthMm(20), TenthMm(-10), item.name, item.text, QStringLiteral("##"));
        engine.endJob();
    }

    QTemporaryDir dir;
    std::shared_ptr<FilePrompts> prompts;
    QList<BillItem> items;
};

void BM_BillOnRecordingCanvas(benchmark::State& state)
{
    Bill bill;
    RecordingCanvas canvas;
    PrintEngine engine(&canvas);
    for (auto _ : state) {
        canvas.clear();
        canvas.begin();
        bill.printAll(engine);
        canvas.end();
        benchmark::DoNotOptimize(canvas.calls.size());
    }
    if (bill.prompts->messages)
        state.SkipWithError("an item reported an error");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BillOnRecordingCanvas)->Unit(benchmark::kMicrosecond);

void BM_BillToPdf(benchmark::State& state)
{
    Bill bill(int(state.range(0)));
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    PrintCanvas& canvas = AppCore::instance().printCanvas();
    PrintEngine engine(&canvas);
    // The first document loads the fonts; a user pays that once per session.
    canvas.begin();
    bill.printAll(engine);
    canvas.end();
    for (auto _ : state) {
        if (!canvas.begin()) {
            state.SkipWithError("the PDF printer did not start");
            break;
        }
        bill.printAll(engine);
        if (!canvas.end()) {
            state.SkipWithError("the PDF was not written");
            break;
        }
    }
    if (bill.prompts->messages)
        state.SkipWithError("an item reported an error");
    state.SetItemsProcessed(state.iterations() * kItems);
}
// Each font face in a PDF costs a few milliseconds: Qt maps the whole of Unicode back from its glyphs.
BENCHMARK(BM_BillToPdf)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)->ReportAggregatesOnly(true);

// The anchor: a bare QPrinter writing the same 80 texts to a PDF in the same face, each text once at its
// item's place, with nothing read from a database or laid out.
void printBare(const QList<BillItem>& items, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    painter.setFont(printQFont(PrintFont{QStringLiteral("宋体"), 12}));
    const int ascent = painter.fontMetrics().ascent();
    for (int i = 0; i < items.size(); ++i) {
        const int x = (100 + (i % 4) * 500) * 600 / 254;
        const int y = (100 + (i / 4) * 60) * 600 / 254;
        painter.drawText(QPoint(x, y + ascent), items[i].text);
    }
    painter.end();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// The bill in one face through the engine and the bare QPrinter, in turns within one run: both medians and
// their ratio as counters (milliseconds).
void BM_BillToPdfAgainstBareQPrinter(benchmark::State& state)
{
    Bill bill(1);
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    PrintCanvas& canvas = AppCore::instance().printCanvas();
    PrintEngine engine(&canvas);
    const QString bare = bill.dir.path() + "/bare.pdf";
    // Fonts loaded once for both, as in a session.
    canvas.begin();
    bill.printAll(engine);
    canvas.end();
    printBare(bill.items, bare);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int round = 0; round < 40; ++round) {
            QElapsedTimer t;
            const auto runEngine = [&] {
                t.start();
                if (!canvas.begin())
                    return false;
                bill.printAll(engine);
                const bool ok = canvas.end();
                ours.push_back(t.nsecsElapsed() / 1e6);
                return ok;
            };
            const auto runBare = [&] {
                t.start();
                printBare(bill.items, bare);
                theirs.push_back(t.nsecsElapsed() / 1e6);
            };
            // Turns, so neither always runs on a warm or a cold cache.
            bool ok = true;
            if (round % 2 == 0) {
                ok = runEngine();
                runBare();
            } else {
                runBare();
                ok = runEngine();
            }
            if (!ok) {
                state.SkipWithError("the PDF was not written");
                return;
            }
        }
    }
    if (bill.prompts->messages) {
        state.SkipWithError("an item reported an error");
        return;
    }
    const double a = median(ours), b = median(theirs);
    state.counters["engine_ms"] = a;
    state.counters["bare_qprinter_ms"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_BillToPdfAgainstBareQPrinter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
