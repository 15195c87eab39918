// The cash book of ten busy years (200,000 entries) in the large shop: the running balance
// recomputed after one new entry, and each report of a year laid out, against plain SQLite
// statements doing the same work (a window-function running sum; the report's rows as placed texts).
#include "cashbook/CashBook.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QDate>
#include <QLocale>
#include <QRectF>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int BookEntries = 200000;
constexpr unsigned Seed = 20250314;
const QDate FirstDay(2016, 1, 1);
constexpr int Days = 3653;

struct Category {
    const char* code;
    const char* name;
    const char* kind;
    int weight;      // of a hundred entries
    int largest;     // amount in thousands of won
};
const Category Categories[] = {
    {"0001", "시술매출", "수입", 55, 300}, {"0002", "제품매출", "수입", 20, 150}, {"0003", "재료비", "지출", 10, 200},
    {"0004", "임대료", "지출", 1, 3000},   {"0005", "인건비", "지출", 3, 2500},   {"0006", "공과금", "지출", 3, 300},
    {"0007", "광고비", "지출", 3, 500},    {"0008", "잡비", "지출", 5, 50},
};

// Ten years of entries, about 55 a day, with their balances; and the categories.
void FillBook(const QString& dataPath)
{
    db::Database database;
    database.Open(dataPath);
    db::Transaction tx(database);
    {
        db::Statement category(database.Handle(), "INSERT INTO Gaejung (GaejungCode, GaejungName, InorOut) VALUES (?1, ?2, ?3)");
        for (const Category& c : Categories) {
            category.reset();
            category.bind(1, c.code);
            category.bind(2, c.name);
            category.bind(3, c.kind);
            category.step();
        }
        db::Statement entry(database.Handle(),
                            "INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        std::mt19937 random(Seed);
        // The smoke run's book is a hundred times smaller.
        const int entries = SmokeRun() ? BookEntries / 100 : BookEntries;
        double balance = 0;
        for (int i = 0; i < entries; ++i) {
            int pick = int(random() % 100);
            const Category* c = Categories;
            while (pick >= c->weight)
                pick -= (c++)->weight;
            const double amount = 1000.0 * (1 + random() % unsigned(c->largest));
            const bool income = QString(c->kind) == "수입";
            balance += income ? amount : -amount;
            const QVariantList values{FirstDay.addDays(qint64(i) * Days / entries).toString("yyyy-MM-dd"), c->code,
                                      c->name, QString("내역 %1").arg(i % 97), income ? amount : 0.0,
                                      income ? 0.0 : amount, balance};
            entry.reset();
            for (int v = 0; v < values.size(); ++v)
                entry.bind(v + 1, values[v]);
            entry.step();
        }
    }
    tx.Commit();
}

LargeShop* shop()
{
    static LargeShop s;
    static const bool filled = (FillBook(s.dataPath()), true);
    (void)filled;
    return &s;
}

// One new entry without a balance, as the entry dialog posts it.
void AddEntry(db::Database& database, const QString& date)
{
    database.Exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay) "
                  "VALUES (?, '0001', '시술매출', '새 내역', 50000, 0)",
                  {date});
}

const QString Today = "2025-12-31";
const QString FiveYearsAgo = "2021-01-04";

// The balances recomputed after each new entry of the date, the entry itself not timed.
template <class Recompute>
void AfterAnEntry(benchmark::State& state, const QString& date, Recompute recompute)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state) {
        state.PauseTiming();
        AddEntry(database, date);
        state.ResumeTiming();
        recompute(database);
    }
}

void Balances(benchmark::State& state, const QString& date)
{
    AfterAnEntry(state, date, [](db::Database& database) { RecalcBalances(database); });
}

