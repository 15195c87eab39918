// The analysis screen on a large shop: the visit report over ten years and over one month, a
// condition on an amount, a sort on a name, the sum of a column and an export to CSV, each beside
// the plain SQLite statement doing the same work (the screen shows the row count and paints the first
// page, which a bare view of the same rows does on the plain side).
#include "analysis/GridContent.h"
#include "analysis/GridExport.h"
#include "analysis/uAnalyze.h"
#include "analysis/uDspSUM.h"
#include "analysis/uFillter.h"
#include "analysis/uMyList.h"
#include "data/uDm.h"
#include "platform/db/Statement.h"
#include "support/AnalysisScreen.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A function-local static, so every benchmark in the file shares one shop, built on the first
// call; main hands a call to it to RunBenchmarks.
LargeShop* shop()
{
    static LargeShop s;
    return &s;
}

long residentKb()
{
    // The open is not checked: without /proc, readAll gives nothing, value(1) gives an empty array
    // and the result is 0.
    QFile statm("/proc/self/statm");
    statm.open(QIODevice::ReadOnly);
    // The second field of statm is the resident size in pages, multiplied by 4 to give kilobytes
    // for 4 KiB pages: 25000 pages give 100000 kB.
    return statm.readAll().split(' ').value(1).toLong() * 4;
}

// The screen with the visit report of a period open.
struct Screen : AnalysisScreen {
    // Each Screen opens the shop's data folder, so every benchmark that makes one starts from its
    // own screen.
    Screen() : AnalysisScreen(shop()->dataPath()) {}
    void open(const char* start, const char* end)
    {
        // The dates are set first, then the report is opened as VisitLine, so each call opens the
        // report afresh for the given period.
        period(start, end);
        AnalysisScreen::open(VisitLine);
    }
};

// The plain work of opening: the count of the rows and the first page of them, painted.
void plainOpen(db::Database& database, const QString& where, const QString& order, const char* start, const char* end)
{
    // The extra condition is appended to VisitCondition, so it has to be empty or begin with "
    // AND"; the two dates go in as one pair.
    PaintPlainVisitReport(database.Handle(), VisitCondition + where, order, {start, end});
}

void OpenTenYears(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        // The memory growth of one open: a rise of 512000 kB shows as 500 MB, and the value is
        // negative when the open frees more than it takes.
        const long before = residentKb();
        screen.open("2016-01-01", "2025-12-31");
        state.counters["rss_MB"] = double(residentKb() - before) / 1024;
        // The row count comes from the data module's query that the open filled, so the ours and
        // plain sides can be matched on their row counts.
        state.counters["rows"] = Dm->QrAnalyze->RecordCount();
    }
}
BENCHMARK(OpenTenYears)->Name("analysis screen, visit report over ten years/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenTenYearsPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        plainOpen(database, {}, "C.No", "2016-01-01", "2025-12-31");
}
BENCHMARK(OpenTenYearsPlain)->Name("analysis screen, visit report over ten years/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenOneMonth(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state)
        screen.open("2025-06-01", "2025-06-30");
}
BENCHMARK(OpenOneMonth)->Name("analysis screen, visit report over one month/ours")->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenOneMonthPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        plainOpen(database, {}, "C.No", "2025-06-01", "2025-06-30");
}
BENCHMARK(OpenOneMonthPlain)->Name("analysis screen, visit report over one month/plain")->Unit(benchmark::kMillisecond)->Iterations(5);

