#include "bankbills/BillBatchJob.h"

#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/PrintEngine.h"
#include "platform/MeasuringCanvas.h"

#include <QHash>

#include <memory>

namespace {

// The pass before the job: the rows laid out on the printer's measure, each row's page kept.
struct Measure {
    std::unique_ptr<MeasuringCanvas> canvas;
    std::unique_ptr<PrintEngine> engine;
    QHash<int, qsizetype> pageOfRow;

    PrintEngine& started()
    {
        if (!engine) {
            canvas = std::make_unique<MeasuringCanvas>(AppCore::instance().printCanvas());
            engine = std::make_unique<PrintEngine>(canvas.get());
            engine->setQuiet(true);
            canvas->begin();
            engine->beginJob();
        }
        return *engine;
    }
    void finish()
    {
        if (engine && canvas->isPrinting()) {
            engine->endJob();
            canvas->end();
        }
    }
};

} // namespace

BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy, std::function<QString(int row)> rowName)
{
    BatchSteps steps;
    steps.prepare = [form] {
        form->PrintPrepare();
        return AppCore::instance().printGoAhead;
    };
    // The pass copies the rows into the live form; the form as it stands now is what the pass gives back, and
    // what the batch leaves unless it printed.
    auto kept = std::make_shared<std::shared_ptr<const TBillForm::KeptState>>();
    auto lastRow = std::make_shared<std::shared_ptr<const TBillForm::KeptState>>();
    steps.start = [form, kept] {
        *kept = form->keepState();
        return true;
    };
    steps.done = [form, kept, lastRow](const BatchResult& result) {
        if (!result.begun)
            AppCore::instance().printGoAhead = false;
        // A batch that printed leaves the last printed row on the form, as the lists' rule says.
        if (*lastRow && result.printed > 0 && form->lastJobPrinted())
            form->restoreState(**lastRow);
        else if (*kept)
            form->restoreState(**kept);
    };
    const auto nameOf = [rowName = std::move(rowName)](int row) {
        return rowName ? rowName(row) : QStringLiteral("第%1行").arg(row + 1);
    };
    // A row's cuts wait for the question before the paper, under the name its bill has there.
    steps.copy = [form, copy = std::move(copy), nameOf](int row) {
        form->beginBatchRow(nameOf(row));
        bool copied = false;
        try {
            copied = !copy || copy(row);
        } catch (...) {
            form->endBatchRow(false);
            throw;
        }
        form->endBatchRow(copied);
        return copied;
    };
    // Every row is fitted and laid out once, before the document begins, so the one question comes first and
    // the job only plays the pages.
    auto measure = std::make_shared<Measure>();
    steps.measure = [form, nameOf, measure](int row) {
        PrintEngine& engine = measure->started();
        measure->pageOfRow.insert(row, measure->canvas->keptPages().size());
        measure->canvas->keepPage();
        form->nameNextBill(nameOf(row));
        form->measureBill(engine);
    };
    steps.measured = [form, measure, kept, lastRow] {
        measure->finish();
        if (measure->engine)
            *lastRow = form->keepState();
        if (*kept)
            form->restoreState(**kept);
    };
    // With a row to print: what the user typed and did not save is not replaced without a word; the form's own
    // save question comes first (save, don't save, or cancel the batch), then the one question before the paper.
    steps.approve = [form, measure, kept] {
        if (!form->confirmLeavingBill()) {
            AppCore::instance().printGoAhead = false;
            return false;
        }
        // A save gave the bill its id and saved state: the form goes back to that.
        *kept = form->keepState();
        return form->approveBatch(measure->engine ? measure->engine->overflows() : QList<BoxOverflow>());
    };
    steps.begin = [form, measure] {
        form->PrinterTransBegin(0);
        if (!AppCore::instance().printGoAhead)
            return false;
        // The items the pass could not lay out are named once, as the job that prints them would.
        if (measure->engine)
            for (const QString& item : measure->engine->failedItems())
                PrintEngine::tellFailedItem(item);
        return true;
    };
    steps.print = [measure](int row) {
        AppCore& core = AppCore::instance();
        if (core.printGoAhead && measure->canvas)
            playPage(core.printCanvas(), measure->canvas->keptPages().value(measure->pageOfRow.value(row, -1)));
    };
    steps.newPage = [form] { form->NewCheckPage(); };
    steps.going = [form] { return form->printerStillReady(); };
    steps.end = [form] { form->PrinterTransEnd(); };
    return steps;
}

bool printBillBatch(TBillForm* form, int count, std::function<bool(int row)> copy, std::function<QString(int row)> rowName)
{
    const BatchResult result = BatchSequencer::run(count, billJobSteps(form, std::move(copy), std::move(rowName)));
    return result.printed > 0 && form->lastJobPrinted();
}
