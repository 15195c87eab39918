// The customer screen on a large shop: opening it, moving between customers with the detail grids
// following, and a search by name or phone. Beside the screen, a minimal view: bare QTableViews over
// minimal lazy models painting the same rows and columns of the same tables, and as the floor the bare
// statements reading them. First of all, the memory the screen takes at its peak, and what opening
// and closing a dialog from it leaves behind.
#include "common/DbGrid.h"
#include "customers/uCustomer.h"
#include "customers/uGoFind.h"
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/MinimalCustomerScreen.h"
#include "support/PairTable.h"
#include "support/Plain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <deque>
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

db::Database& plainDatabase()
{
    static db::Database database;
    if (!database.IsOpen())
        database.Open(large().dataPath());
    return database;
}

QString customerAt(int step)
{
    return LargeShop::CustomerNumber((step * 7919) % large().size().customers);
}

class MinimalScreen : public MinimalCustomerScreen {
public:
    MinimalScreen() : MinimalCustomerScreen(plainDatabase().Handle(), CustomerGridColumns(dm()), customerAt(0)) {}
};

// What the screen's rows need from the file: the list's count and page, a page of each detail.
struct Statements {
    std::deque<PlainStatement> pages;
    PlainStatement count{plainDatabase().Handle(), "SELECT count(*) FROM Gomast"};
    PlainStatement position{plainDatabase().Handle(), "SELECT count(*) FROM Gomast WHERE Gono COLLATE NOCASE < ?"};

    Statements()
    {
        const QList<QStringList> columns = CustomerGridColumns(dm());
        for (int i = 0; i < 5; ++i) {
            const CustomerGrid& g = CustomerGrids[i];
            pages.emplace_back(plainDatabase().Handle(),
                               QString("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 30")
                                   .arg(columns[i].join(", "), g.table,
                                        i == 0 ? " WHERE Gono COLLATE NOCASE >= ?" : " WHERE Gono = ? COLLATE NOCASE", g.order));
        }
    }

    void read(const QString& gono)
    {
        benchmark::DoNotOptimize(count.rows());
        benchmark::DoNotOptimize(position.rows({gono}));
        for (PlainStatement& p : pages)
            benchmark::DoNotOptimize(p.rows({gono}));
    }
};

void ScreenMemory(benchmark::State& state)
{
    for (auto _ : state) {
        ResetPeakResident();
        dm();
        TFrmCustomer screen;
        screen.show();
        QApplication::processEvents();
        for (int step = 0; step < 100; ++step) {
            Dm->DbGomast->FindKey({customerAt(step)});
            QApplication::processEvents();
        }
        state.counters["peak MiB"] = PeakResidentMiB();
    }
}

// The shop of a million customers, as the engine's scale rows have it.
LargeShop& million()
{
    static LargeShop shop(ShopSize::OfCustomers(1000000));
    return shop;
}

// The same on a million customers, with a data module of its own.
void MillionScreenMemory(benchmark::State& state)
{
    for (auto _ : state) {
        ResetPeakResident();
        TDm data(million().dataPath());
        Dm = &data;
        data.DbGomast->SetIndexName("IGONO");
        {
            TFrmCustomer screen;
            screen.show();
            QApplication::processEvents();
            for (int step = 0; step < 100; ++step) {
                data.DbGomast->FindKey({LargeShop::CustomerNumber((step * 7919) % million().size().customers)});
                QApplication::processEvents();
            }
            state.counters["peak MiB"] = PeakResidentMiB();
        }
        Dm = module.get();
    }
}

// The openings of a dialog in a day at the front desk; a few in the tests' run, which only checks
// that the row runs.
const int Openings = SmokeRun() ? 10 : 300;

// Gives the window the focus back as a window manager does once the dialog over it closes.
bool waitActive(QWidget& window)
{
    window.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.isActiveWindow();
}

