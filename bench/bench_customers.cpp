// The customer screen on a large shop: opening it, moving between customers with the four detail
// grids following, and a search by name or phone, each beside the plain SQLite statements.
#include "common/DbGrid.h"
#include "customers/uCustomer.h"
#include "customers/uGoFind.h"
#include "data/uDm.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

LargeShop& large()
{
    static LargeShop shop;
    return shop;
}
std::unique_ptr<TDm> module;

TDm& dm()
{
    if (!module) {
        module = std::make_unique<TDm>(large().dataPath());
        Dm = module.get();
        Dm->DbGomast->SetIndexName("IGONO");
    }
    return *module;
}

db::Database& plain()
{
    static db::Database database;
    if (!database.IsOpen())
        database.Open(large().dataPath());
    return database;
}

void rows(const QString& sql, const QString& value = {})
{
    db::Statement st(plain().Handle(), sql);
    if (!value.isNull())
        st.bind(1, value);
    while (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            benchmark::DoNotOptimize(st.column(c));
}

const char* const Details[] = {"Clinic", "Sales", "Registry", "UsedRegistry"};

void detailsOf(const QString& gono)
{
    for (const char* t : Details)
        rows(QString("SELECT * FROM %1 WHERE Gono = ?1 COLLATE NOCASE ORDER BY GDate DESC LIMIT 30").arg(t), gono);
}

QString customerAt(int step)
{
    return LargeShop::CustomerNumber((step * 7919) % large().size().customers);
}

void OpenScreen(benchmark::State& state)
{
    dm();
    for (auto _ : state) {
        TFrmCustomer screen;
        screen.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.DBGrid3->model()->rowCount());
    }
}
BENCHMARK(OpenScreen)->Name("open the customer screen/ours")->Unit(benchmark::kMillisecond);

void OpenScreenPlain(benchmark::State& state)
{
    for (auto _ : state) {
        rows("SELECT * FROM Gomast ORDER BY Gono COLLATE NOCASE LIMIT 40");
        detailsOf(LargeShop::CustomerNumber(0));
    }
}
BENCHMARK(OpenScreenPlain)->Name("open the customer screen/plain")->Unit(benchmark::kMillisecond);

void MoveCustomer(benchmark::State& state)
{
    dm();
    TFrmCustomer screen;
    screen.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        Dm->DbGomast->FindKey({customerAt(step++)});
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.DBGrid3->model()->rowCount());
    }
}
BENCHMARK(MoveCustomer)->Name("move to another customer, four grids following/ours")->Unit(benchmark::kMillisecond);

void MoveCustomerPlain(benchmark::State& state)
{
    int step = 0;
    for (auto _ : state) {
        const QString gono = customerAt(step++);
        rows("SELECT * FROM Gomast WHERE Gono = ?1 COLLATE NOCASE", gono);
        detailsOf(gono);
    }
}
BENCHMARK(MoveCustomerPlain)->Name("move to another customer, four grids following/plain")->Unit(benchmark::kMillisecond);

void SearchName(benchmark::State& state)
{
    dm();
    for (auto _ : state)
        SearchCustomers(2, "지은");
}
BENCHMARK(SearchName)->Name("search by a partial name/ours")->Unit(benchmark::kMillisecond);

void SearchNamePlain(benchmark::State& state)
{
    for (auto _ : state)
        rows("SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE Name LIKE ?1", "%지은%");
}
BENCHMARK(SearchNamePlain)->Name("search by a partial name/plain")->Unit(benchmark::kMillisecond);

void SearchPhone(benchmark::State& state)
{
    dm();
    for (auto _ : state)
        SearchCustomers(1, "1234-56");
}
BENCHMARK(SearchPhone)->Name("search by mobile phone/ours")->Unit(benchmark::kMillisecond);

void SearchPhonePlain(benchmark::State& state)
{
    for (auto _ : state)
        rows("SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE HandPhone LIKE ?1", "%1234-56%");
}
BENCHMARK(SearchPhonePlain)->Name("search by mobile phone/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    const int rc = RunBenchmarks(argc, argv, [] { large(); });
    module.reset();
    Dm = nullptr;
    return rc;
}
