// The deposit slip, the wire transfer and the cheque on the shipped run folder: opening each on its default
// template, and filling, saving and printing one bill to a PDF.
#include "app/MainMDI.h"
#include "support/FormTiming.h"
#include "bankbills/BillControls.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "core/AppCore.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct Folder : BillFolder {
    Folder() : BillFolder(QStringLiteral("bill.pdf")) {}
};

template <class Form>
QPointer<Form>& instanceOf();
template <>
QPointer<TfmCheckJZD>& instanceOf<TfmCheckJZD>() { return fmCheckJZD; }
template <>
QPointer<TfmCheckDHD>& instanceOf<TfmCheckDHD>() { return fmCheckDHD; }
template <>
QPointer<TfmCheckZP>& instanceOf<TfmCheckZP>() { return fmCheckZP; }

template <class Form>
void BM_OpenForm(benchmark::State& state)
{
    Folder f;
    timeOpening(state, f, [] { return TBillForm::open(instanceOf<Form>()); });
}

template <class Form>
void BM_FillSavePrint(benchmark::State& state)
{
    Folder f;
    Form* form = shownForm(state, TBillForm::open(instanceOf<Form>()));
    if (!form)
        return;
    form->FShowSaveMsg = false;
    int n = 0;
    for (auto _ : state) {
        ++n;
        form->setOutComp(u"棠鹭贸易有限公司"_s);
        form->setOutBankAcct(u"6200001234567890"_s);
        form->setOutBank(u"示例银行城东支行"_s);
        form->setInComp(u"样例科技有限公司"_s);
        form->setInBankAcct(u"6200009876543210"_s);
        form->setInBank(u"样例银行高新支行"_s);
        form->inputJEXX->setText(QString::number(1000 + n) + u".5"_s);
        form->inputJEXXExit();
        form->setFieldText(u"zdPJBH"_s, QString::number(n));
        form->FSaved = false;
        form->btSaveCheckClick();
        form->btPrint1Click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError("the bill did not print");
            // A skipped run may not resume its timing.
            break;
        }
        form->btNewClick();
        form->FShowSaveMsg = false;
        state.ResumeTiming();
    }
    skipOnMessages(state, f);
}

BENCHMARK_TEMPLATE(BM_OpenForm, TfmCheckJZD)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_OpenForm, TfmCheckDHD)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_OpenForm, TfmCheckZP)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_FillSavePrint, TfmCheckJZD)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_FillSavePrint, TfmCheckDHD)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_FillSavePrint, TfmCheckZP)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
