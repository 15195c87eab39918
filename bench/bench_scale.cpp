// How the opening of the screens that open on a large table grows with the shop: each at 10,000,
// 100,000 and 1,000,000 customers (a visit for each), beside a minimal Qt view painting the same rows
// of the same file. A flat or slowly growing row is what a screen that reads a page at a time shows.
#include "cashbook/uAccount.h"
#include "common/DateBox.h"
#include "customers/uCustomer.h"
#include "sales/uClinic.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "staff/uInoutChk.h"
#include "stock/uSangpumIO.h"
#include "support/AnalysisScreen.h"
#include "support/CashBookFill.h"
#include "support/LargeShop.h"
#include "support/MinimalCustomerScreen.h"
#include "support/PairTable.h"
#include "support/Plain.h"
#include "support/RecordingClock.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const int Sizes[] = {10000, 100000, 1000000};

// A month of the visit report: as many visits as the shop has customers, spread over ten years.
const char* const MonthStart = "2025-06-01";
const char* const MonthEnd = "2025-06-30";

// The day the screens that open on today take for today.
const QDateTime Now(QDate(2025, 6, 15), QTime(10, 0));

// The generated shops hold no stock, attendance or book of their own: the private copy gets them in
// proportion to its customers, over the same ten years as the visits.
const QDate FirstDay(2016, 1, 1);
constexpr int Days = 3653;
constexpr int Suppliers = 3;

QDate Spread(int i, int count)
{
    return FirstDay.addDays(qint64(i) * Days / count);
}

// A goods receipt line for every fourth customer from three suppliers, and as many issues to the shop.
void FillStock(sqlite3* h, int customers, int products)
{
    PlainStatement supplier(h, "INSERT INTO Company (Code, Sangho, JanPay) VALUES (?1, ?2, 0)");
    for (int c = 1; c <= Suppliers; ++c)
        supplier.exec({c, QString("거래처 %1").arg(c)});
    PlainStatement receipt(h, "INSERT INTO SangpumIn (GDate, GMonth, Companycode, CompanyName, SangpumCode, BarCode, "
                              "SangpumName, Su, Danga, SumPay) "
                              "SELECT ?1, ?2, ?3, Sangho, P.Code, P.BarCode, P.Name, ?4, P.LastInPay, ?4 * P.LastInPay "
                              "FROM Company, Sangpum P WHERE Company.Code = ?3 AND P.Code = ?5");
    PlainStatement issue(h, "INSERT INTO SangpumOut (GDate, GMonth, Code, BarCode, SangpumName, Su) "
                            "SELECT ?1, ?2, Code, BarCode, Name, ?3 FROM Sangpum WHERE Code = ?4");
    const int lines = customers / 4;
    for (int i = 0; i < lines; ++i) {
        const QDate d = Spread(i, lines);
        const QVariantList day{d.toString("yyyy-MM-dd"), d.toString("yyyy-MM")};
        receipt.exec(day + QVariantList{1 + i % Suppliers, 1 + i % 12, 1 + (i * 7) % products});
        issue.exec(day + QVariantList{1 + i % 3, 1 + (i * 11) % products});
    }
}

// An attendance row for every tenth customer, the staff taking turns.
void FillAttendance(sqlite3* h, int customers)
{
    std::vector<QVariantList> staff = PlainStatement(h, "SELECT code, Name FROM Damdang ORDER BY code").rows();
    PlainStatement row(h, "INSERT INTO InoutChk (Code, Name, Gdate, Gweek, GMonth, GInTime, GOutTime, WorkTime, "
                          "Workhour, Overhour, OverTime, GInStatus, GOutStatus) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, '09:5' || ?6, '19:0' || ?6, 550, 9.17, 0.17, 10, '정상', '정상')");
    const QLocale korean(QLocale::Korean);
    const int rows = customers / 10;
    for (int i = 0; i < rows; ++i) {
        const QDate d = Spread(i, rows);
        const QVariantList& s = staff[size_t(i) % staff.size()];
        row.exec({s[0], s[1], d.toString("yyyy-MM-dd"), korean.toString(d, "ddd"), d.toString("yyyy-MM"), i % 10});
    }
}

