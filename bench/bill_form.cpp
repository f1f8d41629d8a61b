// A bill form of the wire-transfer kind on the shipped run folder, its layout caches built: opening it on its
// default template, and switching between two templates.
#include "app/MainMDI.h"
#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/LayoutCache.h"
#include "core/RunFolder.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDefault = 6; // the shipped 电汇单 template
constexpr int kSecond = 106;

// Answers every prompt with its default; counts the messages, which a run should not show.
class SilentPrompts : public PromptService {
public:
    QMessageBox::StandardButton messageBox(const QString&, const QString&, PromptIcon, QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton d) override
    {
        ++messages;
        return d == QMessageBox::NoButton ? QMessageBox::Ok : d;
    }
    std::optional<QString> askValue(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    bool printerSetup(QPrinter*) override { return false; }
    int messages = 0;
};

// The fields a wire-transfer bill carries.
class BenchBill : public TBillForm {
public:
    BenchBill()
        : TBillForm({QStringLiteral("电汇单"), QStringLiteral("fmBenchBill"), QStringLiteral("DataDHDTable"),
                     QStringLiteral("mDHDSearch")})
    {
    }
    static inline QPointer<BenchBill> instance;

protected:
    void declareFields() override
    {
        declareDrawer({});
        declarePayee({});
        declareAmount({});
        declareIssueDate(true);
        declareUse(true);
        declareBillNumber(true);
        declarePaymentCode();
        declareRemark();
        declareFreeFields(true);
    }
};

struct Folder {
    Folder()
    {
        useFreshRunFolder(dir);
        prompts = std::make_shared<SilentPrompts>();
        Services s;
        s.prompt = prompts;
        s.printerQueues = [] { return QStringList{QStringLiteral("Bench")}; };
        installServices(s);
        main = std::make_unique<Tfm_Main>();
        main->resize(1400, 900);
        main->show();
        // A second template of the kind, a copy of the shipped one.
        QSqlDatabase db = AppCore::instance().database();
        QSqlQuery q(db);
        Db::exec(q, QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, "
                                   "Visiable, IsDefault, IsCommon, TWidth, THeight, CheckBoxs) select ?, TypeFirstName, "
                                   "'加急', '电汇单（加急）', ImgFile, Visiable, '0', '是', TWidth, THeight, CheckBoxs "
                                   "from CKTypeTable where CheckTypeID = ?"),
                 {kSecond, kDefault});
        Db::exec(q, QStringLiteral("insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, SrcX, "
                                   "SrcY, SrcW, SrcH, NeedShow, NeedPrint, InitValue) select ?, CtlName, CtlCName, "
                                   "CtlType, CtlX, CtlY, SrcX + 2, SrcY + 2, SrcW, SrcH, NeedShow, NeedPrint, InitValue "
                                   "from ckControl where CheckTypeID = ?"),
                 {kSecond, kDefault});
        LayoutCache cache;
        cache.buildCheckIniFile(kDefault);
        cache.buildCheckIniFile(kSecond);
    }
    ~Folder()
    {
        main.reset();
        AppCore::reset();
        installServices(Services{});
    }
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    std::shared_ptr<SilentPrompts> prompts;
    std::unique_ptr<Tfm_Main> main;
};

void BM_OpenBillForm(benchmark::State& state)
{
    Folder f;
    for (auto _ : state) {
        BenchBill* form = TBillForm::open(BenchBill::instance);
        if (!form) {
            state.SkipWithError("the form did not open");
            break;
        }
        form->parentWidget()->show();
        QApplication::processEvents();
        state.PauseTiming();
        delete form->parentWidget();
        Folder::settle();
        state.ResumeTiming();
    }
    if (f.prompts->messages)
        state.SkipWithError("the form showed messages");
}
BENCHMARK(BM_OpenBillForm)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SwitchTemplate(benchmark::State& state)
{
    Folder f;
    BenchBill* form = TBillForm::open(BenchBill::instance);
    if (!form) {
        state.SkipWithError("the form did not open");
        return;
    }
    form->parentWidget()->show();
    Folder::settle();
    const int first = form->cbFirstTypeName->findText(QStringLiteral("通用"));
    const int second = form->cbFirstTypeName->findText(QStringLiteral("加急"));
    bool toSecond = true;
    for (auto _ : state) {
        form->cbFirstTypeName->setCurrentIndex(toSecond ? second : first);
        emit form->cbFirstTypeName->activated(form->cbFirstTypeName->currentIndex());
        QApplication::processEvents();
        toSecond = !toSecond;
    }
    if (form->FLoadedTypeID != kDefault && form->FLoadedTypeID != kSecond)
        state.SkipWithError("the switch did not load a template");
    if (f.prompts->messages)
        state.SkipWithError("the form showed messages");
}
BENCHMARK(BM_SwitchTemplate)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
