/*
 * Runs Google Benchmark with a reporter that prints the usual console output and also gathers each
 * run into a row keyed by its measure, then prints a comparison table at the end. Names ending in
 * /ours, /plain or /floor share one row. Counters decide whether a row is instead a peak-memory
 * row or a per-round growth row. Memory figures come from /proc/self/status and read 0 when that
 * file cannot be opened. RunBenchmarks creates the Application, adds a warm-up flag outside smoke
 * runs, and runs prepare before the benchmarks.
 */
#include "support/PairTable.h"

#include "platform/Application.h"
#include "support/OwnUserFolders.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>
#include <string>

namespace {

// The most a measure may take of its plain pair's time.
constexpr double OverPlain = 1.5;

class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only iteration runs count; aggregate rows such as mean or median, and failed runs,
            // would otherwise overwrite the row's times.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // The name as the benchmark gave it, without the run settings that follow it.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // Example: "Open/customers/ours" splits into side "ours" and measure "Open/customers".
            // A name with no recognised side keeps its full name as the measure and stores its
            // time in ours.
            const auto slash = name.rfind('/');
            const std::string side = slash == std::string::npos ? "" : name.substr(slash + 1);
            const std::string measure = slash == std::string::npos ? name : name.substr(0, slash);
            // The adjusted time is in run.time_unit, so dividing by that unit's multiplier gives
            // seconds and multiplying by 1e3 gives milliseconds, e.g. 2500 us / 1e6 * 1e3 = 2.5
            // ms.
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            const bool paired = side == "ours" || side == "plain" || side == "floor";
            Row& row = this->row(paired ? measure : name);
            (side == "plain" ? row.plain : side == "floor" ? row.floor : row.ours) = ms;
            for (const auto& [counter, value] : run.counters) {
                if (counter == "peak MiB")
                    row.peak = value;
                // A growth counter marks the row as a memory row. Before and after resident memory
                // are taken only from the non-plain side.
                if (counter == GrowthCounter) {
                    row.rounds = true;
                    (side == "plain" ? row.plainGrowth : row.growth) = value;
                }
                if (counter == BeforeCounter && side != "plain")
                    row.before = value;
                if (counter == AfterCounter && side != "plain")
                    row.after = value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-60s %11s %11s %7s %11s\n", "measure", "ours (ms)", "plain (ms)", "ratio", "floor (ms)");
        for (const auto& [measure, row] : rows_) {
            // A peak row prints only its peak and a rounds row only its growth, so neither reaches
            // the time columns.
            if (row.peak > 0) {
                std::printf("%-60s %11.1f MiB at its peak\n", measure.c_str(), row.peak);
                continue;
            }
            if (row.rounds) {
                std::printf("%-60s %8.1f KiB %8.1f KiB a round (plain), resident %.1f -> %.1f MiB\n", measure.c_str(),
                            row.growth, row.plainGrowth, row.before, row.after);
                continue;
            }
            std::printf("%-60s %11.3f ", measure.c_str(), row.ours);
            // The ratio is ours over plain, e.g. 3.0 ms against 2.0 ms prints 1.50. Without a
            // plain time, both columns show a dash.
            if (row.plain > 0)
                std::printf("%11.3f %7.2f", row.plain, row.ours / row.plain);
            else
                std::printf("%11s %7s", "-", "-");
            if (row.floor > 0)
                std::printf(" %11.3f", row.floor);
            std::printf("\n");
        }
        std::printf("peak resident memory of this process: %.1f MiB\n", PeakResidentMiB());
        noteRowsOver();
    }

private:
    // The rows over the limit go to the file the run names, for the run's last line.
    void noteRowsOver() const
    {
        // Nothing is written when VELONA_BENCH_OVER is unset or the file cannot be opened. Lines
        // are appended, so what the file already holds is kept.
        const QString path = qEnvironmentVariable("VELONA_BENCH_OVER");
        QFile over(path);
        if (path.isEmpty() || !over.open(QIODevice::Append | QIODevice::Text))
            return;
        // A row is over when ours exceeds 1.5 times plain, e.g. 3.2 ms against 2.0 ms writes the
        // measure followed by (1.60). Memory rows and rows without a plain time are skipped.
        for (const auto& [measure, row] : rows_)
            if (!row.rounds && row.plain > 0 && row.ours > OverPlain * row.plain)
                over.write(QString("%1 (%2)\n").arg(QString::fromStdString(measure)).arg(row.ours / row.plain, 0, 'f', 2).toUtf8());
    }

    struct Row {
        double ours = 0;
        double plain = 0;
        double floor = 0;
        double peak = 0;
        // A memory row: what a round leaves behind, ours and plain, and our resident memory around the rounds.
        bool rounds = false;
        double growth = 0;
        double plainGrowth = 0;
        double before = 0;
        double after = 0;
    };
    // In the order the measures ran.
    Row& row(const std::string& measure)
    {
        // A linear search keeps rows in the order measures first appear. A new measure gets an
        // empty Row appended.
        for (auto& [name, row] : rows_)
            if (name == measure)
                return row;
        return rows_.emplace_back(measure, Row{}).second;
    }
    std::vector<std::pair<std::string, Row>> rows_;
};

// Reads the line starting with key, e.g. "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MiB.
// Returns 0 when the file or the line is missing.
double statusMiB(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

}

bool SmokeRun()
{
    return qEnvironmentVariableIntValue("VELONA_BENCH_SMOKE") != 0;
}

double ResidentMiB()
{
    return statusMiB("VmRSS:");
}

double PeakResidentMiB()
{
    return statusMiB("VmHWM:");
}

void ResetPeakResident()
{
    // On Linux, writing 5 to clear_refs resets the peak resident size (VmHWM) to the current one.
    // A failed open leaves the peak as it was.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void CountGrowth(benchmark::State& state, double beforeMiB, double afterMiB, int rounds)
{
    state.counters[BeforeCounter] = beforeMiB;
    state.counters[AfterCounter] = afterMiB;
    // Growth per round in KiB, e.g. 100 MiB before, 101 MiB after and 64 rounds give 1024 / 64 =
    // 16 KiB a round.
    state.counters[GrowthCounter] = (afterMiB - beforeMiB) * 1024 / rounds;
}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    // The folders object lives until return, so every benchmark runs with the process's own HOME
    // and XDG folders.
    const OwnUserFolders folders;
    // The platform is offscreen unless the caller already chose one, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, with its memory settings.
    Application app(argc, argv);
    // Each measure first runs a while untimed, so that the one run first does not pay alone for the
    // file's pages coming into memory.
    std::vector<char*> args(argv, argv + argc);
    // args holds a pointer into this string, so it must outlive Initialize.
    std::string warmUp = "--benchmark_min_warmup_time=0.3";
    // The flag goes right after the program name, so a warm-up given on the command line is parsed
    // later and overrides it.
    if (!SmokeRun())
        args.insert(args.begin() + 1, warmUp.data());
    int count = int(args.size());
    // Initialize reads the benchmark flags from the copy and updates count.
    benchmark::Initialize(&count, args.data());
    // prepare runs after initialisation and before the first benchmark, so its cost is never
    // timed.
    if (prepare)
        prepare();
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
