// The computed reports of the analysis screen on a large shop: the daily takings of one month, the
// monthly takings of ten years, one staff member's incentives over a year and the product summary of
// ten years, each beside the plain SQLite statement reading the same rows and giving the same figures.
#include "analysis/uAnalyze.h"
#include "analysis/uCommon.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "support/AnalysisScreen.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"


#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The line numbers given to screen.open for the daily takings, monthly takings and product summary
// rows. Each one is paired below with a plain statement that reads the same rows.
constexpr int DailyLine = 19;
constexpr int MonthlyLine = 20;
constexpr int SummaryLine = 9;

// The large shop with what its generator leaves out: prepaid-money deposits and receivable payments
// with their staff, incentives on the packages, a fifth of the packages used up two months after
// their sale, and goods issued.
LargeShop* shop()
{
    // The static flag runs the additions only on the first call. Later calls from Screen and from
    // each plain row reuse the completed file and do not add the rows again.
    static LargeShop made;
    static const bool completed = [] {
        db::Database database;
        database.Open(made.dataPath());
        // This caps the receivable payments at one in twenty of the sales lines. For example,
        // 100000 sales lines give n = 5000, bound to the LIMIT below.
        const int n = made.size().salesLines / 20;
        db::Transaction tx(database);
        // Every sales line whose No % 20 = 1 gets a deposit: 300000 paid in, 330000 points and
        // 15000 for the staff member. Paygubun alternates between cash and card with the parity of
        // No.
        database.Exec(
            "INSERT INTO Sales (Gono, GDate, GMonth, Gjong, SangpumName, OutPay, InPay, MiPay, BonusPoint, Paygubun, "
            "Damdang, Damdangpay) SELECT Gono, GDate, GMonth, '정액', '정액 적립', 300000, 300000, 0, 330000, "
            "CASE No % 2 WHEN 0 THEN '현금' ELSE '카드' END, Damdang, 15000 FROM Sales WHERE No % 20 = 1");
        // A payment of 50000 with MiPay -50000 lowers what is owed. These rows use the opposite
        // cash and card parity to the deposits.
        database.Exec("INSERT INTO Sales (Gono, GDate, GMonth, Gjong, SangpumName, OutPay, InPay, MiPay, Paygubun) "
                      "SELECT Gono, GDate, GMonth, '입금', '미수금 입금', 0, 50000, -50000, "
                      "CASE No % 2 WHEN 0 THEN '카드' ELSE '현금' END FROM Sales WHERE No % 20 = 2 LIMIT ?",
                      {n});
        // In SQLite, integer OutPay divides with integer division, so 155555 gives 15555.
        database.Exec("UPDATE Registry SET Damdangpay = OutPay / 10");
        // The copy's GDate is 60 days past the package's GDate, its RDate keeps the original
        // GDate, and JanCnt is set to 0.
        database.Exec("INSERT INTO UsedRegistry (Gono, GDate, RDate, RTime, RWeek, RMonth, Code, ClinicName, OutCnt, "
                      "JanCnt, Damdang, Damdangpay, OutPay, InPay, MiPay, PayGubun) SELECT Gono, date(GDate, '+60 days'), "
                      "GDate, GTime, GWeek, GMonth, Code, ClinicName, OutCnt, 0, Damdang, Damdangpay, OutPay, InPay, "
                      "MiPay, PayGubun FROM Registry WHERE No % 5 = 0");
        // This runs after the copy. Each fifth package then lives only in UsedRegistry, not in
        // both tables.
        database.Exec("DELETE FROM Registry WHERE No % 5 = 0");
        // Su is 1 + No % 3, so each issue is 1, 2 or 3 units.
        database.Exec("INSERT INTO SangpumOut (GDate, GMonth, Code, SangpumName, Su) "
                      "SELECT GDate, GMonth, Code, SangpumName, 1 + No % 3 FROM Sales WHERE Gjong = '판매' AND No % 10 = 3");
        tx.Commit();
        return true;
    }();
    (void)completed;
    return &made;
}

// The base is built on shop()'s path, so the additions above are in the file before any screen
// opens it.
struct Screen : AnalysisScreen {
    Screen() : AnalysisScreen(shop()->dataPath()) {}
};

// Every row of a statement read, each column of it.
void readAll(db::Database& database, const QString& sql, const QVariantList& values)
{
    // Values bind to parameters 1, 2 and so on in order. An empty list binds nothing.
    db::Statement st(database.Handle(), sql);
    for (int i = 0; i < values.size(); ++i)
        st.Bind(i + 1, values[i]);
    // Every column of every row is fetched, so the plain side pays for reading each value as the
    // screen does.
    while (st.Step())
        for (int c = 0; c < st.ColumnCount(); ++c)
            benchmark::DoNotOptimize(st.Column(c));
}

