/*
 * Keeps the cash book's rules over the Account table through direct statements. These cover
 * four-digit category codes, the running balance Janpay, saving an entry and deleting a period.
 * Janpay is the earlier balance plus Inpay − Outpay in (GDate, Num) order. Each change runs in a
 * db::Transaction and calls NotifyChanges before the commit. WalkBalances is the shared walk.
 * RecalcBalances starts it at the book's beginning. RecalcBalancesFrom first looks back for a
 * stored balance. SaveEntry posts through PostEntry and then recalculates from the earliest place
 * the entry touched.
 */
#include "cashbook/CashBook.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <QDate>

#include <stdexcept>
#include <vector>

namespace {

constexpr int CodeDigits = 4;
constexpr int LastCode = 9999;
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QString FourDigits(int code)
{
    // Pads to four digits: 7 gives "0007". Longer numbers are not cut, so 12345 stays "12345".
    return QString("%1").arg(code, CodeDigits, 10, QChar('0'));
}

// The book in the order of its index on (GDate, Num); dates hold no letters, so the index's
// case-blind order is the order of the texts.
const char* const BookOrder = " ORDER BY GDate COLLATE NOCASE, Num";

// Values bind to ?1, ?2 and so on in list order. The first column of the first row is taken as the
// count.
int Count(db::Database& database, const QString& sql, const QVariantList& values = {})
{
    db::Statement st(database.Handle(), sql);
    for (int i = 0; i < values.size(); ++i)
        st.Bind(i + 1, values[i]);
    st.Step();
    return int(st.ColumnInt64(0));
}

}

QString NextGaejungCode(const std::optional<QString>& lastCode)
{
    // With no category yet, the first code is "0001".
    if (!lastCode)
        return FourDigits(1);
    bool number = false;
    const int last = lastCode->trimmed().toInt(&number);
    // " 0041 " trims to 41 and gives "0042". 9999 has no four-digit successor, and a negative or
    // non-numeric code is refused; each of these gives an empty code.
    if (!number || last < 0 || last >= LastCode)
        return {};
    return FourDigits(last + 1);
}

QString SearchCode(const QString& typed)
{
    bool number = false;
    const int code = typed.trimmed().toInt(&number);
    if (!number)
        return {};
    // A negative number keeps its sign before the padded digits: -5 gives "-0005", and 12 gives
    // "0012".
    return code < 0 ? "-" + FourDigits(-code) : FourDigits(code);
}

AmountBox AmountBoxFor(const QString& kind)
{
    if (kind == "지출")
        return AmountBox::Outpay;
    if (kind == "수입")
        return AmountBox::Inpay;
    return AmountBox::None;
}

namespace {

// Walks the book in its order from `from` on (the whole book without it), each balance the one
// before plus the entry's amounts; only the balances that change are written.
int WalkBalances(db::Database& database, const std::optional<BookPlace>& from, double balance,
                 const Progress& progress)
{
    // The row values compare the dates case-blind, as the index orders them, so that the walk
    // starts with a seek.
    const QString after = from ? " WHERE (GDate, Num) >= (?1 COLLATE NOCASE, ?2)" : "";
    // Only a progress needs the count before the walk: it costs a pass of its own.
    const int total = progress ? Count(database, "SELECT COUNT(*) FROM Account" + after,
                                       from ? QVariantList{from->date, from->num} : QVariantList{})
                               : 0;
    // When there is a start place, ?1 and ?2 take its date and number, so the walk begins at that
    // place in index order and runs to the end of the book.
    db::Statement walk(database.Handle(), "SELECT Num, Inpay, Outpay, Janpay FROM Account" + after + BookOrder);
    if (from) {
        walk.Bind(1, from->date);
        walk.Bind(2, from->num);
    }
    db::Statement write(database.Handle(), "UPDATE Account SET Janpay = ?1 WHERE Num = ?2");
    int done = 0;
    // The walk reads each row before its balance is written; Janpay is in no index, so the walk's
    // order stays as it was.
    while (walk.Step()) {
        // A null amount reads as 0. For example, an entry with Inpay 500 and no Outpay, after a
        // balance of 1000, gets 1500.
        balance = balance + walk.Column(1).toDouble() - walk.Column(2).toDouble();
        const QVariant stored = walk.Column(3);
        // A null stored balance is always written, even when the new balance is 0. A stored
        // balance equal to the new one costs no UPDATE.
        if (stored.isNull() || stored.toDouble() != balance) {
            // The one prepared UPDATE is reset and rebound for each row whose balance changes.
            write.Reset();
            write.Bind(1, balance);
            write.Bind(2, walk.ColumnInt64(0));
            write.Step();
        }
        ++done;
        // Without a progress callback, total stays 0 and the count query is never run.
        if (progress)
            progress(done, total);
    }
    return done;
}

}

