// Cursor costs of the engine layer on a large shop, each beside the plain SQLite statement doing the
// same work.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

const char* const Details[] = {"Clinic", "Registry", "Sales", "UsedRegistry"};
const char* const DetailIndexes[] = {"IGONO_GDATE", "IGONO", "IGono_GDate", "IGONO_GDate"};

struct Shop {
    LargeShop data;
    db::Database db;
    Shop() { db.Open(data.dataPath()); }
};

Shop& shop()
{
    static Shop s;
    return s;
}

// Steps a plain statement through all its rows, reading the first column of each.
long long plainRows(const char* sql, const QStringList& binds = {})
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(shop().db.Handle(), sql, -1, &st, nullptr);
    QList<QByteArray> keep;
    for (int i = 0; i < binds.size(); ++i) {
        keep << binds[i].toUtf8();
        sqlite3_bind_text(st, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
    }
    long long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        n += sqlite3_column_bytes(st, 0) + 1;
    sqlite3_finalize(st);
    return n;
}

std::unique_ptr<db::Table> customers(const char* index)
{
    auto t = std::make_unique<db::Table>(shop().db, "Gomast");
    t->SetIndexName(index);
    t->Open();
    return t;
}

void OpenByNumber(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(customers("IGONO")->FieldByName("Name").AsString());
}
BENCHMARK(OpenByNumber)->Name("open customers by number/ours")->Unit(benchmark::kMillisecond);

void OpenByNumberPlain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRows("SELECT rowid FROM Gomast ORDER BY Gono COLLATE NOCASE, rowid"));
}
BENCHMARK(OpenByNumberPlain)->Name("open customers by number/plain")->Unit(benchmark::kMillisecond);

void OpenTableMemory(benchmark::State& state)
{
    QFile statm("/proc/self/statm");
    auto residentKb = [&] {
        statm.open(QIODevice::ReadOnly);
        const long kb = statm.readAll().split(' ').value(1).toLong() * 4;
        statm.close();
        return kb;
    };
    for (auto _ : state) {
        const long before = residentKb();
        auto t = customers("IGONO");
        t->Last();
        state.counters["rss_kb"] = double(residentKb() - before);
    }
}
BENCHMARK(OpenTableMemory)->Name("memory of the open customer table")->Iterations(1)->Unit(benchmark::kMillisecond);

void Walk(benchmark::State& state)
{
    auto t = customers("IGONO");
    for (auto _ : state) {
        t->First();
        for (int i = 0; i < 1000; ++i, t->Next())
            benchmark::DoNotOptimize(t->FieldByName("Name").AsString());
        for (int i = 0; i < 1000; ++i, t->Prior())
            benchmark::DoNotOptimize(t->FieldByName("Name").AsString());
    }
}
BENCHMARK(Walk)->Name("walk 1000 rows forward and back/ours")->Unit(benchmark::kMillisecond);

void WalkPlain(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainRows("SELECT Name FROM Gomast ORDER BY Gono COLLATE NOCASE LIMIT 1000"));
        benchmark::DoNotOptimize(plainRows(
            "SELECT Name FROM (SELECT Name, Gono FROM Gomast ORDER BY Gono COLLATE NOCASE LIMIT 1000) ORDER BY Gono DESC"));
    }
}
BENCHMARK(WalkPlain)->Name("walk 1000 rows forward and back/plain")->Unit(benchmark::kMillisecond);

void MasterMove(benchmark::State& state)
{
    auto master = customers("IGONO");
    std::vector<std::unique_ptr<db::Table>> details;
    for (int d = 0; d < 4; ++d) {
        auto t = std::make_unique<db::Table>(shop().db, Details[d]);
        t->SetIndexName(DetailIndexes[d]);
        t->SetMasterSource(master.get(), "Gono");
        t->Open();
        details.push_back(std::move(t));
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (master->MoveBy(97) == 0)
                master->First();
            for (auto& t : details)
                benchmark::DoNotOptimize(t->FieldByName("Gono").AsString());
        }
    }
}
BENCHMARK(MasterMove)->Name("1000 master moves, four details following/ours")->Unit(benchmark::kMillisecond);

