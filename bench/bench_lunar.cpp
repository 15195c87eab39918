// This year's solar dates of a large shop's lunar birthdays, as the yearly update converts them.
#include "common/SolarLunar.h"

#include "support/PairTable.h"

#include <benchmark/benchmark.h>

#include <random>

static void BM_LunarBirthdaysOfAYear(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 30);
    int year = 2030;
    for (auto _ : state) {
        // A year not converted before: the first pass pays for every search.
        ++year;
        TSolarLunar c;
        for (int i = 0; i < state.range(0); ++i) {
            c.SetLunarDate(QString::asprintf("%.4d-%.2d-%.2d", year, month(random), day(random)));
            benchmark::DoNotOptimize(c.SolarDate());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LunarBirthdaysOfAYear)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