int RecalcBalances(db::Database& database, const Progress& progress)
{
    db::Transaction tx(database);
    // With no start place and an opening balance of 0, the first entry's balance is its own Inpay
    // − Outpay.
    const int total = WalkBalances(database, std::nullopt, 0, progress);
    database.NotifyChanges();
    tx.Commit();
    return total;
}

bool operator<(const BookPlace& a, const BookPlace& b)
{
    // Dates compare case-blind, as the index orders them. Equal dates fall back to Num, so an
    // entry numbered 3 comes before one numbered 7 on the same date.
    const int dates = a.date.compare(b.date, Qt::CaseInsensitive);
    return dates != 0 ? dates < 0 : a.num < b.num;
}

int RecalcBalancesFrom(db::Database& database, const BookPlace& from, const Progress& progress)
{
    db::Transaction tx(database);
    // The first stored balance before the place, going back over the entries that have none.
    std::optional<BookPlace> start = from;
    double balance = 0;
    {
        db::Statement before(database.Handle(), "SELECT GDate, Num, Janpay FROM Account "
                                                "WHERE (GDate, Num) < (?1 COLLATE NOCASE, ?2) "
                                                "ORDER BY GDate COLLATE NOCASE DESC, Num DESC");
        before.Bind(1, from.date);
        before.Bind(2, from.num);
        bool found = false;
        // Walks back newest first. Each earlier entry without a balance moves the start back onto
        // itself, and the first entry with a balance supplies the opening balance. Example: with A
        // (balance 100), then B (none), then C as `from`, B becomes the start and the walk
        // recomputes B and C from 100.
        while (!found && before.Step()) {
            found = !before.Column(2).isNull();
            if (found)
                balance = before.Column(2).toDouble();
            else
                start = BookPlace{before.Column(0).toString(), before.ColumnInt64(1)};
        }
        // Undated entries come before every date and are not in that walk.
        if (!found || from.date.isEmpty())
            start.reset();
    }
    // The start is reset when no balance was found before the place or `from` has no date. The
    // walk then covers the whole book from 0; otherwise it resumes from the found balance.
    const int total = WalkBalances(database, start, start ? balance : 0, progress);
    database.NotifyChanges();
    tx.Commit();
    return total;
}

BookPlace PostEntry(db::Table& book, std::optional<BookPlace> staleFrom)
{
    // Keeps the smallest place seen so far, starting from `staleFrom` when the caller gave one.
    const auto earliest = [&staleFrom](const BookPlace& place) {
        if (!staleFrom || place < *staleFrom)
            staleFrom = place;
    };
    // In edit state, the stored date is read before Post. If an edit moves the entry to a later
    // date, the balances go stale from its old, earlier place.
    if (book.State() == db::DataSetState::Edit) {
        const qint64 num = book.FieldByName("Num").AsLargeInt();
        db::Statement stored(book.GetDatabase().Handle(), "SELECT GDate FROM Account WHERE Num = ?1");
        stored.Bind(1, num);
        if (stored.Step())
            earliest({stored.Column(0).toString(), num});
    }
    book.Post();
    // The place after the post is counted too, so a date moved earlier also starts the
    // recalculation early enough.
    earliest({book.FieldByName("GDate").AsString(), book.FieldByName("Num").AsLargeInt()});
    // The line above always sets staleFrom when it was empty, so the dereference has a value.
    return *staleFrom;
}

