// Template management on the shipped templates, and the whole-print preview of the 80-item bill.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/RunFolder.h"
#include "platform/Services.h"
#include "support/BenchPrompts.h"
#include "support/FreshRunFolder.h"
#include "support/PrintBill.h"
#include "templates/CheckTypeMng.h"
#include "templates/PrintPreview.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kType = 900;

// The benchmarks' answers; a modal form runs the benchmark's step and closes.
class QuietPrompts : public BenchPrompts {
public:
    int execModal(QDialog* d) override
    {
        if (onModal)
            onModal(d);
        return 0;
    }
    std::function<void(QDialog*)> onModal;
};

class Folder {
public:
    Folder()
    {
        useFreshRunFolder(dir);
        prompts = std::make_shared<QuietPrompts>();
        Services s;
        s.prompt = prompts;
        installServices(s);
    }
    ~Folder()
    {
        AppCore::reset();
        installServices(Services{});
        qunsetenv("SLIPWRIGHT_HOME");
    }
    // The bill as a template of its own kind, every item printed with its sample text.
    void addPreviewBill()
    {
        QSqlDatabase db = AppCore::instance().database();
        const QList<BillItem> items = addBillItems(db, kType, 2);
        QSqlQuery q(db);
        Db::exec(q, "update ckControl set NeedPrint = 1, SrcW = 120, SrcH = 20 where CheckTypeID = ?", {kType});
        Db::exec(q,
                 "insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeName, TypeDescribe, IsDefault, IsCommon, "
                 "Visiable, XMove, YMove) values (?, '基准单', '基准单（八十项）', '八十项', '默认', '是', '启用', 20, -10)",
                 {kType});
        db.transaction();
        for (int i = 0; i < items.size(); ++i)
            Db::exec(q,
                     "insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlData, PrintItem, ShowOrd) "
                     "values ('基准单', ?, ?, ?, 1, ?)",
                     {items[i].name, QStringLiteral("项目%1").arg(i), items[i].text, i});
        db.commit();
    }
    QTemporaryDir dir;
    std::shared_ptr<QuietPrompts> prompts;
};

void BM_OpenTemplateManagement(benchmark::State& state)
{
    Folder folder;
    int rows = 0;
    folder.prompts->onModal = [&](QDialog* d) {
        rows = static_cast<TfrmCheckTypeMng*>(d)->listedRows();
        d->close();
    };
    int created = 0;
    for (auto _ : state) {
        created += TfrmCheckTypeMng::instance() ? 0 : 1;
        TfrmCheckTypeMng::open(3);
        // The closed form goes, so every opening builds it afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(rows);
    }
    if (created != int(state.iterations()))
        state.SkipWithError("the form was not made afresh");
    if (rows != 2 || !folder.prompts->texts.isEmpty())
        state.SkipWithError("the list was not as shipped");
}
BENCHMARK(BM_OpenTemplateManagement)->Unit(benchmark::kMillisecond);

void BM_PreviewOf80Items(benchmark::State& state)
{
    Folder folder;
    folder.addPreviewBill();
    auto* preview = new Tfm_PrintPreview;
    preview->FCheckTypeID = kType;
    if (!preview->loadTitle()) {
        state.SkipWithError("no kind");
        return;
    }
    preview->show();
    int labels = 0;
    for (auto _ : state) {
        preview->btLoadCheckItemClick();
        labels = int(preview->pnlItems->findChildren<QLabel*>().size());
        benchmark::DoNotOptimize(labels);
    }
    preview->close();
    QApplication::processEvents();
    if (labels < kItems || !folder.prompts->texts.isEmpty())
        state.SkipWithError("items missing");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PreviewOf80Items)->Unit(benchmark::kMillisecond);

} // namespace
