// A goods receipt of 50 lines posted through the data module on a large shop, against the same reads
// and writes through plain statements prepared once, in one transaction.
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"
#include "support/Plain.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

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
    db::Transaction tx(database);
    for (int i = 0; i < Lines; ++i)
        database.Exec("INSERT INTO SangpumInTmp (Code, BarCode, Name, Su, Danga, SumPay, SalePay, prnstatus) "
                      "VALUES (?, ?, '수분크림', 3, 1000, 3000, 12500, 1)",
                      {1 + (i * 7) % products, QString("88%1").arg(i)});
    tx.Commit();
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
        PostReceipt(dm.Database, CurrentSupplier(*dm.DbCompany), "2025-01-02", false);
    }
    Dm = nullptr;
}
BENCHMARK(BM_Receipt)->Name("goods receipt of 50 lines/ours")->Unit(benchmark::kMillisecond);

// What a program without our layers writes: the supplier's balance, then for each line read from the
// line table its row and its product's stock, read and written back with the line's units added (the
// count the stock screen then shows), then the emptying of the lines.
void BM_PlainReceipt(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    AddSupplier(database);
    sqlite3* h = database.Handle();
    PlainStatement total(h, "SELECT SUM(SumPay) FROM SangpumInTmp");
    PlainStatement balance(h, "UPDATE Company SET JanPay = JanPay + ? WHERE Code = ?");
    PlainStatement supplier(h, "SELECT Code, Sangho FROM Company WHERE Code = 1");
    PlainStatement lines(h, "SELECT Code, BarCode, Name, Danga, Su, SumPay FROM SangpumInTmp");
    PlainStatement row(h, "INSERT INTO SangpumIn (GDate, GMonth, Companycode, CompanyName, SangpumCode, BarCode, "
                          "SangpumName, Danga, Su, SumPay) VALUES ('2025-01-02', '2025-01', ?, ?, ?, ?, ?, ?, ?, ?)");
    PlainStatement product(h, "SELECT Jaego FROM Sangpum WHERE Code = ?");
    PlainStatement stock(h, "UPDATE Sangpum SET Jaego = ? WHERE Code = ?");
    PlainStatement empty(h, "DELETE FROM SangpumInTmp");
    for (auto _ : state) {
        state.PauseTiming();
        FillLines(database);
        state.ResumeTiming();
        db::Transaction tx(database);
        const QVariantList company = supplier.rows().front();
        balance.exec({total.rows().front()[0], company[0]});
        for (const QVariantList& l : lines.rows()) {
            row.exec({company[0], company[1], l[0], l[1], l[2], l[3], l[4], l[5]});
            for (const QVariantList& p : product.rows({l[0]}))
                stock.exec({p[0].toDouble() + l[4].toDouble(), l[0]});
        }
        empty.exec();
        tx.Commit();
    }
}
BENCHMARK(BM_PlainReceipt)->Name("goods receipt of 50 lines/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
