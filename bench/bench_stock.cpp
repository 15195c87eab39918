// A goods receipt of 50 lines posted through the data module on a large shop, against the same rows
// written by plain statements in one transaction.
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 50;

LargeShop* shop()
{
    static LargeShop s;
    return &s;
}

// The large shop has no supplier of its own: one is added to the copy each benchmark writes to.
void AddSupplier(db::Database& database)
{
    if (database.Exec("UPDATE Company SET Sangho = Sangho WHERE Code = 1") == 0)
        database.Exec("INSERT INTO Company (Code, Sangho, JanPay) VALUES (1, '가나상사', 0)");
}

// The receipt lines of one delivery, as the receipt form leaves them: 50 products, 3 units each.
void FillLines(db::Database& database)
{
    const int products = shop()->size().products;
    for (int i = 0; i < Lines; ++i)
        database.Exec("INSERT INTO SangpumInTmp (Code, BarCode, Name, Su, Danga, SumPay, SalePay, prnstatus) "
                      "VALUES (?, ?, '수분크림', 3, 1000, 3000, 12500, 1)",
                      {1 + (i * 7) % products, QString("88%1").arg(i)});
    database.InvalidateAll();
}

void BM_Receipt(benchmark::State& state)
{
    TDm dm(shop()->dataPath());
    Dm = &dm;
    AddSupplier(dm.Database);
    dm.DbCompany->Refresh();
    dm.DbCompany->First();
    for (auto _ : state) {
        state.PauseTiming();
        FillLines(dm.Database);
        state.ResumeTiming();
        PostReceipt(dm, "2025-01-02", false);
    }
    Dm = nullptr;
}
BENCHMARK(BM_Receipt)->Name("goods receipt of 50 lines/ours")->Unit(benchmark::kMillisecond);

void BM_PlainReceipt(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    AddSupplier(database);
    for (auto _ : state) {
        state.PauseTiming();
        FillLines(database);
        state.ResumeTiming();
        db::Transaction tx(database);
        database.Exec("UPDATE Company SET JanPay = JanPay + (SELECT SUM(SumPay) FROM SangpumInTmp) WHERE Code = 1");
        for (int i = 0; i < Lines; ++i) {
            const int code = 1 + (i * 7) % shop()->size().products;
            database.Exec("INSERT INTO SangpumIn (GDate, GMonth, Companycode, CompanyName, SangpumCode, BarCode, "
                          "SangpumName, Su, Danga, SumPay) VALUES ('2025-01-02', '2025-01', 1, '가나상사', ?, ?, "
                          "'수분크림', 3, 1000, 3000)",
                          {code, QString("88%1").arg(i)});
            database.Exec("UPDATE Sangpum SET Jaego = Jaego + 3 WHERE Code = ?", {code});
        }
        database.Exec("DELETE FROM SangpumInTmp");
        tx.Commit();
    }
}
BENCHMARK(BM_PlainReceipt)->Name("goods receipt of 50 lines/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
