// The acceptance-draft import on the shipped run folder: a 6,000-row workbook (titles and 5,999 drafts in the
// 18 columns) run from the start button until the result shows.
#include "support/BillFolder.h"

#include "history/DivaImportFields.h"
#include "history/ImportMatchDIVA.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

using namespace Qt::StringLiterals;

void BM_ImportXlsx6000Rows(benchmark::State& state)
{
    BillFolder f(u"unused.pdf"_s);
    const QString path = f.dir.filePath(u"drafts.xlsx"_s);
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* day = workbook_add_format(wb);
    format_set_num_format(day, "yyyy-mm-dd");
    const QList<DivaImportField>& fields = divaImportFields();
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), fields[c].column.toUtf8().constData(), nullptr);
    for (int r = 1; r < 6000; ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            const QString& column = fields[c].column;
            if (column == u"出票日期"_s) {
                lxw_datetime d{2026, 3, 1 + r % 28, 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &d, day);
            } else if (column == u"金额"_s || fields[c].displayed) {
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), 6222020200.0 + r, nullptr);
            } else if (column == u"币种"_s) {
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), r % 2 ? "人民币" : "美元", nullptr);
            } else {
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                       (column + QString::number(r % 97)).toUtf8().constData(), nullptr);
            }
        }
    }
    workbook_close(wb);
    auto* form = new TfrmImportMatchDIVA;
    form->show();
    form->ed_file->setText(path);
    form->ed_fileChange();
    QApplication::processEvents();
    QSqlQuery q(AppCore::instance().database());
    for (auto _ : state) {
        form->btStart->click();
        state.PauseTiming();
        q.exec(u"select count(*) from MultiPrintDIVA"_s);
        if (!q.next() || q.value(0).toInt() != 5999) {
            state.SkipWithError((u"imported "_s + q.value(0).toString() + u": "_s + form->lblResult->text()).toUtf8().constData());
            // A skipped run may not resume its timing.
            break;
        }
        q.exec(u"delete from MultiPrintDIVA"_s);
        state.ResumeTiming();
    }
    delete form;
}
BENCHMARK(BM_ImportXlsx6000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