struct Shop {
    LargeShop data;
    db::Database plain;
    explicit Shop(int customers) : data(ShopSize::OfCustomers(customers))
    {
        plain.Open(data.dataPath());
        const int n = data.size().customers;
        FillBook(data.dataPath(), n / 5, 10);
        db::Transaction tx(plain);
        FillStock(plain.Handle(), n, data.size().products);
        FillAttendance(plain.Handle(), n);
        tx.Commit();
    }
};

// The smoke run's shops are a hundred times smaller again, as the engine's scale rows have them.
Shop& shop(int customers)
{
    static std::map<int, std::unique_ptr<Shop>> shops;
    auto& s = shops[customers];
    if (!s)
        s = std::make_unique<Shop>(SmokeRun() ? customers / 100 : customers);
    return *s;
}

// The data module on the shop, a program folder of its own and the test clock, for the time of one measure.
struct Module {
    TempProgramFolder program;
    RecordingClock clock{Now};
    TDm dm;
    explicit Module(Shop& s) : dm(s.data.dataPath())
    {
        Dm = &dm;
        dm.DbGomast->SetIndexName("IGONO");
    }
    ~Module() { Dm = nullptr; }
};

// Ours: the screen that `make` makes, shown, each time on the same data module.
template <class Make>
void Open(benchmark::State& state, Shop& s, Make make)
{
    const Module module(s);
    for (auto _ : state) {
        const auto screen = make();
        screen->show();
        QApplication::processEvents();
    }
}

void Customers(benchmark::State& state, Shop& s)
{
    Open(state, s, [] { return std::make_unique<TFrmCustomer>(); });
}

void CustomersPlain(benchmark::State& state, Shop& s)
{
    QList<QStringList> columns;
    {
        const Module module(s);
        columns = CustomerGridColumns(module.dm);
    }
    for (auto _ : state) {
        MinimalCustomerScreen screen(s.plain.Handle(), columns, LargeShop::CustomerNumber(0));
        screen.show();
        QApplication::processEvents();
    }
}

// The visit screen of the first customer.
void Visit(benchmark::State& state, Shop& s)
{
    const Module module(s);
    module.dm.DbGomast->First();
    for (auto _ : state) {
        TFrmClinic screen;
        screen.show();
        QApplication::processEvents();
    }
}

// One grid of a plain screen: a table's columns in an order, of the rows that the condition keeps.
struct Grid {
    QString table;
    QStringList columns;
    QString order;
    QString where = {};
    QVariantList values = {};
};

// A window of bare views, each on the lazy model of its grid, laid out by the caller.
struct PlainScreen {
    std::vector<std::unique_ptr<LazyModel>> models;
    QWidget window;

    MinimalView* view(Shop& s, const Grid& g)
    {
        models.push_back(std::make_unique<LazyModel>(s.plain.Handle(), g.table, g.columns, g.order, g.where, g.values));
        return new MinimalView(models.back().get());
    }
    void show(int width, int height)
    {
        window.resize(width, height);
        window.show();
        QApplication::processEvents();
    }
};

// A screen's form beside its grids as plain widgets with the same texts: boxes, each with its caption
// over it, and a row of buttons after a caption. A plain program shows these as the screen does.
QWidget* PlainForm(const QList<std::pair<QString, QWidget*>>& boxes, const QString& hint, const QStringList& buttons)
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    for (int i = 0; i < boxes.size(); ++i) {
        grid->addWidget(new QLabel(boxes[i].first), 0, i);
        grid->addWidget(boxes[i].second, 1, i);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(hint));
    for (const QString& caption : buttons)
        row->addWidget(new QPushButton(caption));
    grid->addLayout(row, 2, 0, 1, std::max(1, int(boxes.size())));
    return form;
}

// A read-only box showing `text`.
QLineEdit* Shown(const QString& text)
{
    auto* box = new QLineEdit(text);
    box->setReadOnly(true);
    return box;
}

