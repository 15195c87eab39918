// The data grid on the customer table of a large shop: open and paint the first page, then scroll to
// the last one. Beside each, a bare QTableView over a minimal lazy model painting the same rows and
// columns, and as the floor the bare statements reading them.
#include "common/DbGrid.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"
#include "support/Plain.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int PageRows = 30;
const char* const Order = "No";

LargeShop* shop()
{
    static LargeShop s;
    return &s;
}

// The grid's size: a page of rows, as the customer list shows them at 1024×768.
template <class View>
void place(View& view)
{
    view.resize(1000, PageRows * (view.fontMetrics().height() + 6));
    view.grab();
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
        grid->SetDataSet(table.get());
        place(*grid);
    }
};

// The columns our grid shows, read once from the table.
const QStringList& columns()
{
    static const QStringList names = [] {
        OpenGrid open;
        return VisibleColumns(*open.table);
    }();
    return names;
}

struct OpenPlainView {
    db::Database database;
    std::unique_ptr<LazyModel> model;
    std::unique_ptr<MinimalView> view;

    OpenPlainView()
    {
        database.Open(shop()->dataPath());
        model = std::make_unique<LazyModel>(database.Handle(), "Gomast", columns(), Order);
        view = std::make_unique<MinimalView>(model.get());
        place(*view);
    }
};

void GridFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        OpenGrid open;
        benchmark::DoNotOptimize(open.grid->model()->rowCount());
    }
}

void GridScrollToEnd(benchmark::State& state)
{
    OpenGrid open;
    for (auto _ : state) {
        open.grid->verticalScrollBar()->setValue(0);
        open.grid->grab();
        open.grid->scrollToBottom();
        open.grid->grab();
    }
}

void ViewFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        OpenPlainView open;
        benchmark::DoNotOptimize(open.model->rowCount());
    }
}

void ViewScrollToEnd(benchmark::State& state)
{
    OpenPlainView open;
    for (auto _ : state) {
        open.view->verticalScrollBar()->setValue(0);
        open.view->grab();
        open.view->scrollToBottom();
        open.view->grab();
    }
}

// The rows of a page (and the count a scroll bar needs) read by bare statements.
struct Statements {
    db::Database database;
    std::unique_ptr<PlainStatement> count, first, last;

    Statements()
    {
        database.Open(shop()->dataPath());
        const QString select = "SELECT " + columns().join(", ") + " FROM Gomast ORDER BY ";
        count = std::make_unique<PlainStatement>(database.Handle(), "SELECT count(*) FROM Gomast");
        first = std::make_unique<PlainStatement>(database.Handle(), select + Order + " LIMIT ?");
        last = std::make_unique<PlainStatement>(database.Handle(), select + Order + " DESC LIMIT ?");
    }
};

void FloorFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        Statements s;
        benchmark::DoNotOptimize(s.count->rows());
        benchmark::DoNotOptimize(s.first->rows({PageRows}));
    }
}

void FloorScrollToEnd(benchmark::State& state)
{
    Statements s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.first->rows({PageRows}));
        benchmark::DoNotOptimize(s.last->rows({PageRows}));
    }
}

}

BENCHMARK(GridFirstPage)->Name("grid: open and show the first page/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ViewFirstPage)->Name("grid: open and show the first page/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(FloorFirstPage)->Name("grid: open and show the first page/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(GridScrollToEnd)->Name("grid: scroll to the end/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ViewScrollToEnd)->Name("grid: scroll to the end/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(FloorScrollToEnd)->Name("grid: scroll to the end/floor")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { columns(); });
}
