// The acceptance-draft batch list on the shipped run folder: 1,000 listed drafts printed with print-all
// through the live draft form into one PDF, beside the same drafts copied into the form and printed once in one
// job without the batch's pass.
#include "support/BatchBench.h"
#include "support/BillFolder.h"

#include "bankbills/CheckDIVA.h"
#include "history/MutiPrintDIVA.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

// The draft form and the list over 1,000 drafts.
struct Drafts {
    BillFolder f{u"batch.pdf"_s, {1}};
    TfmCheckDIVA* form = TfmCheckDIVA::open();
    TfrmMutiPrintDIVA* list = nullptr;
    Drafts()
    {
        if (!form)
            return;
        form->parentWidget()->show();
        QSqlQuery q(AppCore::instance().database());
        q.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
               "insert into MultiPrintDIVA ([票据编号], [出票日期], [币种], [金额], [汇票到期日], [收款人全称], [收款人账号], "
               "[收款人开户行], [出票人全称], [出票人账号], [付款行名称], [付款行地址], [付款行行号], [承兑协议号]) "
               "select 'NO' || i, '2026-03-05', '人民币', (i * 10) || '.5', '+180', '样例科技' || i, '622202' || i, "
               "'样例银行', '棠鹭贸易', '620000' || i, '示例银行', '示例市城东路1号', '102100000001', 'CD' || i from n"_s);
        list = TfrmMutiPrintDIVA::showList();
        QApplication::processEvents();
    }
    ~Drafts()
    {
        delete list;
        delete form;
    }
};

void BM_PrintAllListedDrafts(benchmark::State& state)
{
    Drafts d;
    if (!d.form) {
        state.SkipWithError("the form did not open");
        return;
    }
    batchbench::runBatch(state, d.f, d.form, [&] { d.list->btStartPrint->click(); });
}
BENCHMARK(BM_PrintAllListedDrafts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same 1,000 drafts, each copied into the form and printed once in one job: the form work a batch costs at
// least.
void BM_PrintListedDraftsOnce(benchmark::State& state)
{
    Drafts d;
    if (!d.form) {
        state.SkipWithError("the form did not open");
        return;
    }
    batchbench::runOnce(
        state, d.f, d.form, [&] { return d.list->DBGrid1->recordCount(); },
        [&](int row) { d.list->copyRow(d.form, d.list->listModel()->record(row), false); });
}
BENCHMARK(BM_PrintListedDraftsOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
