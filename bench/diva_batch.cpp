// The acceptance-draft batch list on the shipped run folder: 1,000 listed drafts printed with print-all
// through the live draft form into one PDF.
#include "support/BillFolder.h"

#include "bankbills/CheckDIVA.h"
#include "history/MutiPrintDIVA.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

void BM_PrintAllListedDrafts(benchmark::State& state)
{
    BillFolder f(u"batch.pdf"_s, {1});
    TfmCheckDIVA* form = TfmCheckDIVA::open();
    if (!form) {
        state.SkipWithError("the form did not open");
        return;
    }
    form->parentWidget()->show();
    QSqlQuery q(AppCore::instance().database());
    q.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
           "insert into MultiPrintDIVA ([票据编号], [出票日期], [币种], [金额], [汇票到期日], [收款人全称], [收款人账号], "
           "[收款人开户行], [出票人全称], [出票人账号], [付款行名称], [付款行地址], [付款行行号], [承兑协议号]) "
           "select 'NO' || i, '2026-03-05', '人民币', (i * 10) || '.5', '+180', '样例科技' || i, '622202' || i, "
           "'样例银行', '棠鹭贸易', '620000' || i, '示例银行', '示例市城东路1号', '102100000001', 'CD' || i from n"_s);
    TfrmMutiPrintDIVA* list = TfrmMutiPrintDIVA::showList();
    QApplication::processEvents();
    for (auto _ : state) {
        list->btStartPrint->click();
        state.PauseTiming();
        if (!form->lastJobPrinted() || QFileInfo(f.prompts->pdf).size() == 0) {
            state.SkipWithError("the batch did not print");
            // A skipped run may not resume its timing.
            break;
        }
        QFile::remove(f.prompts->pdf);
        state.ResumeTiming();
    }
    if (!f.prompts->texts.isEmpty())
        state.SkipWithError((u"the list showed messages: "_s + f.prompts->texts.join(u'|')).toUtf8().constData());
    delete list;
    delete form;
}
BENCHMARK(BM_PrintAllListedDrafts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
