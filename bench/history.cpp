// The acceptance-draft history over 100,000 drafts: opening the form, and a search by payer (contains) and
// issue-date range until the grid shows its first page with the count.
#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/RunFolder.h"
#include "history/SearchDIVA.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times the draft history form against one database that both benchmarks share. The first call of
// folder() builds a run folder, installs prompts that answer by themselves, inserts the drafts in
// one transaction and creates the main window. Each benchmark looks at its ok flag before making a
// form. Opening is measured with a new form per iteration, searching with one form kept for the
// whole run.
class QuietPrompts : public PromptService {
public:
    QMessageBox::StandardButton messageBox(const QString&, const QString&, PromptIcon, QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton d) override
    {
        // A caller that names no default gets Ok, so the answer is a real button and nothing waits
        // for a click.
        return d == QMessageBox::NoButton ? QMessageBox::Ok : d;
    }
    std::optional<QString> askValue(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    bool printerSetup(QPrinter*) override { return false; }
};

constexpr int kDrafts = 100000;

// A run folder whose draft history holds 100,000 rows: 500 payers, issue dates over six years.
struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<Tfm_Main> main;
    // Stays false when an insert fails; both benchmarks then skip instead of timing a partly
    // filled history.
    bool ok = false;

    Folder()
    {
        useFreshRunFolder(dir);
        Services s;
        s.prompt = std::make_shared<QuietPrompts>();
        s.printerQueues = [] { return QStringList{}; };
        // A fixed clock keeps whatever depends on today the same from run to run. It lies just
        // after the newest draft, issued on 2026-12-10.
        s.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30)); };
        installServices(s);
        QSqlDatabase db = AppCore::instance().database();
        // Without the transaction every one of the 100,000 inserts would commit by itself.
        db.transaction();
        QSqlQuery q(db);
        // Ten columns but nine placeholders, as the currency is a literal. The values are bound by
        // position, so the calls below must keep the column order.
        q.prepare(u"insert into DataDIVATable ([模板种类], [票据编号], [票据状态], [币种], [金额], [出票日期], [到期日期], "
                  "[收款人全称], [出票人全称], [出票人账号]) values (?, ?, ?, '人民币', ?, ?, ?, ?, ?, ?)"_s);
        const QDate first(2021, 1, 1);
        for (int i = 0; i < kDrafts; ++i) {
            const QDate issued = first.addDays(i % 2170);
            q.addBindValue(u"银行承兑汇票"_s);
            q.addBindValue(QStringLiteral("%1").arg(10000000 + i));
            q.addBindValue(i % 7 == 0 ? u"作废"_s : u"已用"_s);
            // The cents are padded to two digits: draft 5 gets 1005.05, draft 12345 gets 4345.45.
            q.addBindValue(QStringLiteral("%1.%2").arg(1000 + i % 9000).arg(i % 100, 2, 10, QLatin1Char('0')));
            q.addBindValue(issued.toString(Qt::ISODate) + u" 10:20:00"_s);
            q.addBindValue(issued.addDays(180).toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("收款单位%1有限公司").arg(i % 800));
            q.addBindValue(QStringLiteral("出票单位%1有限公司").arg(i % 500));
            q.addBindValue(QStringLiteral("62000%1").arg(i % 500));
            if (!q.exec())
                return;
        }
        db.commit();
        main = std::make_unique<Tfm_Main>();
        ok = true;
    }
    ~Folder()
    {
        // The window goes while AppCore still exists. The temporary directory, a member, is
        // removed only after this body has run.
        main.reset();
        AppCore::reset();
        installServices(Services{});
    }
};

Folder& folder()
{
    // Gone with the application, before its widgets' platform is.
    static Folder* f = [] {
        auto* made = new Folder;
        // The lambda needs no capture because f is static, and f is set long before the routine
        // runs.
        qAddPostRoutine([] { delete f; });
        return made;
    }();
    return *f;
}

void BM_OpenDraftHistory(benchmark::State& state)
{
    // The first call fills the database here, outside the timed loop.
    if (!folder().ok) {
        state.SkipWithError("the run folder was not filled");
        return;
    }
    for (auto _ : state) {
        auto* form = new TfmSearch_DIVA;
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->statusText(1));
        // Destroying the form and handling the events that leaves behind is kept off the clock.
        state.PauseTiming();
        delete form;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDraftHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchPayerAndIssueDates(benchmark::State& state)
{
    if (!folder().ok) {
        state.SkipWithError("the run folder was not filled");
        return;
    }
    auto* form = new TfmSearch_DIVA;
    form->show();
    QApplication::processEvents();
    int n = 0;
    QString count;
    for (auto _ : state) {
        // A payer that changes each time, so every search runs.
        form->payerBox->setText(QStringLiteral("单位%1有").arg(n++ % 500));
        // Each payer has 200 drafts, and this range covers 1,096 of the 2,170 issue days, so about
        // half of them match. The text 单位7有 finds payer 7 but not 17 or 70, because the characters
        // on both sides of the number must match too.
        form->Date1->setDate(QDate(2022, 1, 1));
        form->Date2->setDate(QDate(2024, 12, 31));
        form->btQur->click();
        QApplication::processEvents();
        count = form->statusText(1);
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count.toDouble();
    delete form;
}
BENCHMARK(BM_SearchPayerAndIssueDates)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
