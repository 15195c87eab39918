/*
 * Fills a shop's cash book inside one transaction. It writes the eight categories into Gaejung,
 * then `entries` Account rows. Each row draws a category by weight and an amount from a generator
 * with a fixed seed, is dated evenly across the span ending at BookLastDay and carries the running
 * balance. The same arguments therefore always produce the same book.
 */
#include "support/CashBookFill.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <QVariantList>

#include <random>

namespace {

constexpr unsigned Seed = 20250314;
// The number of days in ten years; it is scaled by years / 10 below.
constexpr int TenYears = 3653;

struct Category {
    const char* code;
    const char* name;
    const char* kind;
    int weight;      // of a hundred entries
    int largest;     // amount in thousands of won
};
// The weights add up to 100 (55+20+10+1+3+3+3+5), so the weighted walk below always stops inside
// the array.
const Category Categories[] = {
    {"0001", "시술매출", "수입", 55, 300}, {"0002", "제품매출", "수입", 20, 150}, {"0003", "재료비", "지출", 10, 200},
    {"0004", "임대료", "지출", 1, 3000},   {"0005", "인건비", "지출", 3, 2500},   {"0006", "공과금", "지출", 3, 300},
    {"0007", "광고비", "지출", 3, 500},    {"0008", "잡비", "지출", 5, 50},
};

}

void FillBook(const QString& dataPath, int entries, int years)
{
    db::Database database;
    database.Open(dataPath);
    db::Transaction tx(database);
    {
        db::Statement category(database.Handle(), "INSERT INTO Gaejung (GaejungCode, GaejungName, InorOut) VALUES (?1, ?2, ?3)");
        for (const Category& c : Categories) {
            category.Reset();
            category.Bind(1, c.code);
            category.Bind(2, c.name);
            category.Bind(3, c.kind);
            category.Step();
        }
        db::Statement entry(database.Handle(),
                            "INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        std::mt19937 random(Seed);
        // Integer division; for example, years = 5 gives 3653 × 5 / 10 = 1826 days.
        const int days = TenYears * years / 10;
        // Counting back days − 1 makes the span exactly `days` days long, including BookLastDay.
        const QDate first = BookLastDay.addDays(1 - days);
        double balance = 0;
        for (int i = 0; i < entries; ++i) {
            int pick = int(random() % 100);
            const Category* c = Categories;
            // pick is in 0..99; for example, 80 minus 55 leaves 25, minus 20 leaves 5, and 5 < 10
            // stops at 재료비.
            while (pick >= c->weight)
                pick -= (c++)->weight;
            // From 1000 up to `largest` thousand won.
            const double amount = 1000.0 * (1 + random() % unsigned(c->largest));
            const bool income = QString(c->kind) == "수입";
            balance += income ? amount : -amount;
            // Entry i falls i × days / entries days after first; the qint64 keeps the product from
            // overflowing int for large books.
            const QVariantList values{first.addDays(qint64(i) * days / entries).toString("yyyy-MM-dd"), c->code,
                                      c->name, QString("내역 %1").arg(i % 97), income ? amount : 0.0,
                                      income ? 0.0 : amount, balance};
            // The one prepared statement is reset and rebound for every entry.
            entry.Reset();
            for (int v = 0; v < values.size(); ++v)
                entry.Bind(v + 1, values[v]);
            entry.Step();
        }
    }
    tx.Commit();
}
