// The print-position designer on a bill of 80 items: opening it (the first opening also writes the print
// boxes), and moving 20 chosen items one step with their repainting.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/RunFolder.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"
#include "templates/TemplateDesigner.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times the designer form on a template that is built for each run. The bill object fills a fresh
// run folder with the template, its items and their dictionary rows, and offers the opening and
// closing of the form. Items start with a zero print box, which is the state a first opening
// needs: one benchmark restores it before the clock runs, the other opens once beforehand to get
// past it. The move is measured twice, through the form's button and as the repository call alone.
constexpr int kType = 900;
constexpr int kItems = 80;

class QuietPrompts : public PromptService {
public:
    QMessageBox::StandardButton messageBox(const QString&, const QString&, PromptIcon, QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton d) override
    {
        // Nothing stops at a message, so the count is what tells the move benchmark afterwards
        // that one appeared.
        ++messages;
        return d;
    }
    std::optional<QString> askValue(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    bool printerSetup(QPrinter*) override { return false; }
    int messages = 0;
};

// The items of bench/print_engine (plain fields, spaced digits, wrapped addresses, two-line remarks) with a
// template row and a dictionary of their own; the print boxes are not yet stored.
class DesignerBill {
public:
    DesignerBill()
    {
        useFreshRunFolder(dir);
        prompts = std::make_shared<QuietPrompts>();
        Services s;
        s.prompt = prompts;
        installServices(s);

        QSqlDatabase db = AppCore::instance().database();
        db.transaction();
        QSqlQuery q(db);
        Db::exec(q,
                 "insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, PWidth, PHeight) "
                 "values (?, '定制单', '基准', '定制单（基准）', 2300, 1270)",
                 {kType});
        for (int i = 0; i < kItems; ++i) {
            // This name joins an item's control row to its dictionary row, so both inserts must
            // use the same one.
            const QString name = QStringLiteral("ZDITEM%1").arg(i);
            QString fit, breakNum;
            QString text = QStringLiteral("中国工商银行北京分行%1").arg(i);
            // Of the 80 items, 5 get a FitParam, 5 a BreakNum and 10 the text with ##, which
            // leaves 60 plain. Item 17, for example, has the text 100629.
            if (i % 16 == 1) {
                fit = QStringLiteral("36");
                text = QStringLiteral("%1").arg(100000 + i * 37);
            } else if (i % 16 == 2) {
                breakNum = QStringLiteral("10");
                text = QStringLiteral("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");
            } else if (i % 8 == 3) {
                text = QStringLiteral("货款##第%1期").arg(i);
            }
            // Items stand four to a row, 500 apart across and 60 down: item 6 is at 1100, 160 and
            // the last one at 1600, 1240, still inside the 2300 by 1270 page. CtlW and CtlH are 0,
            // which stands for a box not yet stored. breakNum is bound before fit, as in the
            // column list.
            Db::exec(q,
                     "insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlX, CtlY, CtlW, CtlH, SrcW, SrcH, "
                     "CtlFontName, CtlFontSize, BreakFontSize, CtlFontColor, Bold, CtlLH, BreakNum, FitParam, "
                     "NeedShow, NeedPrint) values (?, ?, ?, ?, ?, 0, 0, 120, 22, ?, 12, 9, '', ?, 45, ?, ?, 1, 1)",
                     {kType, name, QStringLiteral("项目%1").arg(i), 100 + (i % 4) * 500, 100 + (i / 4) * 60,
                      i % 5 == 0 ? "黑体" : "宋体", i % 7 == 0 ? 1 : 0, breakNum, fit});
            // The item's text is kept here, in CtlData; the control row has only its place and
            // look.
            Db::exec(q,
                     "insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlType, CtlData, PrintItem, ShowOrd, "
                     "Groups) values ('定制单', ?, ?, 'TEXT', ?, 1, ?, ?)",
                     {name, QStringLiteral("基准项目%1").arg(i), text, 1000 + i, QStringLiteral("基准")});
            names << name;
        }
        db.commit();
    }

    ~DesignerBill()
    {
        // AppCore goes before the services are replaced, and the directory after both.
        AppCore::reset();
        installServices(Services{});
        qunsetenv("SLIPWRIGHT_HOME");
    }

    // Puts the items back to the zero sizes they were inserted with, so that the next opening
    // counts as a first one.
    void forgetPrintBoxes()
    {
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, "update ckControl set CtlW = 0, CtlH = 0 where CheckTypeID = ?", {kType});
    }

    // Size and template are set before the form is shown, so each opening starts from the same
    // state. The caller has to hand the pointer to close().
    static TfmTemplateDesigner* open()
    {
        auto* form = new TfmTemplateDesigner;
        form->resize(1400, 900);
        form->setCheckTypeID(kType);
        form->show();
        return form;
    }
    static void close(TfmTemplateDesigner* form)
    {
        form->close();
        // Deferred deletions normally wait for an event loop, and none runs here. Sending them by
        // hand destroys what has asked for it, so the pointer must not be used afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    // Held here as well as in the services, so that a benchmark can read the message count.
    std::shared_ptr<QuietPrompts> prompts;
    QStringList names;
};

void BM_FirstOpening(benchmark::State& state)
{
    DesignerBill bill;
    for (auto _ : state) {
        state.PauseTiming();
        bill.forgetPrintBoxes();
        state.ResumeTiming();
        TfmTemplateDesigner* form = DesignerBill::open();
        state.PauseTiming();
        // Fewer boxes than items means the opening did not do all its work, and its time would
        // mislead.
        if (form->boxes().size() < kItems) {
            state.SkipWithError("items were not painted");
            // A skipped run may not resume its timing.
            break;
        }
        DesignerBill::close(form);
        state.ResumeTiming();
    }
}
// One iteration per repetition: each of the 15 builds its own bill.
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_Opening(benchmark::State& state)
{
    DesignerBill bill;
    // Gets the writing of the print boxes done before anything is timed.
    DesignerBill::close(DesignerBill::open());
    for (auto _ : state) {
        TfmTemplateDesigner* form = DesignerBill::open();
        state.PauseTiming();
        DesignerBill::close(form);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Opening)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_MoveTwentyOneStep(benchmark::State& state)
{
    DesignerBill bill;
    TfmTemplateDesigner* form = DesignerBill::open();
    form->setSeveralMode(true);
    // Steps of four pick items 0, 4, up to 76, the whole left column at x 100.
    for (int i = 0; i < 20; ++i)
        form->addToSelection(bill.names.at(i * 4));
    // Found by object name, so the form must have a push button called btDown.
    auto* down = form->findChild<QPushButton*>(QStringLiteral("btDown"));
    for (auto _ : state) {
        down->click();
        // Deletions that a click leaves waiting are carried out inside the measured time and
        // cannot pile up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The count began with the bill, so a message shown during the opening also fails the run.
    if (bill.prompts->messages)
        state.SkipWithError("a move reported an error");
    DesignerBill::close(form);
}
BENCHMARK(BM_MoveTwentyOneStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The move's one transaction alone: on a loaded machine its commit (a file sync) is most of the wall time.
void BM_MoveStatementOnly(benchmark::State& state)
{
    DesignerBill bill;
    // The same 20 items as in the move through the form, so the two times can be compared.
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << bill.names.at(i * 4);
    TemplateRepository repo;
    // Each iteration asks for 5 more on CtlY and nothing puts the items back between them.
    for (auto _ : state)
        repo.increaseItems(kType, names, QStringLiteral("CtlY"), 5);
}
BENCHMARK(BM_MoveStatementOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
