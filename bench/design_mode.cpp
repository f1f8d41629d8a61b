// Design mode over the open acceptance draft on the shipped run folder: entering it (the form shown, every
// item placed over the picture), entering it over a picture of 8,000 x 8,000 pixels in a small file, and
// saving a box moved by Ctrl+Right, then placing the bill form again from the rebuilt cache.
#include "bankbills/CheckDIVA.h"
#include "core/LayoutCache.h"
#include "core/TemplateRepository.h"
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "support/BillFolder.h"
#include "templates/CheckDesign.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include <malloc.h>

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

// The draft's picture replaced by one of 8,000 x 8,000 pixels (a 300 KB JPEG): the growth of the resident
// memory while design mode opens over it. Goal: within the 200 MiB of any outside file.
void BM_EnterDesignModeOverTheLargestPicture(benchmark::State& state)
{
    DesignFolder folder;
    if (!folder.diva) {
        state.SkipWithError("the draft form did not open");
        return;
    }
    const std::optional<TemplateRecord> record = TemplateRepository().load(kBankDraft);
    QFile picture(record ? TemplateRepository().picturePath(record->pictureFile()) : QString());
    if (picture.fileName().isEmpty() || !picture.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || picture.write(CraftedFiles::jpeg(8000, 8000, 3, 20)) <= 0) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    picture.close();
    double growth = 0;
    QSize shown;
    for (auto _ : state) {
        malloc_trim(0); // what an earlier opening freed is not counted as room for this one
        folder.designPrompts->step = [&](TfmCheckDesign* f) { shown = f->bgImage->pixmap().size(); };
        ResourceWatch watch;
        TfmCheckDesign::open(kBankDraft);
        watch.stop();
        growth = std::max(growth, double(watch.memoryGrowth()) / double(ResourceWatch::kMiB));
    }
    if (shown.isEmpty())
        state.SkipWithError("design mode showed no picture");
    state.counters["peak_growth_MiB"] = growth;
}
BENCHMARK(BM_EnterDesignModeOverTheLargestPicture)->Unit(benchmark::kMillisecond);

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
