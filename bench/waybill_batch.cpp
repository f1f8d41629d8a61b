// The waybill batch list on the shipped run folder: 1,000 listed receivers printed with print-all into one PDF,
// beside the same rows copied into the form and printed once in one job without the batch's pass;
// and the waybill history over 100,000 waybills: a sender search (contains) within a sending-date range, until
// the grid shows its first rows with the count and the fee total.
#include "support/BatchBench.h"
#include "support/WaybillFolder.h"

#include "waybills/MutiPrint.h"
#include "waybills/SearchKDD.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;
using waybillbench::Folder;

// The waybill form and the list over 1,000 receivers.
struct Receivers {
    Folder f;
    TfmCheckKDD* form = TfmCheckKDD::open();
    TfrmMutiPrint* list = nullptr;
    Receivers()
    {
        if (!form)
            return;
        form->parentWidget()->show();
        QSqlQuery q(AppCore::instance().database());
        q.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
               "insert into ReceiverList ([全称], [联系人], [电话], [省], [市], [地址], [内件说明], [件数], [金额大写1]) "
               "select '样例科技' || i, '李' || i, '0571-' || i, '浙江省', '杭州市', '文三路' || i || '号', '文件', '1', "
               "'116.50' from n"_s);
        list = TfrmMutiPrint::instance();
        list->show();
        QApplication::processEvents();
    }
    ~Receivers() { TfrmMutiPrint::freeInstance(); }
};

void BM_PrintAllListedRows(benchmark::State& state)
{
    Receivers r;
    if (!r.form) {
        state.SkipWithError("the form did not open");
        return;
    }
    batchbench::runBatch(state, r.f, r.form, [&] { r.list->btStartPrintAll->click(); });
}
BENCHMARK(BM_PrintAllListedRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same 1,000 rows, each copied into the form and printed once in one job: the form work a batch costs at
// least.
void BM_PrintListedRowsOnce(benchmark::State& state)
{
    Receivers r;
    if (!r.form) {
        state.SkipWithError("the form did not open");
        return;
    }
    const int idColumn = r.list->DBGrid1->fieldIndex(u"ID"_s);
    batchbench::runOnce(
        state, r.f, r.form,
        [&] {
            r.list->GridFieldIndexAdjust();
            return r.list->DBGrid1->recordCount();
        },
        [&](int row) { r.list->SendToCheckByID(r.list->DBGrid1->value(row, idColumn).toString()); });
}
BENCHMARK(BM_PrintListedRowsOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kWaybills = 100000;

// 100,000 waybills: 500 senders (unit and contact), 800 receivers, sending dates over six years, a fee on most.
struct HistoryFolder {
    Folder folder;
    bool ok = false;
    HistoryFolder()
    {
        QSqlDatabase db = AppCore::instance().database();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(u"insert into DataKDDTable ([模板种类], [快递单号], [寄件单位], [寄件联系人], [收件单位], [收件联系人], "
                  "[收件市县], [寄件日期], [总费用], [备注]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        const QDate first(2021, 1, 1);
        for (int i = 0; i < kWaybills; ++i) {
            q.addBindValue(i % 3 ? u"通用"_s : u"顺丰速运"_s);
            q.addBindValue(QStringLiteral("SF%1").arg(700000000 + i));
            q.addBindValue(QStringLiteral("寄件单位%1有限公司").arg(i % 500));
            q.addBindValue(QStringLiteral("寄件人%1").arg(i % 500));
            q.addBindValue(QStringLiteral("收件单位%1有限公司").arg(i % 800));
            q.addBindValue(QStringLiteral("收件人%1").arg(i % 800));
            q.addBindValue(u"杭州市"_s);
            q.addBindValue(first.addDays(i % 2170).toString(Qt::ISODate) + u" 10:20:00"_s);
            q.addBindValue(i % 7 ? QVariant(QStringLiteral("%1.50").arg(10 + i % 90)) : QVariant(QString()));
            q.addBindValue(QString());
            if (!q.exec())
                return;
        }
        ok = db.commit();
    }
};

HistoryFolder& historyFolder()
{
    // Made at the first search, after the print benchmark's folders are gone; freed with the application.
    static HistoryFolder* f = [] {
        auto* made = new HistoryFolder;
        qAddPostRoutine([] { delete f; });
        return made;
    }();
    return *f;
}

void BM_SearchWaybillHistory(benchmark::State& state)
{
    if (!historyFolder().ok) {
        state.SkipWithError("the waybills were not added");
        return;
    }
    auto* form = new TfmSearch_KDD;
    form->show();
    QApplication::processEvents();
    form->ckNomatterRQ->setChecked(false);
    form->Date1->setDate(QDate(2022, 1, 1));
    form->Date2->setDate(QDate(2024, 12, 31));
    int n = 0;
    QString count, total, firstRow;
    for (auto _ : state) {
        // A sender that changes each time, so every search runs.
        form->payerBox->setText(QStringLiteral("单位%1有").arg(n++ % 500));
        form->btQur->click();
        QApplication::processEvents();
        count = form->Pjcount->text();
        total = form->lbSumMoney->text();
        firstRow = form->DBGrid1->value(0, form->DBGrid1->fieldIndex(u"快递单号"_s)).toString();
        benchmark::DoNotOptimize(firstRow);
    }
    if (count.toInt() == 0 || firstRow.isEmpty() || total.size() <= 8)
        state.SkipWithError((u"the search listed nothing: "_s + count + u'|' + total + u'|' + firstRow).toUtf8().constData());
    state.counters["rows"] = count.toDouble();
    delete form;
}
BENCHMARK(BM_SearchWaybillHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
