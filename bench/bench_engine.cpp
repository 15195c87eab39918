// Cursor costs on a large shop: 100,000 customers with four detail tables, against plain SQLite.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

namespace {

constexpr int Customers = 100000;
const char* const Details[] = {"Clinic", "Registry", "Sales", "UsedRegistry"};

db::TableDef customerDef()
{
    using db::FieldType;
    db::TableDef def{"Gomast", {{"No", FieldType::AutoInc}, {"Gono", FieldType::String, 16}, {"Name", FieldType::String, 20}}, {"No"},
                     {{"IGONO", {"Gono"}, {}}, {"INAME", {"Name"}, {}}}};
    for (int i = 0; i < 30; ++i)
        def.fields << db::FieldDef{QString("F%1").arg(i), FieldType::String, 30};
    return def;
}

db::TableDef detailDef(const QString& name)
{
    using db::FieldType;
    return {name,
            {{"No", FieldType::AutoInc}, {"Gono", FieldType::String, 16}, {"GDate", FieldType::String, 10},
             {"GTime", FieldType::String, 8}, {"ClinicName", FieldType::String, 20}, {"OutPay", FieldType::Float}},
            {"No"},
            {{"IGONO_GDATE", {"Gono", "GDate", "GTime"}, {"GDate", "GTime"}}}};
}

QString gono(int i)
{
    return QString("%1").arg(i, 8, 10, QChar('0'));
}

// One data folder for the whole run.
struct Shop {
    QTemporaryDir dir;
    db::Database db;
    Shop()
    {
        db.Open(dir.path());
        db.CreateTable(customerDef());
        db::Transaction tx(db);
        QString insert = "INSERT INTO Gomast (Gono, Name";
        QString marks = "?, ?";
        for (int i = 0; i < 30; ++i) {
            insert += QString(", F%1").arg(i);
            marks += ", ?";
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.Handle(), (insert + ") VALUES (" + marks + ")").toUtf8().constData(), -1, &st, nullptr);
        const QByteArray filler = QString("서울시 강남구 역삼동 123-45").toUtf8();
        for (int i = 0; i < Customers; ++i) {
            const QByteArray g = gono(i).toUtf8();
            const QByteArray n = QString("고객%1").arg((i * 7919) % Customers).toUtf8();
            sqlite3_bind_text(st, 1, g.constData(), int(g.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            for (int f = 0; f < 30; ++f)
                sqlite3_bind_text(st, 3 + f, filler.constData(), int(filler.size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        for (const char* d : Details) {
            db.CreateTable(detailDef(d));
            db.Exec(QString("INSERT INTO %1 (Gono, GDate, GTime, ClinicName, OutPay) "
                            "SELECT Gono, '2024-01-' || printf('%02d', 1 + No % 28), '10:00', '크리닉', 30000 FROM Gomast")
                        .arg(d));
            db.Exec(QString("INSERT INTO %1 (Gono, GDate, GTime, ClinicName, OutPay) "
                            "SELECT Gono, '2023-06-' || printf('%02d', 1 + No % 28), '11:00', '크리닉', 50000 FROM Gomast")
                        .arg(d));
        }
        tx.Commit();
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

long residentKb()
{
    QFile f("/proc/self/statm");
    f.open(QIODevice::ReadOnly);
    return f.readAll().split(' ').value(1).toLong() * 4;
}

void BM_OpenCustomersByName(benchmark::State& state)
{
    db::Table t(shop().db, "Gomast");
    t.SetIndexName("INAME");
    for (auto _ : state) {
        t.Open();
        benchmark::DoNotOptimize(t.FieldByName("Name").AsString());
        t.Close();
    }
}
BENCHMARK(BM_OpenCustomersByName)->Unit(benchmark::kMillisecond);

void BM_PlainSelectOfOrderedRowids(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(shop().db.Handle(), "SELECT rowid FROM Gomast ORDER BY Name COLLATE NOCASE, rowid", -1, &st, nullptr);
        long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainSelectOfOrderedRowids)->Unit(benchmark::kMillisecond);

void BM_OpenCustomerTableMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const long before = residentKb();
        db::Table t(shop().db, "Gomast");
        t.SetIndexName("INAME");
        t.Open();
        t.Last();
        state.counters["rss_kb"] = double(residentKb() - before);
    }
}
BENCHMARK(BM_OpenCustomerTableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollByPage(benchmark::State& state)
{
    db::Table t(shop().db, "Gomast");
    t.SetIndexName("INAME");
    t.Open();
    int step = 37;
    for (auto _ : state) {
        if (t.MoveBy(step) == 0)
            step = -step;
        benchmark::DoNotOptimize(t.FieldByName("Name").AsString());
    }
}
BENCHMARK(BM_ScrollByPage)->Unit(benchmark::kMicrosecond);

void BM_MasterMoveWithFourDetails(benchmark::State& state)
{
    db::Table master(shop().db, "Gomast");
    master.SetIndexName("IGONO");
    master.Open();
    std::vector<std::unique_ptr<db::Table>> details;
    for (const char* d : Details) {
        auto t = std::make_unique<db::Table>(shop().db, d);
        t->SetIndexName("IGONO_GDATE");
        t->SetMasterSource(&master, "Gono");
        t->Open();
        details.push_back(std::move(t));
    }
    for (auto _ : state) {
        master.MoveBy(997);
        if (master.Eof())
            master.First();
        benchmark::DoNotOptimize(details.back()->RecordCount());
    }
}
BENCHMARK(BM_MasterMoveWithFourDetails)->Unit(benchmark::kMicrosecond);

void BM_FindKeyByNumber(benchmark::State& state)
{
    db::Table t(shop().db, "Gomast");
    t.SetIndexName("IGONO");
    t.Open();
    int i = 0;
    for (auto _ : state) {
        i = (i + 7717) % Customers;
        benchmark::DoNotOptimize(t.FindKey({gono(i)}));
    }
}
BENCHMARK(BM_FindKeyByNumber)->Unit(benchmark::kMicrosecond);

void BM_AppendCustomerByNameOrder(benchmark::State& state)
{
    db::Table t(shop().db, "Gomast");
    t.SetIndexName("INAME");
    t.Open();
    int i = 0;
    for (auto _ : state) {
        t.Append();
        t.FieldByName("Gono").SetAsString(QString("X%1").arg(++i));
        t.FieldByName("Name").SetAsString(QString("신규%1").arg(i));
        t.Post();
    }
    shop().db.Exec("DELETE FROM Gomast WHERE Gono LIKE 'X%'");
}
BENCHMARK(BM_AppendCustomerByNameOrder)->Unit(benchmark::kMillisecond);

const char* const Report = "SELECT c.Gono, g.Name, c.GDate, c.OutPay FROM Clinic c, Gomast g "
                           "WHERE c.Gono = g.Gono AND c.GDate >= '2024-01-01' ORDER BY c.Gono, c.GDate";

void BM_ReportQueryOpenAndWalk(benchmark::State& state)
{
    db::Query q(shop().db);
    q.SetSQL(Report);
    for (auto _ : state) {
        q.Open();
        double sum = 0;
        for (q.First(); !q.Eof(); q.Next())
            sum += q.FieldByName("OutPay").AsFloat();
        benchmark::DoNotOptimize(sum);
        q.Close();
    }
}
BENCHMARK(BM_ReportQueryOpenAndWalk)->Unit(benchmark::kMillisecond);

void BM_PlainReportStatement(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(shop().db.Handle(), Report, -1, &st, nullptr);
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_double(st, 3);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainReportStatement)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    shop();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
