// Cursor costs of the engine layer on a large shop, each beside plain SQLite statements prepared once
// that read the same rows and columns; then how open, move, FindKey after a post and a search grow
// with the number of customers.
#include "platform/Cp949.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"
#include "support/Plain.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

// Details and DetailIndexes are parallel arrays, and DetailOrders (below) follows the same order.
// MasterMoves opens Details[d] on DetailIndexes[d], while MasterMovesPlain pairs Details[d] with
// DetailOrders[d]. All three must keep the same order, and the loops over them take exactly four
// entries.
const char* const Details[] = {"Clinic", "Registry", "Sales", "UsedRegistry"};
const char* const DetailIndexes[] = {"IGONO_GDATE", "IGONO", "IGono_GDate", "IGONO_GDate"};
// The orders of those indexes, as plain statements write them.
const char* const DetailOrders[] = {
    "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, GTime COLLATE NOCASE DESC, rowid",
    "Gono COLLATE NOCASE, rowid",
    "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, rowid",
    "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, rowid",
};
// The plain order for reading customers by number. The trailing rowid puts rows with equal numbers
// in one fixed sequence, so paging and skipping by number read the same rows on every run.
const char* const ByNumber = "Gono COLLATE NOCASE, rowid";
// Rows a cursor reads together: the plain side reads as many.
constexpr int Page = 64;

// A generated shop and one connection opened on its data path. Cursor tables go through db, and
// plain statements go through db.Handle(), so both sides share the connection.
struct Shop {
    LargeShop data;
    db::Database db;
    explicit Shop(const ShopSize& size) : data(size) { db.Open(data.dataPath()); }
    int customers() const { return data.size().customers; }
};

// The default-size shop, built on first call. main calls it in the setup it hands to
// RunBenchmarks.
Shop& shop()
{
    static Shop s{ShopSize{}};
    return s;
}

// One shop per customer count, kept for the life of the program. operator[] inserts a null pointer
// for a new count, and the check then builds the shop. Runs at one size share that shop, so rows
// posted by FindAfterPost stay for later runs.
Shop& scaled(int customers)
{
    static std::map<int, std::unique_ptr<Shop>> shops;
    auto& s = shops[customers];
    if (!s)
        s = std::make_unique<Shop>(ShopSize::OfCustomers(customers));
    return *s;
}

// A customer cursor opened on the given index, IGONO by default; the index is set before Open.
std::unique_ptr<db::Table> customers(Shop& s, const char* index = "IGONO")
{
    auto t = std::make_unique<db::Table>(s.db, "Gomast");
    t->SetIndexName(index);
    t->Open();
    return t;
}

// Each plain benchmark prepares its statements here, before its timed loop, so only their runs are
// measured.
PlainStatement plain(Shop& s, const QString& sql)
{
    return PlainStatement(s.db.Handle(), sql);
}

// Every field of the current row, as a screen showing it reads them.
void readRow(db::DataSet& t)
{
    // Fetching every field's Value makes the cursor produce each column. DoNotOptimize keeps the
    // reads from being dropped.
    for (int f = 0; f < t.FieldCount(); ++f)
        benchmark::DoNotOptimize(t.Fields(f).Value());
}

QString customerAt(const Shop& s, int step)
{
    // Steps are spread over the customers. With 10,000 customers, step 1 gives index 7919, and
    // step 2 gives 15838 % 10000 = 5838. The product is taken in qint64 because step * 7919 passes
    // the int range once step exceeds about 271,000.
    return LargeShop::CustomerNumber(int((qint64(step) * 7919) % s.customers()));
}

// Opening: the first page of the customers in number order.
void Open(benchmark::State& state, Shop& s)
{
    // A fresh cursor each iteration. The temporary is destroyed at the end of the statement, so
    // its teardown is timed too.
    for (auto _ : state)
        readRow(*customers(s));
}

void OpenPlain(benchmark::State& state, Shop& s)
{
    // With rowid selected first, column 0 is the rowid and column n is the table's n-th column
    // (counting from 1).
    PlainStatement first = plain(s, QString("SELECT rowid, * FROM Gomast ORDER BY %1 LIMIT ?").arg(ByNumber));
    for (auto _ : state)
        benchmark::DoNotOptimize(first.rows({Page}));
}

// The for increment runs Next after each read, so the forward pass reads rows 0 to 999 and leaves
// the cursor on row 1000. The Prior pass then reads 1000 down to 1.
void Walk(benchmark::State& state)
{
    auto t = customers(shop());
    for (auto _ : state) {
        t->First();
        for (int i = 0; i < 1000; ++i, t->Next())
            readRow(*t);
        for (int i = 0; i < 1000; ++i, t->Prior())
            readRow(*t);
    }
}