void AmountCondition(benchmark::State& state)
{
    Screen screen;
    screen.open("2016-01-01", "2025-12-31");
    for (auto _ : state) {
        // The filters are set to one condition on C.OutPay bounded by 50000 and 80000, which the
        // plain side writes as >= and <=.
        SetCondition(*AnalysisFilters, MakeCondition("금액", "C.OutPay", "OutPay", *MakeConditionBound("50000", true),
                                                     *MakeConditionBound("80000", true)));
        // OpenReport runs the report again with the filter, and grab renders the grid, so painting
        // the first page is part of the timed work.
        screen.form->OpenReport();
        screen.form->DBGrid->grab();
    }
}
BENCHMARK(AmountCondition)->Name("analysis screen, condition on an amount/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void AmountConditionPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        plainOpen(database, " AND (C.OutPay >= 50000) AND (C.OutPay <= 80000)", "C.No", "2016-01-01", "2025-12-31");
}
BENCHMARK(AmountConditionPlain)->Name("analysis screen, condition on an amount/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void SortOnName(benchmark::State& state)
{
    Screen screen;
    screen.open("2016-01-01", "2025-12-31");
    for (auto _ : state) {
        // The sort field and order are set before OpenReport; the plain side sorts on G.Name with
        // C.No after it to break ties.
        AnalysisSortField = "Name";
        AnalysisSortOrder = "ASC";
        screen.form->OpenReport();
        screen.form->DBGrid->grab();
    }
}
BENCHMARK(SortOnName)->Name("analysis screen, sort on a name/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void SortOnNamePlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        plainOpen(database, {}, "G.Name, C.No", "2016-01-01", "2025-12-31");
}
BENCHMARK(SortOnNamePlain)->Name("analysis screen, sort on a name/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void SumOfAColumn(benchmark::State& state)
{
    Screen screen;
    screen.open("2016-01-01", "2025-12-31");
    // The column index is looked up once, outside the loop, so the loop times only the summing.
    const int field = Dm->QrAnalyze->FieldByName("OutPay").Index();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumColumn(*Dm->QrAnalyze, field).sum);
}
BENCHMARK(SumOfAColumn)->Name("analysis screen, sum of a column/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

// What a plain view summing a column does: every row of the report's statement walked, the column's
// values added up.
void SumOfAColumnPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    // The statement is prepared once, outside the loop; each pass resets it and binds the dates
    // again.
    db::Statement st(database.Handle(), QString(VisitStatement) + " ORDER BY C.No");
    const int outPay = 4;
    for (auto _ : state) {
        // Reset puts the statement back before its first row, without which the second pass would
        // step nothing.
        st.Reset();
        st.Bind(1, "2016-01-01");
        st.Bind(2, "2025-12-31");
        double sum = 0;
        while (st.Step())
            sum += st.Column(outPay).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SumOfAColumnPlain)->Name("analysis screen, sum of a column/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void SumOfAColumnFloor(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state) {
        // The floor leaves the summing to SQLite in one statement, whose preparation is timed on
        // each pass; TOTAL gives 0.0 rather than NULL when no rows match.
        db::Statement st(database.Handle(), "SELECT TOTAL(OutPay), COUNT(*) FROM (" + QString(VisitStatement) + ")");
        st.Bind(1, "2016-01-01");
        st.Bind(2, "2025-12-31");
        st.Step();
        benchmark::DoNotOptimize(st.Column(0));
    }
}
BENCHMARK(SumOfAColumnFloor)->Name("analysis screen, sum of a column/floor")->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportCsv(benchmark::State& state)
{
    Screen screen;
    screen.open("2016-01-01", "2025-12-31");
    // Every pass writes to the same path, so the size read after the loop is that of the last
    // export, divided by 1048576 to give MB.
    const QString file = screen.program.filePath("visits.csv");
    for (auto _ : state)
        ExportGrid(GridContent(*screen.form->DBGrid), ExportFormat::Csv, file);
    state.counters["MB"] = double(QFile(file).size()) / (1 << 20);
}
BENCHMARK(ExportCsv)->Name("analysis screen, export to CSV/ours")->Unit(benchmark::kMillisecond)->Iterations(2);

// Every row written as a line of comma-separated texts, as a plain program would.
void ExportCsvPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    QTemporaryDir dir;
    for (auto _ : state) {
        // The file is opened for writing on each pass, which empties it, and it closes when out
        // leaves scope at the end of the pass.
        QFile out(dir.filePath("visits.csv"));
        out.open(QIODevice::WriteOnly);
        db::Statement st(database.Handle(), QString(VisitStatement) + " ORDER BY C.No");
        st.Bind(1, "2016-01-01");
        st.Bind(2, "2025-12-31");
        while (st.Step()) {
            QStringList cells;
            for (int c = 0; c < st.ColumnCount(); ++c)
                cells << st.Column(c).toString();
            // The cells are joined with commas exactly as their texts stand, and each line ends
            // with CRLF.
            out.write(cells.join(',').toUtf8() + "\r\n");
        }
    }
}
BENCHMARK(ExportCsvPlain)->Name("analysis screen, export to CSV/plain")->Unit(benchmark::kMillisecond)->Iterations(2);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