// The takings in one statement: the money rows of the four sources, then per key the figures.
QString plainTakings(bool monthly)
{
    // Each source becomes one SELECT with the same seven columns. For example,
    // rows("UsedRegistry","RDate","RMonth","R") with monthly set selects RMonth AS k, 'R' AS s,
    // NULL AS g. Its filter stays on RDate, so the key changes but the period test does not.
    const auto rows = [monthly](const char* table, const char* date, const char* month, const char* source) {
        const QString kind = QString(source) == "R" ? "NULL" : "Gjong";
        return QString("SELECT %1 AS k, '%2' AS s, %5 AS g, PayGubun AS p, InPay AS i, OutPay AS o, MiPay AS m "
                       "FROM %3 WHERE %4 BETWEEN ?1 AND ?2")
            .arg(monthly ? month : date, source, table, date, kind);
    };
    // Registry and UsedRegistry are both tagged R, so used-up packages still count. All four
    // branches share ?1 and ?2, so two bound dates serve the whole union.
    const QString sources = rows("Clinic", "GDate", "GMonth", "C") + " UNION ALL " +
                            rows("Registry", "GDate", "GMonth", "R") + " UNION ALL " +
                            rows("UsedRegistry", "RDate", "RMonth", "R") + " UNION ALL " +
                            rows("Sales", "GDate", "GMonth", "S");
    // SQLite's TOTAL gives 0.0 instead of NULL when no row matches, so the sums below add up
    // without NULL.
    const QString cCash = "TOTAL(CASE WHEN s='C' AND g='후불' AND p='현금' THEN i END)";
    const QString cCard = "TOTAL(CASE WHEN s='C' AND g='후불' AND p='카드' THEN i END)";
    const QString rCash = "TOTAL(CASE WHEN s='R' AND p='현금' THEN i END)";
    const QString rCard = "TOTAL(CASE WHEN s='R' AND p='신용카드' THEN i END)";
    const QString sCash = "TOTAL(CASE WHEN s='S' AND g IN ('판매','입금') AND p='현금' THEN i END)";
    const QString sCard = "TOTAL(CASE WHEN s='S' AND g IN ('판매','입금') AND p='카드' THEN i END)";
    const QString pCash = "TOTAL(CASE WHEN s='S' AND g='정액' AND p='현금' THEN i END)";
    const QString pCard = "TOTAL(CASE WHEN s='S' AND g='정액' AND p='카드' THEN i END)";
    // Owed adds MiPay for unpaid clinic and sales lines and for R rows paid in cash or card. It
    // subtracts InPay for payments. One cash payment of 50000 therefore counts -50000 here.
    const QString owed = "TOTAL(CASE WHEN (s='C' AND g='후불' AND p='미수') OR (s='S' AND g='판매' AND p='미수') "
                         "OR (s='R' AND p IN ('현금','신용카드')) THEN m WHEN s='S' AND g='입금' AND p IN ('현금','카드') "
                         "THEN -i END)";
    const QString points = "TOTAL(CASE WHEN s IN ('C','S') AND g IN ('후불','판매') AND p='적립사용' THEN o END)";
    const QString prepaid = "TOTAL(CASE WHEN (s='C' AND g='정액' AND p='정액') OR (s='S' AND g='판매' AND p='정액') THEN o END)";
    const QString cash = cCash + "+" + rCash + "+" + sCash + "+" + pCash;
    const QString card = cCard + "+" + rCard + "+" + sCard + "+" + pCard;
    // The output is the key, the eleven figures, cash, card, and a total of cash, card, owed and
    // points; prepaid is left out. A NULL or empty key fails k <> '' and is dropped.
    return "SELECT k, " + QStringList{cCash, cCard, rCash, rCard, sCash, sCard, pCash, pCard, owed, points, prepaid}.join(", ") +
           ", " + cash + ", " + card + ", " + cash + "+" + card + "+" + owed + "+" + points + " FROM (" + sources +
           ") WHERE k <> '' GROUP BY k ORDER BY k";
}

void DailyTakings(benchmark::State& state)
{
    Screen screen;
    screen.period("2025-06-01", "2025-06-30");
    // open runs with the period set once before the loop, so every iteration covers the same June
    // days.
    for (auto _ : state)
        screen.open(DailyLine);
    // This is the row count of the query Dm holds after the last open.
    state.counters["rows"] = Dm->QrAnalyze->RecordCount();
}
BENCHMARK(DailyTakings)->Name("analysis screen, daily takings of one month/ours")->Unit(benchmark::kMillisecond)->Iterations(5);

void DailyTakingsPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        readAll(database, plainTakings(false), {"2025-06-01", "2025-06-30"});
}
BENCHMARK(DailyTakingsPlain)->Name("analysis screen, daily takings of one month/plain")->Unit(benchmark::kMillisecond)->Iterations(5);