void SaveEntry(db::Table& book, std::optional<BookPlace> staleFrom)
{
    // The entry as typed: a rollback drops the table's pending row.
    const bool inserting = book.State() == db::DataSetState::Insert;
    const int numField = book.FieldByName("Num").Index();
    const qint64 num = book.Fields(numField).AsLargeInt();
    QVariantList typed;
    // Every field's typed value is copied now, so it can be put back after a failed post or
    // recalculation.
    for (int i = 0; i < book.FieldCount(); ++i)
        typed << book.Fields(i).Value();
    try {
        db::Database& database = book.GetDatabase();
        // The post and the recalculation run under this one transaction, and a throw from either
        // skips the Commit.
        db::Transaction tx(database);
        RecalcBalancesFrom(database, PostEntry(book, staleFrom));
        tx.Commit();
    } catch (...) {
        // A new entry is reopened as a fresh row. An edited entry is found again by Num and put
        // back in edit. If it can no longer be found, the error is passed on without restoring
        // anything.
        if (inserting)
            book.Append();
        else if (book.Locate("Num", {num}))
            book.Edit();
        else
            throw;
        // Every field except Num gets its typed value back. The original error is then rethrown,
        // so the caller still sees the failure.
        for (int i = 0; i < book.FieldCount(); ++i)
            if (i != numField)
                book.Fields(i).SetValue(typed[i]);
        throw;
    }
}

bool PeriodTextsSet(const QString& from, const QString& to)
{
    // Only the lengths are checked, so any two 10-character texts pass, real dates or not.
    return from.size() == 10 && to.size() == 10;
}

bool ValidPeriod(const QString& from, const QString& to)
{
    const auto isDate = [](const QString& text) {
        return text.size() == 10 && QDate::fromString(text, DateFormat).isValid();
    };
    // For zero-padded yyyy-MM-dd texts, text order is date order, so `from <= to` compares them as
    // dates.
    return isDate(from) && isDate(to) && from <= to;
}

CarryOver DeletePeriod(db::Database& database, const QString& from, const QString& to, const Progress& progress)
{
    // The check comes before the transaction opens, so a refused period changes nothing.
    if (!ValidPeriod(from, to))
        throw std::invalid_argument("the period to delete is not two dates in order");
    db::Transaction tx(database);
    CarryOver carry;
    // The numbers are gathered and the walk finishes before any row is deleted.
    std::vector<qint64> entries;
    {
        db::Statement walk(database.Handle(), QString("SELECT Num, Inpay, Outpay FROM Account "
                                                      "WHERE GDate COLLATE NOCASE BETWEEN ?1 AND ?2")
                                                  + BookOrder);
        walk.Bind(1, from);
        walk.Bind(2, to);
        while (walk.Step()) {
            entries.push_back(walk.ColumnInt64(0));
            // Null amounts add 0. Example: entries with Inpay 100 and 200 and one with Outpay 50
            // give inpay 300 and outpay 50.
            carry.inpay += walk.Column(1).toDouble();
            carry.outpay += walk.Column(2).toDouble();
        }
    }
    db::Statement remove(database.Handle(), "DELETE FROM Account WHERE Num = ?1");
    for (const qint64 num : entries) {
        remove.Reset();
        remove.Bind(1, num);
        remove.Step();
        if (progress)
            progress(++carry.deleted, int(entries.size()));
    }
    db::Statement append(database.Handle(),
                         "INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // The carry-over row is dated `to`, with the period as its description. Janpay is left unset,
    // so RecalcBalancesFrom steps over this row as one without a balance.
    const QVariantList values{to, CarryOverCode, QStringLiteral("자료삭제"), from + "~" + to, carry.inpay, carry.outpay};
    for (int i = 0; i < values.size(); ++i)
        append.Bind(i + 1, values[i]);
    append.Step();
    database.NotifyChanges();
    tx.Commit();
    return carry;
}
