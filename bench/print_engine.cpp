// A bill of 80 items through the print engine: on the recording canvas, and to a PDF file.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/PrintEngine.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/QPrinterCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kType = 900;
constexpr int kItems = 80;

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

struct Item {
    QString name;
    QString text;
};

// A run folder with one template of 80 items: plain fields, two-line remarks, spaced digits, wrapped addresses.
// faces: 1 prints every item in 宋体, 2 makes every seventh bold, 4 adds 黑体 and bold 黑体 as well.
class Bill {
public:
    explicit Bill(int faces = 2)
    {
        qputenv("SLIPWRIGHT_HOME", (dir.path() + "/").toUtf8());
        RunFolder::setShippedFolder(QStringLiteral(SLIPWRIGHT_TEST_SHIPPED_DIR));
        RunFolder::fill(dir.path() + "/");
        AppCore::reset();
        prompts = std::make_shared<FilePrompts>();
        prompts->file = dir.path() + "/bill.pdf";
        Services s;
        s.prompt = prompts;
        installServices(s);

        QSqlDatabase db = AppCore::instance().database();
        db.transaction();
        for (int i = 0; i < kItems; ++i) {
            const QString name = QStringLiteral("zdItem%1").arg(i);
            QString fit, breakNum;
            QString text = QStringLiteral("中国工商银行北京分行%1").arg(i);
            if (i % 16 == 1) {
                fit = QStringLiteral("36");
                text = QStringLiteral("%1").arg(100000 + i * 37);
            } else if (i % 16 == 2) {
                breakNum = QStringLiteral("10");
                text = QStringLiteral("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");
            } else if (i % 8 == 3) {
                text = QStringLiteral("货款##第%1期").arg(i);
            }
            QSqlQuery q(db);
            Db::exec(q,
                     "insert into ckControl (CheckTypeID, CtlName, CtlX, CtlY, CtlFontName, CtlFontSize, BreakFontSize, "
                     "CtlFontColor, Bold, CtlLH, BreakNum, FitParam) values (?, ?, ?, ?, ?, 12, 9, '', ?, 45, ?, ?)",
                     {kType, name, 100 + (i % 4) * 500, 100 + (i / 4) * 60, faces >= 4 && i % 5 == 0 ? "黑体" : "宋体",
                      faces >= 2 && i % 7 == 0 ? 1 : 0, breakNum, fit});
            items.append({name, text});
        }
        db.commit();
    }

    ~Bill()
    {
        AppCore::reset();
        installServices(Services{});
        qunsetenv("SLIPWRIGHT_HOME");
    }

    void printAll(PrintEngine& engine)
    {
        for (const Item& item : items)
            engine.printCheckItem(kType, TenthMm(20), TenthMm(-10), item.name, item.text, QStringLiteral("##"));
    }

    QTemporaryDir dir;
    std::shared_ptr<FilePrompts> prompts;
    QList<Item> items;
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

} // namespace