void MonthlyTakings(benchmark::State& state)
{
    Screen screen;
    // The period covers the ten years 2016 to 2025, grouped by month.
    screen.period("2016-01-01", "2025-12-31");
    for (auto _ : state)
        screen.open(MonthlyLine);
    state.counters["rows"] = Dm->QrAnalyze->RecordCount();
}
BENCHMARK(MonthlyTakings)->Name("analysis screen, monthly takings of ten years/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void MonthlyTakingsPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state)
        readAll(database, plainTakings(true), {"2016-01-01", "2025-12-31"});
}
BENCHMARK(MonthlyTakingsPlain)->Name("analysis screen, monthly takings of ten years/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

// The staff pick answered: the lines of one member with their sums, shown on the grid.
void Incentives(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        // The staff name is passed directly, with no pick made on the form.
        OpenIncentiveReport("2025-01-01", "2025-12-31", "김실장");
        // QWidget::grab renders the grid, so painting the report's rows is part of each
        // iteration's time.
        screen.form->DBGrid->grab();
    }
    state.counters["rows"] = Dm->QrAnalyze->RecordCount();
}
BENCHMARK(Incentives)->Name("analysis screen, one staff member's incentives over a year/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void IncentivesPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    const auto lines = [](const char* table, const char* a, const char* gdate, const char* kind, const char* content,
                          const char* amount, const char* only) {
        // The arguments are: %1 the table, %2 its alias, %3 the date column shown, %4 a fixed kind
        // label, %5 the content, %6 the amount and %7 an extra filter. The period test uses GDate
        // in every branch. Only lines with DamdangPay > 0 and a Gomast match are kept.
        return QString("SELECT %2.%3, %2.Gono, G.Name, '%4', %2.%5, %2.%6, %2.DamdangPay FROM %1 %2 JOIN Gomast G ON "
                       "G.Gono = %2.Gono WHERE %2.GDate BETWEEN ?1 AND ?2 AND %2.Damdang = ?3 AND %2.DamdangPay > 0 %7")
            .arg(table, a, gdate, kind, content, amount, only);
    };
    // Sales lines split on Gjong. Deposits show InPay, and every other sales line shows OutPay.
    const QString sql = lines("Sales", "S", "GDate", "정액등록", "SangpumName", "InPay", "AND S.Gjong = '정액'") +
                        " UNION ALL " + lines("Registry", "R", "GDate", "선불등록", "ClinicName", "OutPay", "") +
                        " UNION ALL " + lines("UsedRegistry", "R", "RDate", "선불등록", "ClinicName", "OutPay", "") +
                        " UNION ALL " + lines("Clinic", "C", "GDate", "크리닉", "ClinicName", "OutPay", "") +
                        " UNION ALL " + lines("Sales", "S", "GDate", "상품판매", "SangpumName", "OutPay", "AND S.Gjong <> '정액'");
    // As the report does, the lines go through the scratch table the screen shows.
    for (auto _ : state) {
        db::Transaction tx(database);
        // The scratch table is emptied first, so each iteration's read sees only this year's
        // lines.
        database.Exec("DELETE FROM DamdangTmp");
        database.Exec("INSERT INTO DamdangTmp (Gdate, Gono, Name, Gjong, ClinicName, OutPay, DamdangPay) " + sql,
                      {"2025-01-01", "2025-12-31", "김실장"});
        tx.Commit();
        // The read runs after Commit and follows the order in which the insert numbered the rows.
        readAll(database, "SELECT * FROM DamdangTmp ORDER BY No", {});
    }
}
BENCHMARK(IncentivesPlain)->Name("analysis screen, one staff member's incentives over a year/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void ProductSummary(benchmark::State& state)
{
    Screen screen;
    screen.period("2016-01-01", "2025-12-31");
    for (auto _ : state)
        screen.open(SummaryLine);
    state.counters["rows"] = Dm->QrAnalyze->RecordCount();
}
BENCHMARK(ProductSummary)->Name("analysis screen, product summary of ten years/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void ProductSummaryPlain(benchmark::State& state)
{
    db::Database database;
    database.Open(shop()->dataPath());
    // The LEFT JOINs with IFNULL give 0 for the missing side. A product with three units issued
    // and no sales reads 0, 0, 3. Products with neither are dropped.
    const QString sql =
        "SELECT P.Code, P.Name, IFNULL(S.n, 0), IFNULL(S.pay, 0), IFNULL(O.su, 0) FROM Sangpum P "
        "LEFT JOIN (SELECT Code, COUNT(*) AS n, ROUND(TOTAL(OutPay)) AS pay FROM Sales WHERE GDate BETWEEN ?1 AND ?2 "
        "GROUP BY Code) S ON S.Code = P.Code LEFT JOIN (SELECT Code, SUM(Su) AS su FROM SangpumOut WHERE GDate BETWEEN "
        "?1 AND ?2 GROUP BY Code) O ON O.Code = P.Code WHERE S.Code IS NOT NULL OR O.Code IS NOT NULL ORDER BY P.Code";
    for (auto _ : state)
        readAll(database, sql, {"2016-01-01", "2025-12-31"});
}
BENCHMARK(ProductSummaryPlain)->Name("analysis screen, product summary of ten years/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    // Because of the static flag, shop()'s additions happen on this first call only, not in a
    // benchmark's own call.
    return RunBenchmarks(argc, argv, [] { shop(); });
}
