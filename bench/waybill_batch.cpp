// The waybill batch list on the shipped run folder: 1,000 listed receivers printed with print-all into one PDF.
#include "support/WaybillFolder.h"

#include "waybills/MutiPrint.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;
using waybillbench::Folder;

void BM_PrintAllListedRows(benchmark::State& state)
{
    Folder f;
    TfmCheckKDD* form = TfmCheckKDD::open();
    if (!form) {
        state.SkipWithError("the form did not open");
        return;
    }
    form->parentWidget()->show();
    QSqlQuery q(AppCore::instance().database());
    q.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
           "insert into ReceiverList ([全称], [联系人], [电话], [省], [市], [地址], [内件说明], [件数], [金额大写1]) "
           "select '样例科技' || i, '李' || i, '0571-' || i, '浙江省', '杭州市', '文三路' || i || '号', '文件', '1', "
           "'116.50' from n"_s);
    TfrmMutiPrint* list = TfrmMutiPrint::instance();
    list->show();
    QApplication::processEvents();
    for (auto _ : state) {
        list->btStartPrintAll->click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0)
            state.SkipWithError("the batch did not print");
        QFile::remove(f.prompts->pdf);
        state.ResumeTiming();
    }
    if (!f.prompts->texts.isEmpty())
        state.SkipWithError((u"the list showed messages: "_s + f.prompts->texts.join(u'|')).toUtf8().constData());
    TfrmMutiPrint::freeInstance();
}
BENCHMARK(BM_PrintAllListedRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