// Opens a dialog from `window` (`open` returns when it closes) Openings times, each closed once it is
// the active window, so that the focused grid under it loses the focus and takes it back every time.
// The memory before and after, past one opening for what the first one alone loads.
template <class Open>
void countOpenings(benchmark::State& state, QWidget& window, QWidget& grid, Open open)
{
    QTimer closer;
    closer.callOnTimeout([] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isActiveWindow())
            dialog->close();
    });
    closer.start(1);
    const auto round = [&] {
        open();
        return waitActive(window) && grid.hasFocus();
    };
    for (auto _ : state) {
        bool back = waitActive(window) && round();
        const double before = ResidentMiB();
        for (int i = 0; back && i < Openings; ++i)
            back = round();
        if (!back) {
            state.SkipWithError("the window did not take the focus back");
            return;
        }
        CountGrowth(state, before, ResidentMiB(), Openings);
    }
}

void CustomerInfoOpenings(benchmark::State& state)
{
    dm();
    TFrmCustomer screen;
    screen.show();
    countOpenings(state, screen, *screen.DBGrid1, [&screen] { screen.btnEditClick(); });
}

void CustomerInfoOpeningsPlain(benchmark::State& state)
{
    MinimalScreen screen;
    screen.show();
    auto* grid = screen.findChild<QTableView*>();
    grid->setFocus();
    countOpenings(state, screen, *grid, [&screen] { QDialog(&screen).exec(); });
}

void OpenScreen(benchmark::State& state)
{
    dm();
    for (auto _ : state) {
        TFrmCustomer screen;
        screen.show();
        QApplication::processEvents();
    }
}

void OpenScreenPlain(benchmark::State& state)
{
    for (auto _ : state) {
        MinimalScreen screen;
        screen.show();
        QApplication::processEvents();
    }
}

void OpenScreenFloor(benchmark::State& state)
{
    Statements s;
    for (auto _ : state)
        s.read(customerAt(0));
}

void MoveCustomer(benchmark::State& state)
{
    dm();
    TFrmCustomer screen;
    screen.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        Dm->DbGomast->FindKey({customerAt(++step)});
        QApplication::processEvents();
    }
}

void MoveCustomerPlain(benchmark::State& state)
{
    MinimalScreen screen;
    screen.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        screen.showCustomer(customerAt(++step));
        QApplication::processEvents();
    }
}

void MoveCustomerFloor(benchmark::State& state)
{
    Statements s;
    int step = 0;
    for (auto _ : state)
        s.read(customerAt(++step));
}

void Search(benchmark::State& state, int choice, const QString& text)
{
    dm();
    for (auto _ : state)
        SearchCustomers(choice, text);
}

void SearchPlain(benchmark::State& state, const char* field, const QString& text)
{
    PlainStatement find(plainDatabase().Handle(),
                        QString("SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE %1 LIKE ?").arg(field));
    for (auto _ : state)
        benchmark::DoNotOptimize(find.rows({"%" + text + "%"}));
}

}

BENCHMARK(MillionScreenMemory)->Name("memory of the customer screen at 1,000,000 customers, 100 shown")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ScreenMemory)->Name("memory of the customer screen, 100 customers shown")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CustomerInfoOpenings)->Name("open and close 고객 정보 from the customer screen, 300 times/ours")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CustomerInfoOpeningsPlain)->Name("open and close 고객 정보 from the customer screen, 300 times/plain")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenScreen)->Name("open the customer screen/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenScreenPlain)->Name("open the customer screen/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenScreenFloor)->Name("open the customer screen/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveCustomer)->Name("move to another customer, the grids following/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveCustomerPlain)->Name("move to another customer, the grids following/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveCustomerFloor)->Name("move to another customer, the grids following/floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, name, 2, QStringLiteral("지은"))->Name("search by a partial name/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPlain, name, "Name", QStringLiteral("지은"))->Name("search by a partial name/plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, phone, 1, QStringLiteral("1234-56"))->Name("search by mobile phone/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPlain, phone, "HandPhone", QStringLiteral("1234-56"))->Name("search by mobile phone/plain")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int rc = RunBenchmarks(argc, argv, [] {
        million();
        large();
    });
    module.reset();
    Dm = nullptr;
    return rc;
}