void MasterMovePlain(benchmark::State& state)
{
    int c = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            c = (c + 97) % shop().data.size().customers;
            const QString gono = LargeShop::CustomerNumber(c);
            plainRows("SELECT * FROM Gomast WHERE Gono = ? COLLATE NOCASE", {gono});
            plainRows("SELECT rowid FROM Clinic WHERE Gono = ? COLLATE NOCASE ORDER BY GDate DESC, GTime DESC", {gono});
            plainRows("SELECT rowid FROM Registry WHERE Gono = ? COLLATE NOCASE", {gono});
            plainRows("SELECT rowid FROM Sales WHERE Gono = ? COLLATE NOCASE ORDER BY GDate DESC", {gono});
            plainRows("SELECT rowid FROM UsedRegistry WHERE Gono = ? COLLATE NOCASE ORDER BY GDate DESC", {gono});
        }
    }
}
BENCHMARK(MasterMovePlain)->Name("1000 master moves, four details following/plain")->Unit(benchmark::kMillisecond);

void FindKey(benchmark::State& state)
{
    auto t = customers("IGONO");
    int i = 0;
    for (auto _ : state) {
        i = (i + 7717) % shop().data.size().customers;
        benchmark::DoNotOptimize(t->FindKey({LargeShop::CustomerNumber(i)}));
    }
}
BENCHMARK(FindKey)->Name("FindKey on the customer number/ours")->Unit(benchmark::kMicrosecond);

void FindKeyPlain(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        i = (i + 7717) % shop().data.size().customers;
        benchmark::DoNotOptimize(plainRows("SELECT rowid FROM Gomast WHERE Gono = ? COLLATE NOCASE", {LargeShop::CustomerNumber(i)}));
    }
}
BENCHMARK(FindKeyPlain)->Name("FindKey on the customer number/plain")->Unit(benchmark::kMicrosecond);

void LocateName(benchmark::State& state)
{
    auto t = customers("IGONO");
    for (auto _ : state)
        benchmark::DoNotOptimize(t->Locate("Name", {QStringLiteral("홍보")}, db::LocateOption::PartialKey));
}
BENCHMARK(LocateName)->Name("Locate by a partial name/ours")->Unit(benchmark::kMillisecond);

void LocateNamePlain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plainRows("SELECT rowid FROM Gomast WHERE Name LIKE ? ORDER BY Gono COLLATE NOCASE LIMIT 1", {"홍보%"}));
}
BENCHMARK(LocateNamePlain)->Name("Locate by a partial name/plain")->Unit(benchmark::kMillisecond);

void LocatePhone(benchmark::State& state)
{
    auto t = customers("IGONO");
    for (auto _ : state)
        benchmark::DoNotOptimize(t->Locate("Handphone", {QStringLiteral("010-0000-0000")}, {}));
}
BENCHMARK(LocatePhone)->Name("Locate by a phone number/ours")->Unit(benchmark::kMillisecond);

void LocatePhonePlain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plainRows("SELECT rowid FROM Gomast WHERE Handphone = ? ORDER BY Gono COLLATE NOCASE LIMIT 1", {"010-0000-0000"}));
}
BENCHMARK(LocatePhonePlain)->Name("Locate by a phone number/plain")->Unit(benchmark::kMillisecond);

void appendCustomer(db::Table& t, int i)
{
    t.Append();
    t.FieldByName("Gono").SetAsString(QString("X%1").arg(i));
    t.FieldByName("Name").SetAsString(QString("신규%1").arg(i));
    t.Post();
}

void insertCustomer(sqlite3_stmt* st, int i)
{
    const QByteArray gono = QString("Y%1").arg(i).toUtf8();
    const QByteArray name = QString("신규%1").arg(i).toUtf8();
    sqlite3_bind_text(st, 1, gono.constData(), int(gono.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
}

void PostOne(benchmark::State& state)
{
    auto t = customers("IGONO");
    int i = 0;
    for (auto _ : state)
        appendCustomer(*t, ++i);
}
BENCHMARK(PostOne)->Name("post one row/ours")->Unit(benchmark::kMillisecond);

void PostOnePlain(benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(shop().db.Handle(), "INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state)
        insertCustomer(st, ++i);
    sqlite3_finalize(st);
}
BENCHMARK(PostOnePlain)->Name("post one row/plain")->Unit(benchmark::kMillisecond);

void TenRowTransaction(benchmark::State& state)
{
    auto t = customers("IGONO");
    int i = 1000000;
    for (auto _ : state) {
        db::Transaction tx(shop().db);
        for (int r = 0; r < 10; ++r)
            appendCustomer(*t, ++i);
        tx.Commit();
    }
}
BENCHMARK(TenRowTransaction)->Name("10-row transaction/ours")->Unit(benchmark::kMillisecond);

void TenRowTransactionPlain(benchmark::State& state)
{
    sqlite3* h = shop().db.Handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", -1, &st, nullptr);
    int i = 1000000;
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int r = 0; r < 10; ++r)
            insertCustomer(st, ++i);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
}
BENCHMARK(TenRowTransactionPlain)->Name("10-row transaction/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
