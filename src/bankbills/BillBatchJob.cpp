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
    steps.copy = std::move(copy);
    steps.print = [form, rowName = std::move(rowName)](int row) {
        form->nameNextBill(rowName ? rowName(row) : QStringLiteral("第%1行").arg(row + 1));
        form->SendCheckToPrinter(-2);
    };
    steps.newPage = [form] { form->NewCheckPage(); };
    steps.going = [form] { return form->printerStillReady(); };
    steps.end = [form] { form->PrinterTransEnd(); };
    return steps;
}
