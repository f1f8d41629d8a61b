// Capital words of amounts below 1,000,000,000, as the bill forms ask for them on every committed amount.
#include "core/Functions.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kAmounts = 1'000'000;

// A million amounts in cents below 1,000,000,000 yuan, the same on every run.
std::vector<long long> randomCents()
{
    std::mt19937_64 rng(1105);
    std::uniform_int_distribution<long long> cents(0, 100'000'000'000LL - 1);
    std::vector<long long> out(kAmounts);
    for (long long& c : out)
        c = cents(rng);
    return out;
}

// The amount as a number, the way a form holds the value it read.
void BM_CapitalWordsOfNumbers(benchmark::State& state)
{
    std::vector<double> amounts;
    for (long long c : randomCents())
        amounts.push_back(double(c) / 100.0);
    for (auto _ : state) {
        for (double a : amounts)
            benchmark::DoNotOptimize(amountToCapitalWords(a));
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
}

// The amount as the figures text the forms pass.
void BM_CapitalWordsOfText(benchmark::State& state)
{
    QStringList amounts;
    for (long long c : randomCents())
        amounts << QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    for (auto _ : state) {
        for (const QString& a : amounts)
            benchmark::DoNotOptimize(amountToCapitalWords(a));
    }
    state.SetItemsProcessed(state.iterations() * kAmounts);
}

} // namespace

BENCHMARK(BM_CapitalWordsOfNumbers)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_CapitalWordsOfText)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