void PlainBalances(benchmark::State& state, const QString& date)
{
    AfterAnEntry(state, date, [](db::Database& database) {
        db::Transaction tx(database);
        database.Exec("UPDATE Account SET Janpay = r.balance FROM (SELECT Num, SUM(IFNULL(Inpay, 0) - IFNULL(Outpay, 0)) "
                      "OVER (ORDER BY GDate COLLATE NOCASE, Num) AS balance FROM Account) AS r "
                      "WHERE Account.Num = r.Num AND Account.Janpay IS NOT r.balance");
        tx.Commit();
    });
}

// One measure beside its plain one, both in milliseconds.
template <class Ours, class Plain>
void Pair(const std::string& measure, Ours ours, Plain plain)
{
    benchmark::RegisterBenchmark((measure + "/ours").c_str(), ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((measure + "/plain").c_str(), plain)->Unit(benchmark::kMillisecond);
}

const QString YearFrom = "2025-01-01", YearTo = "2025-12-31";

TDm& dm()
{
    static TDm module(shop()->dataPath());
    Dm = &module;
    return module;
}

template <class Report>
void ReportOfAYear(benchmark::State& state)
{
    dm();
    const Report report;
    const QDateTime printedAt(QDate(2026, 1, 2), QTime(9, 0));
    for (auto _ : state) {
        report.Open(YearFrom, YearTo);
        benchmark::DoNotOptimize(report.Build(printedAt).pages.size());
    }
}

// The least a printout of the report's statement does: every value of every row as text (amounts
// with thousands separators), placed in a box on a page.
void PlainReport(benchmark::State& state, const char* sql)
{
    db::Database database;
    database.Open(shop()->dataPath());
    db::Statement st(database.Handle(), sql);
    const QLocale numbers(QLocale::English);
    struct Item {
        QRectF box;
        QString text;
    };
    for (auto _ : state) {
        st.reset();
        st.bind(1, YearFrom);
        st.bind(2, YearTo);
        QList<QList<Item>> pages(1);
        double y = 0;
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                const QVariant v = st.column(c);
                pages.last().append(Item{QRectF(200.0 * c, y, 200, 40),
                                     v.typeId() == QMetaType::Double ? numbers.toString(v.toDouble(), 'f', 0) : v.toString()});
            }
            y += 50;
            if (y > 2500) {
                pages.append(QList<Item>());
                y = 0;
            }
        }
        benchmark::DoNotOptimize(pages.size());
    }
}

}

int main(int argc, char** argv)
{
    Pair("cash book balances after an entry today", [](benchmark::State& s) { Balances(s, Today); },
         [](benchmark::State& s) { PlainBalances(s, Today); });
    Pair("cash book balances after an entry 5 years ago", [](benchmark::State& s) { Balances(s, FiveYearsAgo); },
         [](benchmark::State& s) { PlainBalances(s, FiveYearsAgo); });
    Pair("cash book entry report of a year", ReportOfAYear<TFrmAccountReport1>,
         [](benchmark::State& s) {
             PlainReport(s, "SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account "
                          "WHERE GDate >= ?1 AND GDate <= ?2 ORDER BY GDate, Num");
         });
    Pair("cash book category totals of a year", ReportOfAYear<TFrmAccountReport2>,
         [](benchmark::State& s) {
             PlainReport(s, "SELECT GaejungCode, GaejungName, SUM(Inpay), SUM(Outpay) FROM Account WHERE GDate >= ?1 "
                          "AND GDate <= ?2 GROUP BY GaejungCode, GaejungName ORDER BY GaejungCode, GaejungName");
         });
    Pair("cash book category ledger of a year", ReportOfAYear<TFrmAccountReport3>,
         [](benchmark::State& s) {
             PlainReport(s, "SELECT G.GaejungCode, G.GaejungName, A.GDate, A.InOutText, A.Inpay, A.Outpay FROM Gaejung G "
                          "JOIN Account A ON G.GaejungCode = A.GaejungCode WHERE A.GDate >= ?1 AND A.GDate <= ?2 "
                          "ORDER BY G.GaejungCode, A.GDate, A.Num");
         });
    return RunBenchmarks(argc, argv, [] { shop(); });
}