// Its grids: the treatments, the customer's packages, the products and the visit's scratch lines; and
// its form: the product search, the visit date, the totals and the payment buttons.
void VisitPlain(benchmark::State& state, Shop& s)
{
    std::vector<Grid> grids;
    {
        const Module module(s);
        grids = {{"Clinicstyle", {"Name", "SetPay", "Damdang"}, "No"},
                 {"Registry", {"GDate", "ClinicName", "JanCnt", "OutCnt", "Damdang"}, "Gono COLLATE NOCASE, rowid",
                  "Gono = ? COLLATE NOCASE", {LargeShop::CustomerNumber(0)}},
                 {"Sangpum", VisibleColumns(*module.dm.DbSangpum), "Code"},
                 {"ClinicTemp2", VisibleColumns(*module.dm.DbClinicTemp), "No"},
                 {"SalesTemp2", VisibleColumns(*module.dm.DbSalesTemp), "No"}};
    }
    for (auto _ : state) {
        PlainScreen screen;
        // Laid out as the screen lays out its grids, so that each shows as many rows: the catalogue over
        // the packages beside the search over the products, and the two line grids at the bottom.
        auto* top = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(screen.view(s, grids[0]));
        left->addWidget(screen.view(s, grids[1]));
        top->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel("상품 찾기"));
        search->addWidget(new QLineEdit);
        auto* kinds = new QGroupBox("검색 조건");
        auto* kindsLayout = new QHBoxLayout(kinds);
        for (const char* kind : {"상품명", "바코드"})
            kindsLayout->addWidget(new QRadioButton(kind));
        search->addWidget(kinds);
        search->addWidget(new QCheckBox("영수증 출력"));
        right->addLayout(search);
        right->addWidget(screen.view(s, grids[2]));
        top->addLayout(right, 1);
        auto* date = new QDateEdit(Now.date());
        date->setDisplayFormat("yyyy-MM-dd");
        date->setCalendarPopup(true);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(screen.view(s, grids[3]));
        bottom->addWidget(screen.view(s, grids[4]));
        auto* layout = new QVBoxLayout(&screen.window);
        layout->addLayout(top, 3);
        layout->addWidget(PlainForm({{"방문일", date}, {"합계금액", Shown("0")}, {"크리닉 합계", Shown("0")},
                                     {"판매 합계", Shown("0")}, {"후불 결제", Shown("0")}, {"정액 결제", Shown("0")}},
                                    "[후불결제시 해당 버튼 클릭하고,\n 선불금 차감인경우 취소버튼 이외의 버튼클릭하세요 ]",
                                    {"현금", "카드", "외상", "적립금", "취소"}));
        layout->addLayout(bottom, 2);
        screen.show(1016, 631);
    }
}

// The stock screen: the suppliers, the first one's goods received and, on the tab behind, every issue
// to the shop by date.
void Stock(benchmark::State& state, Shop& s)
{
    Open(state, s, [] { return std::make_unique<TFrmSangpumIO>(); });
}

void StockPlain(benchmark::State& state, Shop& s)
{
    std::vector<Grid> grids;
    {
        const Module module(s);
        grids = {{"Company", VisibleColumns(*module.dm.DbCompany), "rowid"},
                 // The receipts went in by date, so the order of the supplier's index is the rowid order.
                 {"SangpumIn", VisibleColumns(*module.dm.DbSangpumIn),
                  "Companycode COLLATE NOCASE, GDate COLLATE NOCASE, rowid", "Companycode = ?1 COLLATE NOCASE", {1}},
                 {"SangpumOut", VisibleColumns(*module.dm.DbSangpumOut), "GDate COLLATE NOCASE, rowid"}};
    }
    for (auto _ : state) {
        PlainScreen screen;
        auto* layout = new QVBoxLayout(&screen.window);
        layout->addWidget(screen.view(s, grids[0]), 1);
        auto* tabs = new QTabWidget;
        tabs->addTab(screen.view(s, grids[1]), "입고 내역");
        tabs->addTab(screen.view(s, grids[2]), "매장 출고");
        layout->addWidget(tabs, 2);
        screen.show(1000, 700);
    }
}

// The cash book as the menu opens it: the entries of today with the day's totals.
void CashBook(benchmark::State& state, Shop& s)
{
    Open(state, s, [] {
        auto screen = std::make_unique<TFrmAccount>();
        const QDate today = Clock().Now().date();
        screen->Date1->SetDate(today);
        screen->Date2->SetDate(today);
        return screen;
    });
}

const QString PeriodCondition = "GDate COLLATE NOCASE >= ?1 AND GDate COLLATE NOCASE <= ?2";