void WalkPlain(benchmark::State& state)
{
    // Forward reads the first 1000 rows by number. Back then reads 1000 rows in descending order,
    // starting at the last number forward returned.
    PlainStatement forward = plain(shop(), QString("SELECT rowid, * FROM Gomast ORDER BY %1 LIMIT 1000").arg(ByNumber));
    PlainStatement back = plain(shop(), "SELECT rowid, * FROM Gomast WHERE Gono COLLATE NOCASE <= ? "
                                        "ORDER BY Gono COLLATE NOCASE DESC, rowid DESC LIMIT 1000");
    for (auto _ : state) {
        const auto rows = forward.rows();
        // Column 2 is bound as the Gono bound. This needs forward to return at least one row.
        benchmark::DoNotOptimize(back.rows({rows.back()[2]}));
    }
}

// Moving the master by 97 rows, its four details following, a page of each read.
void MasterMoves(benchmark::State& state, Shop& s, int moves)
{
    // Each detail is linked to the master on Gono before it is opened, so it follows every move of
    // the master.
    auto master = customers(s);
    std::vector<std::unique_ptr<db::Table>> details;
    for (int d = 0; d < 4; ++d) {
        auto t = std::make_unique<db::Table>(s.db, Details[d]);
        t->SetIndexName(DetailIndexes[d]);
        t->SetMasterSource(master.get(), "Gono");
        t->Open();
        details.push_back(std::move(t));
    }
    for (auto _ : state)
        for (int i = 0; i < moves; ++i) {
            // A MoveBy result of 0 wraps the walk to First. Each move then reads the current rows
            // of the master and all four details.
            if (master->MoveBy(97) == 0)
                master->First();
            readRow(*master);
            for (auto& t : details)
                readRow(*t);
        }
}

void MasterMovesPlain(benchmark::State& state, Shop& s, int moves)
{
    PlainStatement first = plain(s, QString("SELECT rowid, * FROM Gomast ORDER BY %1 LIMIT 1").arg(ByNumber));
    // The strict > skips the current number, and OFFSET 96 LIMIT 1 takes the 97th following row.
    // From position p this lands on p + 97, which matches MoveBy(97).
    PlainStatement next = plain(s, QString("SELECT rowid, * FROM Gomast WHERE Gono COLLATE NOCASE > ? "
                                           "ORDER BY %1 LIMIT 1 OFFSET 96").arg(ByNumber));
    std::deque<PlainStatement> details;
    // The first arg call fills %1 and %2 and the second fills %3 with Page, so each detail query
    // reads at most 64 rows.
    for (int d = 0; d < 4; ++d)
        details.emplace_back(s.db.Handle(), QString("SELECT rowid, * FROM %1 WHERE Gono = ? COLLATE NOCASE ORDER BY %2 LIMIT %3")
                                                .arg(Details[d], DetailOrders[d])
                                                .arg(Page));
    // gono starts invalid, so the first move reads the first row. When next finds no row past the
    // end, the walk wraps to the first row, as the cursor side does.
    QVariant gono;
    for (auto _ : state)
        for (int i = 0; i < moves; ++i) {
            auto row = gono.isValid() ? next.rows({gono}) : first.rows();
            if (row.empty())
                row = first.rows();
            // Column 2 of a rowid, * row is the value the detail statements bind as Gono.
            gono = row.front()[2];
            for (auto& d : details)
                benchmark::DoNotOptimize(d.rows({gono}));
        }
}

void FindKey(benchmark::State& state)
{
    auto t = customers(shop());
    int i = 0;
    for (auto _ : state) {
        // i is incremented before use, so the first search is for step 1, index 7919.
        benchmark::DoNotOptimize(t->FindKey({customerAt(shop(), ++i)}));
        readRow(*t);
    }
}

void FindKeyPlain(benchmark::State& state)
{
    PlainStatement find = plain(shop(), QString("SELECT rowid, * FROM Gomast WHERE Gono = ? COLLATE NOCASE ORDER BY %1 LIMIT 1").arg(ByNumber));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(find.rows({customerAt(shop(), ++i)}));
}

