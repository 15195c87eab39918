// The data grid on the customer table of a large shop: open and paint the first page, then scroll to
// the last one; each against the plain SQLite statement that reads the same rows.
#include "common/DbGrid.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int PageRows = 30;

LargeShop* shop()
{
    static LargeShop s;
    return &s;
}

struct OpenGrid {
    db::Database database;
    std::unique_ptr<db::Table> table;
    std::unique_ptr<DbGrid> grid;

    OpenGrid()
    {
        database.Open(shop()->dataPath());
        table = std::make_unique<db::Table>(database, "Gomast.DB");
        table->Open();
        grid = std::make_unique<DbGrid>();
        grid->resize(1000, PageRows * 22);
        grid->SetDataSet(table.get());
        grid->grab();
    }
};

void BM_DbGridFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        OpenGrid open;
        benchmark::DoNotOptimize(open.grid->model()->rowCount());
    }
}
BENCHMARK(BM_DbGridFirstPage)->Name("grid: open and show the first page/ours")->Unit(benchmark::kMillisecond);

void BM_DbGridScrollToEnd(benchmark::State& state)
{
    OpenGrid open;
    for (auto _ : state) {
        open.grid->verticalScrollBar()->setValue(0);
        open.grid->grab();
        open.grid->scrollToBottom();
        open.grid->grab();
    }
}
BENCHMARK(BM_DbGridScrollToEnd)->Name("grid: scroll to the end/ours")->Unit(benchmark::kMillisecond);

// The rows of one page read by a plain statement, as a grid needs them.
void readPage(db::Database& database, const char* sql)
{
    db::Statement st(database.Handle(), sql);
    st.bind(1, PageRows);
    while (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            benchmark::DoNotOptimize(st.column(c));
}

void BM_PlainFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        db::Database database;
        database.Open(shop()->dataPath());
        readPage(database, "SELECT * FROM Gomast ORDER BY No LIMIT ?1");
    }
}
BENCHMARK(BM_PlainFirstPage)->Name("grid: open and show the first page/plain")->Unit(benchmark::kMillisecond);

void BM_PlainScrollToEnd(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state) {
        readPage(database, "SELECT * FROM Gomast ORDER BY No LIMIT ?1");
        readPage(database, "SELECT * FROM (SELECT * FROM Gomast ORDER BY No DESC LIMIT ?1) ORDER BY No");
    }
}
BENCHMARK(BM_PlainScrollToEnd)->Name("grid: scroll to the end/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
