// One acceptance draft on the shipped run folder, after the form is open: filled, saved and printed to a PDF.
#include "bankbills/BillControls.h"
#include "bankbills/CheckDIVA.h"
#include "support/FormTiming.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

void BM_FillSavePrintDraft(benchmark::State& state)
{
    BillFolder f(QStringLiteral("draft.pdf"));
    TfmCheckDIVA* form = shownForm(state, TfmCheckDIVA::open());
    if (!form)
        return;
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The boxes as the user leaves them: parties, amount, due date, agreement and number.
        form->setFieldText(QStringLiteral("zdOutComp"), QStringLiteral("棠鹭贸易有限公司"));
        form->setFieldText(QStringLiteral("zdOutBankAcct"), QStringLiteral("6200001234567890"));
        form->setFieldText(QStringLiteral("zdOutBank"), QStringLiteral("示例银行城东支行"));
        form->setFieldText(QStringLiteral("zdOutBankNO"), QStringLiteral("102100000001"));
        form->setFieldText(QStringLiteral("zdOutBankAddr"), QStringLiteral("示例市城东路1号"));
        form->setFieldText(QStringLiteral("zdInComp"), QStringLiteral("样例科技有限公司"));
        form->setFieldText(QStringLiteral("zdInBankAcct"), QStringLiteral("6200009876543210"));
        form->setFieldText(QStringLiteral("zdInBank"), QStringLiteral("样例银行高新支行"));
        form->inputJEXX->setText(QString::number(1000 + n) + QStringLiteral(".5"));
        form->inputJEXXExit();
        form->setFieldText(QStringLiteral("zdTimeOutDate"), QStringLiteral("+90"));
        form->zdTimeOutDateExit();
        form->setFieldText(QStringLiteral("zdCDXYBH"), QStringLiteral("CD2026-001"));
        form->setFieldText(QStringLiteral("zdPJBH"), QString::number(n));
        form->FSaved = false;
        form->btSaveCheckClick();
        form->btPrint1Click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError("the draft did not print");
            // A skipped run may not resume its timing.
            break;
        }
        form->btNewClick();
        state.ResumeTiming();
    }
    // The save reports itself; nothing else may speak.
    f.prompts->texts.removeAll(QStringLiteral("新承兑汇票保存成功！ "));
    skipOnMessages(state, f);
}
BENCHMARK(BM_FillSavePrintDraft)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