// A partial name that no customer has: the search reads the whole order, as a rare name makes it.
void LocateName(benchmark::State& state, Shop& s)
{
    auto t = customers(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(t->Locate("Name", {QStringLiteral("홍길")}, db::LocateOption::PartialKey));
}

void LocateNamePlain(benchmark::State& state, Shop& s)
{
    // A prefix test on the first two characters of Name, compared byte for byte under BINARY, in
    // number order.
    PlainStatement find = plain(s, QString("SELECT rowid, * FROM Gomast WHERE substr(Name, 1, 2) = ? COLLATE BINARY "
                                           "ORDER BY %1 LIMIT 1").arg(ByNumber));
    for (auto _ : state)
        benchmark::DoNotOptimize(find.rows({QStringLiteral("홍길")}));
}

void LocatePhone(benchmark::State& state)
{
    auto t = customers(shop());
    // Empty options ask for a whole-value match. The plain side mirrors this with = under BINARY.
    for (auto _ : state)
        benchmark::DoNotOptimize(t->Locate("Handphone", {QStringLiteral("010-0000-0000")}, {}));
}

void LocatePhonePlain(benchmark::State& state)
{
    PlainStatement find = plain(shop(), QString("SELECT rowid, * FROM Gomast WHERE Handphone = ? COLLATE BINARY "
                                                "ORDER BY %1 LIMIT 1").arg(ByNumber));
    for (auto _ : state)
        benchmark::DoNotOptimize(find.rows({QStringLiteral("010-0000-0000")}));
}

void appendCustomer(db::Table& t, int i)
{
    // Only Gono and Name are set. The plain side writes a Y prefix, so the two sides never write
    // the same Gono.
    t.Append();
    t.FieldByName("Gono").SetAsString(QString("X%1").arg(i));
    t.FieldByName("Name").SetAsString(QString("신규%1").arg(i));
    t.Post();
}

// A posted row is on disk, and the cursor shows it as the file holds it.
void PostOne(benchmark::State& state)
{
    // Posted rows stay in the shared default shop, so the table grows with each iteration and each
    // later benchmark on shop().
    auto t = customers(shop());
    int i = 0;
    for (auto _ : state) {
        appendCustomer(*t, ++i);
        readRow(*t);
    }
}

void PostOnePlain(benchmark::State& state)
{
    PlainStatement insert = plain(shop(), "INSERT INTO Gomast (Gono, Name) VALUES (?, ?)");
    // last_insert_rowid() belongs to the connection, so back reads the row the preceding insert
    // wrote on the same handle.
    PlainStatement back = plain(shop(), "SELECT rowid, * FROM Gomast WHERE rowid = last_insert_rowid()");
    int i = 0;
    for (auto _ : state) {
        ++i;
        insert.exec({QString("Y%1").arg(i), QString("신규%1").arg(i)});
        benchmark::DoNotOptimize(back.rows());
    }
}

void TenRowTransaction(benchmark::State& state)
{
    auto t = customers(shop());
    // Starting at 1,000,000 keeps these X numbers apart from PostOne's, unless PostOne runs a
    // million iterations.
    int i = 1000000;
    for (auto _ : state) {
        // The transaction is on the same connection as the cursor, so all ten posts commit
        // together at tx.Commit().
        db::Transaction tx(shop().db);
        for (int r = 0; r < 10; ++r)
            appendCustomer(*t, ++i);
        tx.Commit();
    }
}

void TenRowTransactionPlain(benchmark::State& state)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first insert.
    PlainStatement begin = plain(shop(), "BEGIN IMMEDIATE");
    PlainStatement commit = plain(shop(), "COMMIT");
    PlainStatement insert = plain(shop(), "INSERT INTO Gomast (Gono, Name) VALUES (?, ?)");
    PlainStatement back = plain(shop(), "SELECT rowid, * FROM Gomast WHERE rowid = last_insert_rowid()");
    int i = 1000000;
    for (auto _ : state) {
        begin.exec();
        for (int r = 0; r < 10; ++r) {
            ++i;
            insert.exec({QString("Y%1").arg(i), QString("신규%1").arg(i)});
            benchmark::DoNotOptimize(back.rows());
        }
        commit.exec();
    }
}

// A post, then a search for another customer: the search must not pay for the post.
void FindAfterPost(benchmark::State& state, Shop& s)
{
    auto t = customers(s);
    int i = 0;
    for (auto _ : state) {
        // The 2,000,000 offset keeps posted numbers apart from the other posting benchmarks. The
        // search is for customerAt(s, i), an existing customer, not the row just posted.
        appendCustomer(*t, 2000000 + ++i);
        benchmark::DoNotOptimize(t->FindKey({customerAt(s, i)}));
        readRow(*t);
    }
}

void FindAfterPostPlain(benchmark::State& state, Shop& s)
{
    PlainStatement insert = plain(s, "INSERT INTO Gomast (Gono, Name) VALUES (?, ?)");
    PlainStatement back = plain(s, "SELECT rowid, * FROM Gomast WHERE rowid = last_insert_rowid()");
    PlainStatement find = plain(s, QString("SELECT rowid, * FROM Gomast WHERE Gono = ? COLLATE NOCASE ORDER BY %1 LIMIT 1").arg(ByNumber));
    int i = 0;
    for (auto _ : state) {
        ++i;
        insert.exec({QString("Y%1").arg(2000000 + i), QString("신규%1").arg(i)});
        benchmark::DoNotOptimize(back.rows());
        benchmark::DoNotOptimize(find.rows({customerAt(s, i)}));
    }
}

