// One visit of 5 treatment and 5 product lines committed through the data module on a large shop,
// against the same rows written by plain statements in one transaction.
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/VisitCommit.h"
#include "support/LargeShop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Customers = 100000;
constexpr int TreatmentRows = 1000000;
constexpr int Lines = 5;

LargeShop* shop = nullptr;

void AddHistoryAndProducts(db::Database& database)
{
    db::Transaction tx(database);
    database.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                  "INSERT INTO Clinic (Gono, GDate, GTime, GMonth, Gjong, Code, ClinicName, OutPay, InPay, PayGubun) "
                  "SELECT printf('%08d', i % ?2 + 1), date('2015-01-01', '+' || (i % 3650) || ' days'), '10:00', "
                  "'2015-01', '후불', '1', '피부관리', 30000, 30000, '현금' FROM n",
                  {TreatmentRows, Customers});
    for (int code = 1; code <= Lines; ++code)
        database.Exec("INSERT INTO Sangpum (Code, BarCode, Name, OutPay, Jaego) VALUES (?, ?, ?, 10000, 1000000)",
                      {code, QString("88%1").arg(code), QString("크림%1").arg(code)});
    tx.Commit();
}

// The scratch lines of one visit, as the visit screen leaves them.
void FillScratch(db::Database& database)
{
    for (int i = 1; i <= Lines; ++i) {
        database.Exec("INSERT INTO ClinicTemp2 (Gjong, Code, ClinicName, OutPay, Jancnt, DamdangPay) "
                      "VALUES ('후불', ?, '피부관리', 30000, 0, 3000)",
                      {i});
        database.Exec("INSERT INTO SalesTemp2 (Code, Gjong, Barcode, SangpumName, OutPay) "
                      "VALUES (?, '후불', ?, '크림', 10000)",
                      {i, QString("88%1").arg(i)});
    }
    database.InvalidateAll();
}

void BM_VisitCommit(benchmark::State& state)
{
    TDm dm(shop->dataPath());
    Dm = &dm;
    dm.DbGomast->First();
    for (auto _ : state) {
        state.PauseTiming();
        FillScratch(dm.Database);
        state.ResumeTiming();
        const VisitPlan plan = PlanVisit(ReadClinicLines(*dm.DbClinicTemp), ReadSalesLines(*dm.DbSalesTemp), "현금",
                                         0.05, 0.03);
        WriteVisit(dm, plan, QDate(2025, 1, 2), QTime(10, 0));
    }
    Dm = nullptr;
}
BENCHMARK(BM_VisitCommit)->Unit(benchmark::kMillisecond);

void BM_PlainVisitCommit(benchmark::State& state)
{
    db::Database database;
    database.Open(shop->dataPath());
    for (auto _ : state) {
        state.PauseTiming();
        FillScratch(database);
        state.ResumeTiming();
        db::Transaction tx(database);
        for (int i = 1; i <= Lines; ++i) {
            database.Exec("INSERT INTO Clinic (Gono, GDate, GTime, GWeek, GMonth, Gjong, Code, ClinicName, OutPay, "
                          "InPay, MiPay, BonusPoint, PayGubun, DamdangPay) VALUES ('00000001', '2025-01-02', "
                          "'10:00', '목', '2025-01', '후불', ?, '피부관리', 30000, 30000, 0, 1500, '현금', 3000)",
                          {QString::number(i)});
            database.Exec("INSERT INTO Sales (Gono, GDate, GMonth, Code, Gjong, Barcode, SangpumName, OutPay, InPay, "
                          "MiPay, BonusPoint, Paygubun) VALUES ('00000001', '2025-01-02', '2025-01', ?, '판매', ?, "
                          "'크림', 10000, 10000, 0, 300, '현금')",
                          {i, QString("88%1").arg(i)});
            database.Exec("UPDATE Sangpum SET Jaego = Jaego - 1 WHERE Code = ?", {i});
        }
        database.Exec("UPDATE Gomast SET Outpay = Outpay + 200000, BonusJanPay = IFNULL(BonusJanPay, 0) + 9000 "
                      "WHERE Gono = '00000001'");
        database.Exec("DELETE FROM ClinicTemp2");
        database.Exec("DELETE FROM SalesTemp2");
        tx.Commit();
    }
}
BENCHMARK(BM_PlainVisitCommit)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LargeShop large(Customers);
    {
        db::Database database;
        database.Open(large.dataPath());
        AddHistoryAndProducts(database);
    }
    shop = &large;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
