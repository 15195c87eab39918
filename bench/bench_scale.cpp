// How the opening of the screens that open on a large table grows with the shop: each at 10,000,
// 100,000 and 1,000,000 customers (a visit for each), beside a minimal Qt view painting the same rows
// of the same file. A flat or slowly growing row is what a screen that reads a page at a time shows.
#include "customers/uCustomer.h"
#include "sales/uClinic.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/AnalysisScreen.h"
#include "support/LargeShop.h"
#include "support/MinimalCustomerScreen.h"
#include "support/PairTable.h"
#include "support/Plain.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const int Sizes[] = {10000, 100000, 1000000};

// A month of the visit report: as many visits as the shop has customers, spread over ten years.
const char* const MonthStart = "2025-06-01";
const char* const MonthEnd = "2025-06-30";

struct Shop {
    LargeShop data;
    db::Database plain;
    explicit Shop(int customers) : data(ShopSize::OfCustomers(customers)) { plain.Open(data.dataPath()); }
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

// The data module on the shop and a program folder of its own, for the time of one measure.
struct Module {
    TempProgramFolder program;
    TDm dm;
    explicit Module(Shop& s) : dm(s.data.dataPath())
    {
        Dm = &dm;
        dm.DbGomast->SetIndexName("IGONO");
    }
    ~Module() { Dm = nullptr; }
};

void Customers(benchmark::State& state, Shop& s)
{
    const Module module(s);
    for (auto _ : state) {
        TFrmCustomer screen;
        screen.show();
        QApplication::processEvents();
    }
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

// Its grids: the treatments, the customer's packages, the products and the visit's scratch lines.
void VisitPlain(benchmark::State& state, Shop& s)
{
    struct Grid {
        const char* table;
        QStringList columns;
        const char* order;
        bool ofCustomer;
    };
    std::vector<Grid> grids;
    {
        const Module module(s);
        grids = {{"Clinicstyle", {"Name", "SetPay", "Damdang"}, "No", false},
                 {"Registry", {"GDate", "ClinicName", "JanCnt", "OutCnt", "Damdang"}, "Gono COLLATE NOCASE, rowid", true},
                 {"Sangpum", VisibleColumns(*module.dm.DbSangpum), "Code", false},
                 {"ClinicTemp2", VisibleColumns(*module.dm.DbClinicTemp), "No", false},
                 {"SalesTemp2", VisibleColumns(*module.dm.DbSalesTemp), "No", false}};
    }
    const QString gono = LargeShop::CustomerNumber(0);
    for (auto _ : state) {
        QWidget screen;
        auto* layout = new QVBoxLayout(&screen);
        std::vector<std::unique_ptr<LazyModel>> models;
        for (const Grid& g : grids) {
            models.push_back(std::make_unique<LazyModel>(s.plain.Handle(), g.table, g.columns, g.order,
                                                         g.ofCustomer ? "Gono = ? COLLATE NOCASE" : QString(),
                                                         g.ofCustomer ? QVariantList{gono} : QVariantList()));
            layout->addWidget(new MinimalView(models.back().get()));
        }
        screen.resize(1000, 700);
        screen.show();
        QApplication::processEvents();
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
    for (auto _ : state) {
        LazyModel model(s.plain.Handle(), VisitTables, VisitColumns.split(", "), "C.No", VisitCondition,
                        {MonthStart, MonthEnd});
        MinimalView view(&model);
        view.resize(1024, 740);
        view.show();
        view.grab();
    }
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
