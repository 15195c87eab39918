#pragma once
// Every benchmark binary's entry: HOME and XDG folders of its own, a QApplication on the offscreen
// platform, the benchmarks, then a table that sets each measure named "<measure>/ours" beside its
// "<measure>/plain" (the same work done plainly) with their ratio, and "<measure>/floor" (the bare
// statements under a screen's plain view) where there is one. A measure that sets the counter
// "peak MiB" shows that instead, and a pair that counts its rounds' growth (CountGrowth) shows what a
// round leaves behind, ours beside plain. Last comes the process's own peak memory.
#include <functional>

namespace benchmark {
class State;
}

// `prepare` runs once before the first benchmark (e.g. to make the large shop).
int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

// True in the smoke run of the tests: a small shop, every benchmark once.
bool SmokeRun();

// Resident memory of the process in MiB: now, and its peak since the start or the last reset.
double ResidentMiB();
double PeakResidentMiB();
void ResetPeakResident();

// The counters of a measure over rounds of the same work: resident memory before and after them, and
// the growth of a round in KiB.
inline constexpr const char* BeforeCounter = "before MiB";
inline constexpr const char* AfterCounter = "after MiB";
inline constexpr const char* GrowthCounter = "KiB a round";
void CountGrowth(benchmark::State& state, double beforeMiB, double afterMiB, int rounds);
