// Design mode over the open acceptance draft on the shipped run folder: entering it (the form shown, every
// item placed over the picture), and saving a box moved by Ctrl+Right, then placing the bill form again
// from the rebuilt cache.
#include "bankbills/CheckDIVA.h"
#include "core/LayoutCache.h"
#include "support/BillFolder.h"
#include "templates/CheckDesign.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kBankDraft = 1;

// Shows design mode where the program would run its modal loop, runs the step and closes it.
class DesignPrompts : public BenchPrompts {
public:
    std::function<void(TfmCheckDesign*)> step;
    int execModal(QDialog* dialog) override
    {
        if (auto* f = qobject_cast<TfmCheckDesign*>(dialog)) {
            f->show();
            QApplication::processEvents();
            if (step)
                step(f);
            f->close();
        }
        return 0;
    }
};

struct DesignFolder : BillFolder {
    DesignFolder() : BillFolder(QStringLiteral("design.pdf"), {kBankDraft})
    {
        Services s = services();
        s.prompt = designPrompts;
        installServices(s);
        diva = TfmCheckDIVA::open();
        if (diva) {
            diva->parentWidget()->show();
            QApplication::processEvents();
        }
    }
    ~DesignFolder() { delete fmCheckDIVA.data(); }
    std::shared_ptr<DesignPrompts> designPrompts = std::make_shared<DesignPrompts>();
    TfmCheckDIVA* diva = nullptr;
};

void BM_EnterDesignMode(benchmark::State& state)
{
    DesignFolder folder;
    if (!folder.diva) {
        state.SkipWithError("the draft form did not open");
        return;
    }
    int placed = 0;
    for (auto _ : state) {
        folder.designPrompts->step = [&](TfmCheckDesign* f) { placed = f->listCtlLabel->count(); };
        TfmCheckDesign::open(kBankDraft);
    }
    if (placed == 0)
        state.SkipWithError("design mode listed no item");
}
BENCHMARK(BM_EnterDesignMode)->Unit(benchmark::kMillisecond);

void BM_SaveMovedBoxAndReplaceBillForm(benchmark::State& state)
{
    DesignFolder folder;
    if (!folder.diva) {
        state.SkipWithError("the draft form did not open");
        return;
    }
    QWidget* field = folder.diva->field(QStringLiteral("zdCDXYBH"));
    const int startX = field->x();
    int iterations = 0;
    folder.designPrompts->step = [&](TfmCheckDesign* f) {
        const auto entry = f->listCtlLabel->findItems(QStringLiteral("承兑协议号"), Qt::MatchExactly);
        if (entry.isEmpty())
            return;
        f->listCtlLabel->setCurrentItem(entry.first());
        f->listCtlLabelClick();
        f->edtDefaultVal->setFocus();
        for (auto _ : state) {
            ++iterations;
            // One pixel right, then back on the next run, so the box stays on the picture.
            const Qt::Key key = iterations % 2 ? Qt::Key_Right : Qt::Key_Left;
            QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : f, &release);
            f->btSaveCheckClick(false);
            LayoutCache().buildCheckIniFile(kBankDraft);
            folder.diva->reinitAfterDesign();
        }
    };
    TfmCheckDesign::open(kBankDraft);
    if (iterations == 0)
        state.SkipWithError("the item was not found");
    else if (iterations % 2 && field->x() != startX + 1)
        state.SkipWithError("the bill form did not follow the moved box");
}
BENCHMARK(BM_SaveMovedBoxAndReplaceBillForm)->Unit(benchmark::kMillisecond);

} // namespace
