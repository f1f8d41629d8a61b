#pragma once
// The two figures of a batch benchmark: the list's own batch, and the same rows copied into the form and
// printed once in one job without the batch's pass, each run to one PDF and checked.
#include "BillFolder.h"
#include "bankbills/BillForm.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <benchmark/benchmark.h>

#include <functional>

namespace batchbench {

// Runs the batch once per iteration. After a batch the form shows its last row, a bill not saved: the next
// batch's save question is answered "don't save".
inline void runBatch(benchmark::State& state, BillFolder& f, TBillForm* form, const std::function<void()>& batch)
{
    f.prompts->answer = [](const QString& text) {
        return text.startsWith(QStringLiteral("是否保存该")) ? QMessageBox::No : QMessageBox::NoButton;
    };
    for (auto _ : state) {
        batch();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError(("the batch did not print: " + f.prompts->texts.join(QLatin1Char('|'))).toUtf8().constData());
            // A skipped run may not resume its timing.
            return;
        }
        QFile::remove(f.prompts->pdf);
        state.ResumeTiming();
    }
    if (!f.prompts->texts.isEmpty())
        state.SkipWithError(("the list showed messages: " + f.prompts->texts.join(QLatin1Char('|'))).toUtf8().constData());
}

// Each of count rows copied into the form and printed, in one job.
inline void runOnce(benchmark::State& state, BillFolder& f, TBillForm* form, const std::function<int()>& count,
                    const std::function<void(int row)>& copy)
{
    runBatch(state, f, form, [&] {
        form->PrintPrepare();
        form->PrinterTransBegin(0);
        const int rows = count();
        for (int row = 0; row < rows; ++row) {
            form->FLoading = true;
            copy(row);
            form->FLoading = false;
            if (row > 0)
                form->NewCheckPage();
            form->SendCheckToPrinter(-2);
        }
        form->PrinterTransEnd();
    });
}

} // namespace batchbench
