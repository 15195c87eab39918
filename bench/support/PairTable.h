#pragma once
// Every benchmark binary's entry: a QApplication on the offscreen platform, the benchmarks, then a
// table that sets each measure named "<measure>/ours" beside its "<measure>/plain" with their ratio.
#include <functional>

// `prepare` runs once before the first benchmark (e.g. to make the large shop).
int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});
