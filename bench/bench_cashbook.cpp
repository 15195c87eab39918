// The cash book of ten busy years (200,000 entries) in the large shop: the running balance
// recomputed after one new entry, an entry saved in a book of one year and of ten, and each report of
// a year laid out, against plain SQLite statements doing the same work (a window-function running
// sum; what each report prints, placed on framed pages from its statement, with the bare statement
// as the floor).
#include "cashbook/CashBook.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/CashBookFill.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRectF>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <utility>

namespace {

constexpr int BookEntries = 200000;

// `years` of entries (ten years: about 55 a day); the smoke run's book is a hundred times smaller.
void FillYears(const QString& dataPath, int years)
{
    FillBook(dataPath, (SmokeRun() ? BookEntries / 100 : BookEntries) * years / 10, years);
}

LargeShop* shop()
{
    static LargeShop s;
    static const bool filled = (FillYears(s.dataPath(), 10), true);
    (void)filled;
    return &s;
}

// A small shop with a book of one year, for the save's measure.
LargeShop* yearShop()
{
    static LargeShop s(ShopSize{}.Scaled(100));
    static const bool filled = (FillYears(s.dataPath(), 1), true);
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

const QString Today = BookLastDay.toString("yyyy-MM-dd");
const QString FiveYearsAgo = "2021-01-04";

// The newest entry's place in the book.
BookPlace Newest(db::Database& database)
{
    db::Statement st(database.Handle(), "SELECT GDate, Num FROM Account ORDER BY Num DESC LIMIT 1");
    st.Step();
    return {st.Column(0).toString(), st.ColumnInt64(1)};
}

// The balances recomputed after each new entry of the date, the entry itself not timed.
template <class Recompute>
void AfterAnEntry(benchmark::State& state, const QString& date, Recompute recompute)
{
    db::Database database;
    database.Open(shop()->dataPath());
    for (auto _ : state) {
        state.PauseTiming();
        AddEntry(database, date);
        const BookPlace place = Newest(database);
        state.ResumeTiming();
        recompute(database, place);
    }
}

void Balances(benchmark::State& state, const QString& date)
{
    AfterAnEntry(state, date, [](db::Database& database, const BookPlace& place) { RecalcBalancesFrom(database, place); });
}

// The balances from a place on: the balance before it plus a window-function running sum.
const char* const PlainFromAPlace =
    "UPDATE Account SET Janpay = r.balance FROM (SELECT Num, IFNULL((SELECT Janpay FROM Account "
    "WHERE (GDate, Num) < (?1 COLLATE NOCASE, ?2) ORDER BY GDate COLLATE NOCASE DESC, Num DESC LIMIT 1), 0) "
    "+ SUM(IFNULL(Inpay, 0) - IFNULL(Outpay, 0)) OVER (ORDER BY GDate COLLATE NOCASE, Num) AS balance "
    "FROM Account WHERE (GDate, Num) >= (?1 COLLATE NOCASE, ?2)) AS r "
    "WHERE Account.Num = r.Num AND Account.Janpay IS NOT r.balance";

void PlainBalances(benchmark::State& state, const QString& date)
{
    AfterAnEntry(state, date, [](db::Database& database, const BookPlace& place) {
        db::Transaction tx(database);
        database.Exec(PlainFromAPlace, {place.date, place.num});
        tx.Commit();
    });
}

// An entry of today saved as the entry dialog saves it: posted through the data module's table and
// the balances put right, in one transaction.
void SaveToday(benchmark::State& state, LargeShop* book)
{
    TDm module(book->dataPath());
    Dm = &module;
    db::Table& t = *module.DbAccount;
    for (auto _ : state) {
        t.Append();
        t.FieldByName("GDate").SetAsString(Today);
        t.FieldByName("GaejungCode").SetAsString("0001");
        t.FieldByName("GaejungName").SetAsString("시술매출");
        t.FieldByName("InOutText").SetAsString("새 내역");
        t.FieldByName("Inpay").SetAsFloat(50000);
        t.FieldByName("Outpay").SetAsFloat(0);
        SaveEntry(t);
    }
    Dm = nullptr;
}

// The same entry inserted and its balance written from the one before, in one transaction.
void PlainSaveToday(benchmark::State& state, LargeShop* book)
{
    db::Database database;
    database.Open(book->dataPath());
    for (auto _ : state) {
        db::Transaction tx(database);
        AddEntry(database, Today);
        database.Exec(PlainFromAPlace, {Today, sqlite3_last_insert_rowid(database.Handle())});
        tx.Commit();
    }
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

const QDateTime PrintedAt(QDate(2026, 1, 2), QTime(9, 0));

template <class Report>
void ReportOfAYear(benchmark::State& state)
{
    dm();
    const Report report;
    for (auto _ : state) {
        report.Open(YearFrom, YearTo);
        benchmark::DoNotOptimize(report.Build(PrintedAt).pages.size());
    }
}

// A plain printout: texts in boxes, each with one of a few styles, and the rules and frames, page by
// page; every page framed and begun with the headings given.
class PlainPrintout {
public:
    enum Style { Left, Right, Centre, Heading };
    struct Text {
        QRectF box;
        QString text;
        Style style;
    };
    struct Page {
        QList<Text> texts;
        QList<QRectF> shapes;
    };
    using Headings = void (*)(PlainPrintout&);

    explicit PlainPrintout(Headings headings) : headings_(headings) { newPage(); }

    // Starts the next band, on a new page when the band does not fit this one.
    void band(double height)
    {
        y_ += std::exchange(height_, 0);
        if (y_ + height > Bottom)
            newPage();
        height_ = height;
    }
    void text(double x, double width, const QString& text, Style style = Left, double top = 5)
    {
        pages_.last().texts.append(Text{QRectF(Margin + 20 + x, y_ + top, width, 40), text, style});
    }
    void rule(double top) { frame(QRectF(0, top, 1860, 0)); }
    void frame(const QRectF& box) { pages_.last().shapes << box.translated(Margin + 20, y_); }
    qsizetype pages() const { return pages_.size(); }

private:
    void newPage()
    {
        pages_.append(Page{});
        pages_.last().shapes << QRectF(Margin, Margin, 2100 - 2 * Margin, Bottom - Margin);
        y_ = Margin;
        height_ = 0;
        headings_(*this);
        y_ += std::exchange(height_, 0);
    }

    static constexpr double Margin = 100, Bottom = 2970 - Margin;
    Headings headings_;
    QList<Page> pages_;
    double y_ = 0, height_ = 0;
};

// Amounts as the plain program writes them: thousands separators, no places.
QString Amount(double value)
{
    static const QLocale numbers(QLocale::English);
    return numbers.toString(value, 'f', 0);
}

const QString PrintedAtText = PrintedAt.toString("yyyy-MM-dd hh:mm:ss");

// A column heading on every page: texts between two rules.
void ColumnHeadings(PlainPrintout& out, const QStringList& headings, const double* x, const double* w, int firstAmount)
{
    out.band(60);
    for (int c = 0; c < headings.size(); ++c)
        out.text(x[c], w[c], headings[c], c >= firstAmount ? PlainPrintout::Right : PlainPrintout::Left, 10);
    out.rule(0);
    out.rule(60);
}

// The title with the moment of printing under it.
void Title(PlainPrintout& out, double height, const QString& title, double width = 1860)
{
    out.band(height);
    out.text(0, width, title, PlainPrintout::Heading, 30);
    out.text(0, width, PrintedAtText, PlainPrintout::Left, 150);
}

// The least a printout of each report does: what the report prints, each amount with thousands
// separators (the title, the headings of every page, every row's texts, the groups' headings and
// subtotals, the count and the totals), from its statement prepared once.
struct PlainOf {
    const char* sql;
    PlainPrintout::Headings headings;
    void (*print)(db::Statement&, PlainPrintout&);
};

const double EntryX[] = {0, 220, 390, 660, 1130, 1380, 1620}, EntryW[] = {210, 160, 260, 460, 240, 230, 240};

const PlainOf PlainEntries{
    "SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account "
    "WHERE GDate >= ?1 AND GDate <= ?2 ORDER BY GDate, Num",
    [](PlainPrintout& out) {
        if (out.pages() == 1) {
            Title(out, 300, "현 금   출 납 부", 1250);
            const QStringList signers = {"담당", "과장", "부장", "사장"};
            for (int i = 0; i < signers.size(); ++i) {
                out.text(1260 + 150 * i, 150, signers[i], PlainPrintout::Centre, 45);
                out.frame(QRectF(1260 + 150 * i, 40, 150, 50));
                out.frame(QRectF(1260 + 150 * i, 90, 150, 150));
            }
        }
        ColumnHeadings(out, {"년월일", "계정코드", "계정명", "내용", "수입", "지출", "잔금"}, EntryX, EntryW, 4);
    },
    [](db::Statement& st, PlainPrintout& out) {
        int count = 0;
        double in = 0, outgoing = 0;
        while (st.Step()) {
            out.band(50);
            for (int c = 1; c < 5; ++c)
                out.text(EntryX[c - 1], EntryW[c - 1], st.Column(c).toString());
            for (int c = 5; c < 8; ++c)
                out.text(EntryX[c - 1], EntryW[c - 1], Amount(st.Column(c).toDouble()), PlainPrintout::Right);
            ++count;
            in += st.Column(5).toDouble();
            outgoing += st.Column(6).toDouble();
        }
        out.band(80);
        out.rule(0);
        out.text(0, 280, "총 " + QString::number(count) + " 건", PlainPrintout::Left, 20);
        out.text(300, 180, "수입합계:", PlainPrintout::Left, 20);
        out.text(480, 300, Amount(in), PlainPrintout::Right, 20);
        out.text(850, 180, "지출합계:", PlainPrintout::Left, 20);
        out.text(1030, 300, Amount(outgoing), PlainPrintout::Right, 20);
        out.text(1400, 180, "잔금합계:", PlainPrintout::Left, 20);
        out.text(1580, 280, Amount(in - outgoing), PlainPrintout::Right, 20);
    }};

const double TotalsX[] = {0, 220, 850, 1200, 1530}, TotalsW[] = {200, 600, 330, 330, 330};

const PlainOf PlainTotals{
    "SELECT GaejungCode, GaejungName, SUM(Inpay), SUM(Outpay) FROM Account WHERE GDate >= ?1 "
    "AND GDate <= ?2 GROUP BY GaejungCode, GaejungName ORDER BY GaejungCode, GaejungName",
    [](PlainPrintout& out) {
        if (out.pages() == 1)
            Title(out, 220, "계정별 합계");
        ColumnHeadings(out, {"계정코드", "계정명", "수입금액", "지출금액", "잔여금액"}, TotalsX, TotalsW, 2);
    },
    [](db::Statement& st, PlainPrintout& out) {
        int count = 0;
        double in = 0, outgoing = 0;
        while (st.Step()) {
            out.band(50);
            const double rowIn = st.Column(2).toDouble(), rowOut = st.Column(3).toDouble();
            out.text(TotalsX[0], TotalsW[0], st.Column(0).toString());
            out.text(TotalsX[1], TotalsW[1], st.Column(1).toString());
            out.text(TotalsX[2], TotalsW[2], Amount(rowIn), PlainPrintout::Right);
            out.text(TotalsX[3], TotalsW[3], Amount(rowOut), PlainPrintout::Right);
            out.text(TotalsX[4], TotalsW[4], Amount(rowIn - rowOut), PlainPrintout::Right);
            ++count;
            in += rowIn;
            outgoing += rowOut;
        }
        out.band(80);
        out.rule(0);
        out.text(0, 800, "총 " + QString::number(count) + " 건입니다.", PlainPrintout::Left, 20);
        out.text(TotalsX[2], TotalsW[2], Amount(in), PlainPrintout::Right, 20);
        out.text(TotalsX[3], TotalsW[3], Amount(outgoing), PlainPrintout::Right, 20);
        out.text(TotalsX[4], TotalsW[4], Amount(in - outgoing), PlainPrintout::Right, 20);
    }};

// A group's or the report's count and sums under a double or single rule.
void Totals(PlainPrintout& out, const QString& caption, const QString& count, const QString& in, const QString& outgoing,
            bool last)
{
    const double top = last ? 30 : 20;
    out.band(last ? 90 : 80);
    out.rule(last ? 10 : 5);
    if (last)
        out.rule(14);
    out.text(0, 100, caption, PlainPrintout::Left, top);
    out.text(160, 500, count, PlainPrintout::Left, top);
    out.text(800, 160, last ? "수입합계" : "수입소계", PlainPrintout::Left, top);
    out.text(960, 300, in, PlainPrintout::Right, top);
    out.text(1320, 160, last ? "지출합계" : "지출소계", PlainPrintout::Left, top);
    out.text(1480, 380, outgoing, PlainPrintout::Right, top);
}

const PlainOf PlainLedger{
    "SELECT G.GaejungCode, G.GaejungName, A.GDate, A.InOutText, A.Inpay, A.Outpay FROM Gaejung G "
    "JOIN Account A ON G.GaejungCode = A.GaejungCode WHERE A.GDate >= ?1 AND A.GDate <= ?2 "
    "ORDER BY G.GaejungCode, A.GDate, A.Num",
    [](PlainPrintout& out) { Title(out, 220, "계정별 원장"); },
    [](db::Statement& st, PlainPrintout& out) {
        QString code;
        int count = 0, all = 0;
        double in = 0, outgoing = 0, allIn = 0, allOut = 0;
        // Subtotals show nothing for 0.
        const auto subtotal = [](double sum) { return sum == 0 ? QString() : Amount(sum); };
        const auto groupEnd = [&] {
            Totals(out, "소계", " 총 " + QString::number(count) + " 건 입니다.", subtotal(in), subtotal(outgoing), false);
        };
        while (st.Step()) {
            if (all == 0 || st.Column(0).toString() != code) {
                if (all > 0)
                    groupEnd();
                code = st.Column(0).toString();
                count = 0;
                in = outgoing = 0;
                out.band(70);
                out.text(0, 160, "계정코드:", PlainPrintout::Left, 20);
                out.text(160, 150, code, PlainPrintout::Left, 20);
                out.text(400, 130, "계정명:", PlainPrintout::Left, 20);
                out.text(530, 700, st.Column(1).toString(), PlainPrintout::Left, 20);
                out.rule(65);
            }
            out.band(50);
            ++count;
            ++all;
            const double rowIn = st.Column(4).toDouble(), rowOut = st.Column(5).toDouble();
            out.text(0, 100, QString::number(count), PlainPrintout::Right);
            out.text(160, 220, st.Column(2).toString());
            out.text(400, 700, st.Column(3).toString());
            out.text(1100, 360, Amount(rowIn), PlainPrintout::Right);
            out.text(1500, 360, Amount(rowOut), PlainPrintout::Right);
            in += rowIn;
            outgoing += rowOut;
            allIn += rowIn;
            allOut += rowOut;
        }
        if (all > 0)
            groupEnd();
        Totals(out, "총계", "총 " + QString::number(all) + " 건 입니다.", Amount(allIn), Amount(allOut), true);
    }};

void Plain(benchmark::State& state, const PlainOf& report, bool bare)
{
    db::Database database;
    database.Open(shop()->dataPath());
    db::Statement st(database.Handle(), report.sql);
    for (auto _ : state) {
        st.Reset();
        st.Bind(1, YearFrom);
        st.Bind(2, YearTo);
        if (bare) {
            while (st.Step())
                for (int c = 0; c < st.ColumnCount(); ++c)
                    benchmark::DoNotOptimize(st.Column(c));
            continue;
        }
        PlainPrintout out(report.headings);
        report.print(st, out);
        benchmark::DoNotOptimize(out.pages());
    }
}

// A report's measure: ours, the plain printout, and as the floor its bare statement.
template <class Report>
void ReportPair(const std::string& measure, const PlainOf& plain)
{
    Pair(measure, ReportOfAYear<Report>, [&plain](benchmark::State& s) { Plain(s, plain, false); });
    benchmark::RegisterBenchmark((measure + "/floor").c_str(), [&plain](benchmark::State& s) { Plain(s, plain, true); })
        ->Unit(benchmark::kMillisecond);
}

}

int main(int argc, char** argv)
{
    Pair("cash book balances after an entry today", [](benchmark::State& s) { Balances(s, Today); },
         [](benchmark::State& s) { PlainBalances(s, Today); });
    Pair("cash book balances after an entry 5 years ago", [](benchmark::State& s) { Balances(s, FiveYearsAgo); },
         [](benchmark::State& s) { PlainBalances(s, FiveYearsAgo); });
    Pair("cash book save of an entry today, book of 1 year", [](benchmark::State& s) { SaveToday(s, yearShop()); },
         [](benchmark::State& s) { PlainSaveToday(s, yearShop()); });
    Pair("cash book save of an entry today, book of 10 years", [](benchmark::State& s) { SaveToday(s, shop()); },
         [](benchmark::State& s) { PlainSaveToday(s, shop()); });
    ReportPair<TFrmAccountReport1>("cash book entry report of a year", PlainEntries);
    ReportPair<TFrmAccountReport2>("cash book category totals of a year", PlainTotals);
    ReportPair<TFrmAccountReport3>("cash book category ledger of a year", PlainLedger);
    return RunBenchmarks(argc, argv, [] {
        shop();
        yearShop();
    });
}
