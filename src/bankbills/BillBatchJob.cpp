#include "bankbills/BillBatchJob.h"

#include "bankbills/BillForm.h"
#include "core/AppCore.h"

BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy, std::function<QString(int row)> rowName)
{
    BatchSteps steps;
    steps.begin = [form] {
        form->PrintPrepare();
        form->PrinterTransBegin(0);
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
    steps.print = [form, nameOf](int row) {
        form->nameNextBill(nameOf(row));
        form->SendCheckToPrinter(-2);
    };
    steps.newPage = [form] { form->NewCheckPage(); };
    steps.going = [form] { return form->printerStillReady(); };
    steps.end = [form] { form->PrinterTransEnd(); };
    return steps;
}
