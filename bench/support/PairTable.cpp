#include "support/PairTable.h"

#include "support/OwnUserFolders.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Settings such as "/iterations:3" follow the name; they are not part of the measure.
            std::string name = run.benchmark_name();
            for (auto colon = name.rfind(':'); colon != std::string::npos; colon = name.rfind(':'))
                name.erase(name.rfind('/', colon));
            const auto slash = name.rfind('/');
            const std::string side = slash == std::string::npos ? "" : name.substr(slash + 1);
            const std::string measure = slash == std::string::npos ? name : name.substr(0, slash);
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            if (side == "plain")
                rows_[measure].plain = ms;
            else
                rows_[side == "ours" ? measure : name].ours = ms;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-48s %12s %12s %8s\n", "measure", "ours (ms)", "plain (ms)", "ratio");
        for (const auto& [measure, row] : rows_) {
            std::printf("%-48s %12.3f ", measure.c_str(), row.ours);
            if (row.plain > 0)
                std::printf("%12.3f %8.2f\n", row.plain, row.ours / row.plain);
            else
                std::printf("%12s %8s\n", "-", "-");
        }
    }

private:
    struct Row {
        double ours = 0;
        double plain = 0;
    };
    std::map<std::string, Row> rows_;
};

}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    const OwnUserFolders folders;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
