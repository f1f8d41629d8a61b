// The waybill form on the shipped run folder, its layout cache built: opening it on its default template,
// and one waybill filled, saved and printed to a PDF.
#include "support/FormTiming.h"
#include "support/WaybillFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

namespace {

using waybillbench::Folder;

void BM_OpenWaybillForm(benchmark::State& state)
{
    Folder f;
    timeOpening(state, f, [] { return TfmCheckKDD::open(); });
}
BENCHMARK(BM_OpenWaybillForm)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FillSavePrintWaybill(benchmark::State& state)
{
    Folder f;
    TfmCheckKDD* form = shownForm(state, TfmCheckKDD::open());
    if (!form)
        return;
    TPerson sender, receiver;
    sender.setFullName(QStringLiteral("棠鹭贸易有限公司"));
    sender.setContact(QStringLiteral("王五"));
    sender.setProvince(QStringLiteral("广东省"));
    sender.setCity(QStringLiteral("广州市"));
    sender.setAddress(QStringLiteral("天河路1号\n示例大厦8楼"));
    sender.setPhone(QStringLiteral("020-11112222"));
    receiver.setFullName(QStringLiteral("样例科技有限公司"));
    receiver.setContact(QStringLiteral("李四"));
    receiver.setProvince(QStringLiteral("浙江省"));
    receiver.setCity(QStringLiteral("杭州市"));
    receiver.setAddress(QStringLiteral("文三路2号\n样例园3栋"));
    receiver.setMobile(QStringLiteral("13900001111"));
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The boxes as the user leaves them: both sides, goods, weight, fees and the number.
        form->setSender(&sender);
        form->setReceiver(&receiver);
        form->setFieldText(QStringLiteral("zdWPNR"), QStringLiteral("合同文件"));
        form->setFieldText(QStringLiteral("edtWeight"), QStringLiteral("1.5"));
        form->setFieldText(QStringLiteral("edtMoney"), QString::number(10 + n));
        form->setFieldText(QStringLiteral("zdJEDX1"), QString::number(10 + n));
        form->zdJEDX1Exit();
        form->setFieldText(QStringLiteral("zdPJBH"), QStringLiteral("SF%1").arg(n));
        form->FSaved = false;
        form->btSaveCheckClick();
        form->btPrint1Click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError("the waybill did not print");
            // A skipped run may not resume its timing.
            break;
        }
        form->btNewClick();
        state.ResumeTiming();
    }
    // The save reports itself; nothing else may speak.
    f.prompts->texts.removeAll(QStringLiteral("新快递单保存成功！ "));
    skipOnMessages(state, f);
}
BENCHMARK(BM_FillSavePrintWaybill)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
