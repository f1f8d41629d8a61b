// The cash payment slip, the overseas remittance and the custom form on the shipped run folder, their layout
// caches built: opening each on its default template, and one remittance filled, saved and printed to a PDF.
#include "app/MainMDI.h"
#include "support/FormTiming.h"
#include "bankbills/BillControls.h"
#include "bankbills/CheckDEF.h"
#include "bankbills/CheckJKD.h"
#include "bankbills/CheckJWH.h"
#include "core/AppCore.h"
#include "core/LayoutCache.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The shipped templates of the three kinds, their caches built.
struct Folder : BillFolder {
    Folder() : BillFolder(QStringLiteral("remittance.pdf"), {7, 8, 9}) {}
};

template <class Form>
void openForm(benchmark::State& state)
{
    Folder f;
    timeOpening(state, f, [] { return Form::open(); });
}

void BM_OpenCashSlip(benchmark::State& state)
{
    openForm<TfmCheckJKD>(state);
}
void BM_OpenRemittance(benchmark::State& state)
{
    openForm<TfmCheckJWH>(state);
}
void BM_OpenCustomForm(benchmark::State& state)
{
    openForm<TfmCheckDef>(state);
}
BENCHMARK(BM_OpenCashSlip)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenRemittance)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCustomForm)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FillSavePrintRemittance(benchmark::State& state)
{
    Folder f;
    TfmCheckJWH* form = shownForm(state, TfmCheckJWH::open());
    if (!form)
        return;
    int n = 0;
    for (auto _ : state) {
        ++n;
        form->setFieldText(u"OuterComp"_s, u"棠鹭贸易有限公司"_s);
        form->setFieldText(u"InnerComp"_s, u"Overseas Receiver Ltd"_s);
        form->setFieldText(u"InnerBank"_s, u"Example Bank"_s);
        form->setFieldText(u"InnerBankAcct"_s, u"GB00EXMP0000001"_s);
        form->setFieldText(u"XIANHJE"_s, QString::number(1000 + n) + u".5"_s);
        form->setFieldText(u"GOUHJE"_s, u"200"_s);
        form->renderAmounts();
        form->setFieldText(u"zdPJBH"_s, QString::number(n));
        form->FSaved = false;
        form->btSaveCheckClick();
        form->btPrint1Click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError("the remittance did not print");
            // A skipped run may not resume its timing.
            break;
        }
        form->btNewClick();
        state.ResumeTiming();
    }
    f.prompts->texts.removeAll(u"新境外汇款申请书保存成功!"_s);
    skipOnMessages(state, f);
    delete form->parentWidget();
}
BENCHMARK(BM_FillSavePrintRemittance)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
