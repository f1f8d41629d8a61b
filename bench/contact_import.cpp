// The contact import on the shipped run folder: a 6,000-row workbook (titles and 5,999 receivers in eight
// columns, the phones as number cells) read and imported into the address book with the three repeat
// criteria ticked, from the file being read until the result shows. The argument is the number of parties
// the book holds before the import: none, or as many as a real address book.
#include "support/BillFolder.h"

#include "waybills/Import.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

using namespace Qt::StringLiterals;

// Empties the book, then fills it with `parties` others than the workbook's, in one transaction.
void fillBook(int parties)
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery q(db);
    q.exec(u"delete from CKPersonalInfoTable"_s);
    db.transaction();
    q.prepare(u"insert into CKPersonalInfoTable ([全称], [联系人], [电话], [手机], [省], [市], [地址], [单位类型], "
              "[排序]) values (?, ?, ?, ?, '江苏省', '南京市', ?, '往来单位', 0)"_s);
    for (int i = 1; i <= parties; ++i) {
        const QString n = QString::number(i);
        q.bindValue(0, u"通讯录单位"_s + n);
        q.bindValue(1, u"老客户"_s + n);
        q.bindValue(2, QString::number(2500000000LL + i));
        q.bindValue(3, QString::number(13900000000LL + i));
        q.bindValue(4, u"中山路"_s + n + u"号"_s);
        q.exec();
    }
    db.commit();
}

void BM_ImportContactsXlsx6000Rows(benchmark::State& state)
{
    BillFolder f(u"unused.pdf"_s);
    const int parties = int(state.range(0));
    fillBook(parties);
    const QString path = f.dir.filePath(u"contacts.xlsx"_s);
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* titles[] = {"公司名称", "收货人", "固定电话", "手机", "省", "市", "收件地址", "备注"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    for (int r = 1; r < 6000; ++r) {
        const QByteArray n = QByteArray::number(r);
        worksheet_write_string(ws, lxw_row_t(r), 0, ("样例公司" + n).constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 1, ("联系人" + n).constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 2, 57100000000.0 + r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 3, 13800000000.0 + r, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4, "浙江省", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 5, "杭州市", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 6, ("文三路" + n + "号").constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 7, "批量导入", nullptr);
    }
    workbook_close(wb);
    QSqlQuery q(AppCore::instance().database());
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = new TfrmImport(ContactImport::Target::AddressBook);
        form->show();
        form->ckReadLog->setChecked(false);
        form->ed_file->setText(path);
        QApplication::processEvents();
        state.ResumeTiming();
        form->ed_fileChange();
        form->btStart->click();
        state.PauseTiming();
        q.exec(u"select count(*) from CKPersonalInfoTable where [电话] like '571%'"_s);
        if (!q.next() || q.value(0).toInt() != 5999) {
            state.SkipWithError((u"imported "_s + q.value(0).toString()).toUtf8().constData());
            // A skipped run may not resume its timing.
            break;
        }
        q.exec(u"delete from CKPersonalInfoTable where [电话] like '571%'"_s);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frmImport.data();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportContactsXlsx6000Rows)
    ->ArgName("parties")
    ->Arg(0)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
