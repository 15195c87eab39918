// One visit of 5 treatment and 5 product lines committed through the data module on a large shop,
// against the same rows written by plain statements in one transaction.
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/VisitCommit.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <benchmark/benchmark.h>

namespace {

// Each benchmarked visit writes this many treatment lines and this many product lines, so both
// sides commit the same number of rows.
constexpr int Lines = 5;

// One shop for the whole process, made on the first call; main makes that call before any
// benchmark runs, so generating or copying the shop is never timed.
LargeShop* shop()
{
    static LargeShop s;
    return &s;
}

// The scratch lines of one visit, as the visit screen leaves them.
void FillScratch(db::Database& database)
{
    // Line codes run 1 to Lines, and product barcodes come out as "881" to "885".
    for (int i = 1; i <= Lines; ++i) {
        database.Exec("INSERT INTO ClinicTemp2 (Gjong, Code, ClinicName, OutPay, Jancnt, DamdangPay) "
                      "VALUES ('후불', ?, '피부관리', 30000, 0, 3000)",
                      {i});
        database.Exec("INSERT INTO SalesTemp2 (Code, Gjong, Barcode, SangpumName, OutPay) "
                      "VALUES (?, '후불', ?, '크림', 10000)",
                      {i, QString("88%1").arg(i)});
    }
    // Called after the raw inserts, so tables opened on this database see the new scratch rows.
    database.InvalidateAll();
}

void BM_VisitCommit(benchmark::State& state)
{
    TDm dm(shop()->dataPath());
    // The global Dm points at this module only for the benchmark's run and is cleared before dm is
    // destroyed.
    Dm = &dm;
    // Positions Gomast on its first row; CurrentCustomer below reads the visit's customer from
    // that row.
    dm.DbGomast->First();
    for (auto _ : state) {
        // Refilling the scratch tables is left out of the timing, so only planning and writing the
        // visit are measured.
        state.PauseTiming();
        FillScratch(dm.Database);
        state.ResumeTiming();
        // The rates match the plain side's bonus points: 30000 × 0.05 = 1500 per treatment and
        // 10000 × 0.03 = 300 per product.
        const VisitPlan plan = PlanVisit(ReadClinicLines(*dm.DbClinicTemp), ReadSalesLines(*dm.DbSalesTemp), "현금",
                                         0.05, 0.03);
        WriteVisit(dm.Database, CurrentCustomer(*dm.DbGomast), plan, QDate(2025, 1, 2), QTime(10, 0));
    }
    Dm = nullptr;
}
BENCHMARK(BM_VisitCommit)->Name("visit: commit 5 treatment and 5 product lines/ours")->Unit(benchmark::kMillisecond);

void BM_PlainVisitCommit(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    const QString customer = LargeShop::CustomerNumber(0);
    for (auto _ : state) {
        state.PauseTiming();
        FillScratch(database);
        state.ResumeTiming();
        // Every insert, update and delete of one visit goes through this one transaction,
        // committed at the end.
        db::Transaction tx(database);
        for (int i = 1; i <= Lines; ++i) {
            database.Exec("INSERT INTO Clinic (Gono, GDate, GTime, GWeek, GMonth, Gjong, Code, ClinicName, OutPay, "
                          "InPay, MiPay, BonusPoint, PayGubun, DamdangPay) VALUES (?, '2025-01-02', "
                          "'10:00', '목', '2025-01', '후불', ?, '피부관리', 30000, 30000, 0, 1500, '현금', 3000)",
                          {customer, QString::number(i)});
            database.Exec("INSERT INTO Sales (Gono, GDate, GMonth, Code, Gjong, Barcode, SangpumName, OutPay, InPay, "
                          "MiPay, BonusPoint, Paygubun) VALUES (?, '2025-01-02', '2025-01', ?, '판매', ?, "
                          "'크림', 10000, 10000, 0, 300, '현금')",
                          {customer, i, QString("88%1").arg(i)});
            database.Exec("UPDATE Sangpum SET Jaego = Jaego - 1 WHERE Code = ?", {i});
        }
        // 200000 is 5 × 30000 + 5 × 10000, and 9000 is 5 × 1500 + 5 × 300, the sums of the lines
        // written above.
        database.Exec("UPDATE Gomast SET Outpay = Outpay + 200000, BonusJanPay = IFNULL(BonusJanPay, 0) + 9000 "
                      "WHERE Gono = ?",
                      {customer});
        // Emptying the scratch tables lets the next iteration's FillScratch start from the same
        // state.
        database.Exec("DELETE FROM ClinicTemp2");
        database.Exec("DELETE FROM SalesTemp2");
        tx.Commit();
    }
}
BENCHMARK(BM_PlainVisitCommit)->Name("visit: commit 5 treatment and 5 product lines/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // The setup callback builds the shared shop before benchmarks start.
    return RunBenchmarks(argc, argv, [] { shop(); });
}