// Code page 949 on text it lacks (emoji) beside text it has (Hangul), the same number of characters.
void Encode949(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cp949::encode(text));
}

QString repeated(const char* character, int times)
{
    // The emoji lies outside the Basic Multilingual Plane, so it is a UTF-16 surrogate pair.
    // 100,000 of them make 200,000 QChars, while 100,000 Hangul syllables make 100,000.
    return QString::fromUtf8(character).repeated(times);
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    const auto us = benchmark::kMicrosecond;
    RegisterBenchmark("open customers by number/ours", [](benchmark::State& st) { Open(st, shop()); })->Unit(ms);
    RegisterBenchmark("open customers by number/plain", [](benchmark::State& st) { OpenPlain(st, shop()); })->Unit(ms);
    RegisterBenchmark("walk 1000 rows forward and back/ours", Walk)->Unit(ms);
    RegisterBenchmark("walk 1000 rows forward and back/plain", WalkPlain)->Unit(ms);
    RegisterBenchmark("1000 master moves, four details following/ours",
                      [](benchmark::State& st) { MasterMoves(st, shop(), 1000); })->Unit(ms);
    RegisterBenchmark("1000 master moves, four details following/plain",
                      [](benchmark::State& st) { MasterMovesPlain(st, shop(), 1000); })->Unit(ms);
    RegisterBenchmark("FindKey on the customer number/ours", FindKey)->Unit(us);
    RegisterBenchmark("FindKey on the customer number/plain", FindKeyPlain)->Unit(us);
    RegisterBenchmark("Locate by a partial name/ours", [](benchmark::State& st) { LocateName(st, shop()); })->Unit(ms);
    RegisterBenchmark("Locate by a partial name/plain", [](benchmark::State& st) { LocateNamePlain(st, shop()); })->Unit(ms);
    RegisterBenchmark("Locate by a phone number/ours", LocatePhone)->Unit(ms);
    RegisterBenchmark("Locate by a phone number/plain", LocatePhonePlain)->Unit(ms);
    RegisterBenchmark("post one row/ours", PostOne)->Unit(ms);
    RegisterBenchmark("post one row/plain", PostOnePlain)->Unit(ms);
    RegisterBenchmark("10-row transaction/ours", TenRowTransaction)->Unit(ms);
    RegisterBenchmark("10-row transaction/plain", TenRowTransactionPlain)->Unit(ms);
    RegisterBenchmark("code page 949, 100,000 characters it lacks/ours",
                      [](benchmark::State& st) { Encode949(st, repeated("😀", 100000)); })->Unit(ms);
    RegisterBenchmark("code page 949, 100,000 characters it lacks/plain",
                      [](benchmark::State& st) { Encode949(st, repeated("가", 100000)); })->Unit(ms);
    // SmokeRun divides each size by 100, so the 10,000 row runs on 100 customers while its name
    // still shows 10,000.
    for (const int n : {10000, 100000, 1000000}) {
        const int size = SmokeRun() ? n / 100 : n;
        // For example, n = 100000 gives the prefix "scale, 100,000 customers: ".
        const std::string at = QLocale(QLocale::English).toString(n).prepend("scale, ").append(" customers: ").toStdString();
        // add captures at by reference, which is safe only because it runs at once. The registered
        // lambdas copy ours, plain and size, because they run after this loop has ended.
        const auto add = [&](const std::string& name, auto ours, auto plain, benchmark::TimeUnit unit) {
            RegisterBenchmark((at + name + "/ours").c_str(), [=](benchmark::State& st) { ours(st, scaled(size)); })->Unit(unit);
            RegisterBenchmark((at + name + "/plain").c_str(), [=](benchmark::State& st) { plain(st, scaled(size)); })->Unit(unit);
        };
        add("open", Open, OpenPlain, us);
        // These wrappers fix the move count at 100 to fit the (state, shop) signature that add
        // expects.
        add("100 master moves, four details following", [](benchmark::State& st, Shop& s) { MasterMoves(st, s, 100); },
            [](benchmark::State& st, Shop& s) { MasterMovesPlain(st, s, 100); }, ms);
        add("FindKey after a post", FindAfterPost, FindAfterPostPlain, ms);
        add("Locate by a partial name", LocateName, LocateNamePlain, ms);
    }
}

}

int main(int argc, char** argv)
{
    // Scaled shops are not built here. scaled(size) is evaluated as an argument on the first run
    // of each row, before the timed loop inside it starts.
    return RunBenchmarks(argc, argv, [] {
        shop();
        registerAll();
    });
}
