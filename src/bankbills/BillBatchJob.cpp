#include "bankbills/BillBatchJob.h"

#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/PrintEngine.h"
#include "platform/MeasuringCanvas.h"

#include <memory>

namespace {

// The pass before the job: the rows laid out on the printer's measure, nothing drawn.
struct Measure {
    std::unique_ptr<MeasuringCanvas> canvas;
    std::unique_ptr<PrintEngine> engine;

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
    // Every row is fitted and laid out before the document begins, so the one question comes first.
    auto measure = std::make_shared<Measure>();
    steps.measure = [form, nameOf, measure](int row) {
        form->nameNextBill(nameOf(row));
        form->measureBill(measure->started());
    };
    steps.measured = [measure] { measure->finish(); };
    steps.approve = [form, measure] {
        return form->approveBatch(measure->engine ? measure->engine->overflows() : QList<BoxOverflow>());
    };
    steps.begin = [form] {
        form->PrinterTransBegin(0);
        return AppCore::instance().printGoAhead;
    };
    steps.print = [form, nameOf](int row) {
        form->nameNextBill(nameOf(row));
        form->SendCheckToPrinter(-2);
    };
    steps.newPage = [form] { form->NewCheckPage(); };
    steps.going = [form] { return form->printerStillReady(); };
    steps.end = [form] { form->PrinterTransEnd(); };
    return steps;
}