// The day's entries in a bare view, with the period's two date boxes, the totals and the buttons.
void CashBookPlain(benchmark::State& state, Shop& s)
{
    const QString today = Now.date().toString("yyyy-MM-dd");
    const Grid entries{"Account", {"Num", "GDate", "GaejungCode", "GaejungName", "Inpay", "Outpay", "Janpay", "InOutText"},
                       "GDate COLLATE NOCASE, Num", PeriodCondition, {today, today}};
    PlainStatement totals(s.plain.Handle(), "SELECT SUM(Inpay), SUM(Outpay) FROM Account WHERE " + PeriodCondition);
    const QLocale numbers(QLocale::English);
    for (auto _ : state) {
        PlainScreen screen;
        auto* layout = new QVBoxLayout(&screen.window);
        auto* period = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto* date = new QLineEdit(today);
            date->setInputMask("9999-99-99");
            period->addWidget(date);
        }
        layout->addLayout(period);
        layout->addWidget(screen.view(s, entries), 1);
        const QVariantList sums = totals.rows(entries.values).front();
        const double in = sums[0].toDouble(), out = sums[1].toDouble();
        layout->addWidget(PlainForm({{"수입", Shown(numbers.toString(in, 'f', 0))},
                                     {"지출", Shown(numbers.toString(out, 'f', 0))},
                                     {"차액", Shown(numbers.toString(in - out, 'f', 0))}},
                                    "기간", {"열기", "등록", "수정", "삭제", "계산", "출력", "자료삭제", "계정", "닫기"}));
        screen.show(1000, 640);
    }
}

// The attendance screen: the staff and the first one's attendance rows.
void Attendance(benchmark::State& state, Shop& s)
{
    // No time server: the clock stays the test clock.
    Open(state, s, [] { return std::make_unique<TFrmInoutChk>(TimeServer{"", 123, 0}); });
}

void AttendancePlain(benchmark::State& state, Shop& s)
{
    std::vector<Grid> grids;
    {
        const Module module(s);
        grids = {{"Damdang", VisibleColumns(*module.dm.DbDamdang), "rowid"},
                 {"InoutChk", VisibleColumns(*module.dm.DbInoutChk), "Code COLLATE NOCASE, rowid",
                  "Code = ?1 COLLATE NOCASE", {module.dm.DbDamdang->FieldByName("code").AsInteger()}}};
    }
    for (auto _ : state) {
        PlainScreen screen;
        auto* layout = new QVBoxLayout(&screen.window);
        layout->addWidget(screen.view(s, grids[0]), 1);
        layout->addWidget(screen.view(s, grids[1]), 1);
        screen.show(980, 700);
    }
}

void Analysis(benchmark::State& state, Shop& s)
{
    AnalysisScreen screen(s.data.dataPath());
    for (auto _ : state) {
        screen.period(MonthStart, MonthEnd);
        screen.open(VisitLine);
    }
}

// The report's rows of the month in the report's order, painted by a bare view.
void AnalysisPlain(benchmark::State& state, Shop& s)
{
    for (auto _ : state)
        PaintPlainVisitReport(s.plain.Handle(), VisitCondition, "C.No", {MonthStart, MonthEnd});
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    for (const int n : Sizes) {
        const std::string at = QLocale(QLocale::English).toString(n).prepend("scale, ").append(" customers: ").toStdString();
        const auto add = [&](const std::string& name, auto ours, auto plain) {
            RegisterBenchmark((at + name + "/ours").c_str(), [=](benchmark::State& st) { ours(st, shop(n)); })
                ->Unit(benchmark::kMillisecond);
            RegisterBenchmark((at + name + "/plain").c_str(), [=](benchmark::State& st) { plain(st, shop(n)); })
                ->Unit(benchmark::kMillisecond);
        };
        add("open the customer screen", Customers, CustomersPlain);
        add("open the visit screen", Visit, VisitPlain);
        add("analysis screen, visit report of a month", Analysis, AnalysisPlain);
        add("open the stock screen", Stock, StockPlain);
        add("open the cash book on today", CashBook, CashBookPlain);
        add("open the attendance screen", Attendance, AttendancePlain);
    }
}

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        for (const int n : Sizes)
            shop(n);
        registerAll();
    });
}
