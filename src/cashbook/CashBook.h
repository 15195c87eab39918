#pragma once
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Database;
class Table;
}

// The cash book's rules apart from its screens: category codes, the running balance over the whole
// book, the period deletion with its carry-over entry and the period checks.

// Where a long walk stands: rows done of all rows.
using Progress = std::function<void(int done, int total)>;

// The code that marks the carry-over entries of a period deletion; never a category.
inline const QString CarryOverCode = QStringLiteral("0000");

// The code of a new category: the last category's code plus one in four digits, "0001" when there is
// no category. Empty when the last code is no number or no four-digit code follows it.
QString NextGaejungCode(const std::optional<QString>& lastCode);

// The code edit's text as the category list looks it up: the number typed in four digits; empty for
// a text that is no number.
QString SearchCode(const QString& typed);

// The amount box that follows the description for a category kind ("수입", "지출"); none for others.
enum class AmountBox { None, Inpay, Outpay };
AmountBox AmountBoxFor(const QString& kind);

// Recomputes every entry's balance (`Janpay`) in (`GDate`, `Num`) order: the entry's `Inpay` −
// `Outpay` (empty amounts as 0) added to the balance before it. One read of the book in its index
// order, only the balances that change written, all in one transaction. Gives the number of entries.
int RecalcBalances(db::Database& database, const Progress& progress = {});

// An entry's place in the book's order: its date, then its number.
struct BookPlace {
    QString date;
    qint64 num = 0;
};
bool operator<(const BookPlace& a, const BookPlace& b);

// The same recomputation for the entries at `from` and after it only, going on from the balance
// stored in the entry before it, so that a change late in the book costs as little as it moves. An
// entry before `from` without a balance (a carry-over entry, one kept before a cancel) is taken in
// too; without any stored balance before `from` the whole book is walked. Gives the entries walked.
int RecalcBalancesFrom(db::Database& database, const BookPlace& from, const Progress& progress = {});

// Posts the entry that `book` (the cash book's table) holds in insert or edit state, leaving the
// balances as they are. Gives where they are to be put right from: the earliest of `staleFrom` and
// the entry's places before and after the post.
BookPlace PostEntry(db::Table& book, std::optional<BookPlace> staleFrom = {});

// Posts the entry as PostEntry does and puts the balances right from that place onward, in one
// transaction. On a failure neither the entry nor any balance has changed, and the table holds the
// entry again in its state with what was typed, so that the save can be tried again.
void SaveEntry(db::Table& book, std::optional<BookPlace> staleFrom = {});

// What a period deletion took out of the book and put in as the carry-over entry.
struct CarryOver {
    int deleted = 0;
    double inpay = 0;
    double outpay = 0;
};

// A period as the reports take it: both texts 10 characters long.
bool PeriodTextsSet(const QString& from, const QString& to);
// A period a deletion takes: two real dates "yyyy-MM-dd", the first not after the second.
bool ValidPeriod(const QString& from, const QString& to);

// Deletes every entry dated from `from` to `to` (both included, compared as text) and appends one
// carry-over entry dated `to` with their sums (code "0000", name "자료삭제", description
// "from~to", no balance), in one transaction: either both or nothing. The balances are left as
// they were. Throws std::invalid_argument for a period that ValidPeriod refuses.
CarryOver DeletePeriod(db::Database& database, const QString& from, const QString& to,
                       const Progress& progress = {});
