// The yearly birthday update ("금년 생일 정리") over every customer of a large shop, against the same
// reads, conversions and updates through plain SQLite statements prepared once, in the same batches.
#include "common/SolarLunar.h"
#include "customers/uBirthDayCalcu.h"
#include "platform/db/Database.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

namespace {

// The year of the runs; YearOfRun alternates it with the year after.
constexpr int Year = 2025;
// The number of customers read per page, and written in one transaction.
constexpr int Batch = 1000;

LargeShop& shop()
{
    static LargeShop s;
    return s;
}

// The runs alternate two years, so that each run changes every customer's dates as the yearly update
// does, instead of writing back the dates the run before wrote.
int YearOfRun(int run)
{
    // Run 0 gives 2026, run 1 gives 2025, run 2 gives 2026 again.
    return Year + 1 - run % 2;
}

void BM_Birthdays(benchmark::State& state)
{
    db::Database database;
    database.Open(shop().dataPath());
    int run = 0;
    for (auto _ : state)
        RecalculateBirthdays(database, YearOfRun(run++));
}
BENCHMARK(BM_Birthdays)->Name("yearly birthday update of every customer/ours")->Unit(benchmark::kMillisecond);

QString text(sqlite3_stmt* st, int column)
{
    // Builds the text from the column's bytes and their count.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

void bindText(sqlite3_stmt* st, int index, const std::optional<QString>& value, QByteArray& keep)
{
    if (!value) {
        sqlite3_bind_null(st, index);
        return;
    }
    // keep owns the UTF-8 bytes, and SQLITE_STATIC tells SQLite not to copy them, so the caller
    // keeps birth and marry alive until the step and reset are done.
    keep = value->toUtf8();
    sqlite3_bind_text(st, index, keep.constData(), int(keep.size()), SQLITE_STATIC);
}

void BM_PlainBirthdays(benchmark::State& state)
{
    db::Database database;
    database.Open(shop().dataPath());
    sqlite3* h = database.Handle();
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    // Keyset paging: each page takes the customers whose No is above the last one seen, in No
    // order, at most Batch of them.
    sqlite3_prepare_v2(h, "SELECT No, BirthDay, bEm, MarryDay, mEm FROM Gomast WHERE No > ? ORDER BY No LIMIT ?", -1,
                       &read, nullptr);
    // COALESCE keeps the stored value wherever a parameter is bound NULL.
    sqlite3_prepare_v2(h, "UPDATE Gomast SET ybirthDay = COALESCE(?1, ybirthDay), Nai = COALESCE(?2, Nai), "
                          "yMarryday = COALESCE(?3, yMarryday) WHERE No = ?4",
                       -1, &write, nullptr);
    TSolarLunar calendar;
    const auto update = [&](int year) {
        // after starts at 0, so the first page holds the customers whose No is above 0.
        for (sqlite3_int64 after = 0;;) {
            QList<std::pair<sqlite3_int64, BirthdayRow>> rows;
            sqlite3_bind_int64(read, 1, after);
            sqlite3_bind_int(read, 2, Batch);
            while (sqlite3_step(read) == SQLITE_ROW)
                rows.append({sqlite3_column_int64(read, 0), {text(read, 1), text(read, 2), text(read, 3), text(read, 4)}});
            // The read is reset before the batch is written, so it holds no open cursor during the
            // write transaction.
            sqlite3_reset(read);
            if (rows.isEmpty())
                break;
            // Each batch is one IMMEDIATE transaction, which takes the write lock at BEGIN.
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (const auto& [no, row] : rows) {
                const BirthdayUpdate u = ThisYearDates(calendar, row, year);
                // A customer given neither date this year is left unwritten.
                if (!u.ybirthDay && !u.yMarryday)
                    continue;
                QByteArray birth, marry;
                bindText(write, 1, u.ybirthDay, birth);
                if (u.Nai)
                    sqlite3_bind_int(write, 2, *u.Nai);
                else
                    sqlite3_bind_null(write, 2);
                bindText(write, 3, u.yMarryday, marry);
                sqlite3_bind_int64(write, 4, no);
                sqlite3_step(write);
                sqlite3_reset(write);
            }
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            // The next page begins after the last No read; the loop ends only when a page comes
            // back empty.
            after = rows.last().first;
        }
    };
    int run = 0;
    for (auto _ : state)
        update(YearOfRun(run++));
    sqlite3_finalize(read);
    sqlite3_finalize(write);
}
BENCHMARK(BM_PlainBirthdays)->Name("yearly birthday update of every customer/plain")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { shop(); });
}
