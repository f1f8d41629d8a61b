// Address recognition: 2,000 realistic pastes built from every shipped province and city, and 2,000 in the
// loose shapes people paste (a region alone, short or one level off), each through the
// dialog's paste path (cut to what the box takes, normalised with the replacement pairs read from the
// database, normalised again and recognised).
#include "core/AppCore.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"
#include "waybills/AddressRecognizer.h"
#include "waybills/RecognitionTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTexts = 2000;

struct Folder {
    Folder()
    {
        useFreshRunFolder(dir);
    }
    ~Folder()
    {
        AppCore::reset();
        installServices(Services{});
    }
    QTemporaryDir dir;
};

void recognise(benchmark::State& state, const std::vector<recognition_table::Paste>& table)
{
    AddressRecognizer rec;
    rec.containProvinceCity = state.range(0) != 0;
    std::size_t i = 0;
    int right = 0;
    for (auto _ : state) {
        const recognition_table::Paste& p = table.at(i);
        rec.paste(p.text);
        benchmark::DoNotOptimize(rec.text(AddressRecognizer::Address));
        if (rec.text(AddressRecognizer::City) == p.city && rec.text(AddressRecognizer::Town) == p.town
            && rec.text(AddressRecognizer::Address).endsWith(p.street))
            ++right;
        i = (i + 1) % table.size();
    }
    state.SetItemsProcessed(state.iterations());
    // Pastes whose city, district and address came out right: a check that the pass did its work.
    state.counters["right"] = double(right) / double(state.iterations());
}

void BM_RecognisePaste(benchmark::State& state)
{
    Folder f;
    recognise(state, recognition_table::build(kTexts));
}

// Pastes as people write them: a region alone, short, one level off, numbers as typed.
void BM_RecogniseLoosePaste(benchmark::State& state)
{
    Folder f;
    recognise(state, recognition_table::buildLoose(kTexts));
}

} // namespace

// One iteration is one paste; 2,000 iterations cover the table once; the argument ticks 含省市.
BENCHMARK(BM_RecognisePaste)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(kTexts)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecogniseLoosePaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kTexts)->Repetitions(5)->ReportAggregatesOnly(true);
