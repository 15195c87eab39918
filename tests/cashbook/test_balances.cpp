#include "CashbookFixture.h"

#include "cashbook/CashBook.h"
#include "platform/db/DbError.h"

#include <random>

namespace {

using Balances = QList<QPair<qint64, double>>;

class BalanceTest : public CashbookFixture {
protected:
    // Each entry's number and stored balance, in the order of the book.
    Balances balances()
    {
        db::Query q(dm->Database);
        q.SetSQL("SELECT Num, Janpay FROM Account ORDER BY GDate, Num");
        q.Open();
        Balances out;
        for (q.First(); !q.Eof(); q.Next())
            out << qMakePair(q.Fields(0).AsLargeInt(), q.Fields(1).AsFloat());
        return out;
    }
};

}

TEST(CashBookRules, CategoryCodes)
{
    struct Case {
        std::optional<QString> last;
        QString next;
    };
    for (const Case& c : {Case{std::nullopt, "0001"}, Case{"0001", "0002"}, Case{"0009", "0010"}, Case{"0998", "0999"},
                          Case{"9998", "9999"}, Case{"9999", ""}, Case{"12a", ""}, Case{"", ""}})
        EXPECT_EQ(NextGaejungCode(c.last), c.next) << c.last.value_or("(none)").toStdString();

    // The code edit's text as the list looks it up.
    const QList<QPair<QString, QString>> typed = {{"1", "0001"},   {"12", "0012"},     {"0003", "0003"},
                                                  {" 7 ", "0007"}, {"12345", "12345"}, {"", ""},
                                                  {"가", ""},      {"1a", ""}};
    for (const auto& [text, code] : typed)
        EXPECT_EQ(SearchCode(text), code) << text.toStdString();
}

TEST(CashBookRules, TheCategoryKindChoosesTheAmountBox)
{
    EXPECT_EQ(AmountBoxFor("수입"), AmountBox::Inpay);
    EXPECT_EQ(AmountBoxFor("지출"), AmountBox::Outpay);
    EXPECT_EQ(AmountBoxFor(""), AmountBox::None);
    EXPECT_EQ(AmountBoxFor("기타"), AmountBox::None);
}

TEST(CashBookRules, Periods)
{
    struct Case {
        QString from, to;
        bool textsSet, valid;
    };
    const Case cases[] = {
        {"2025-01-01", "2025-01-31", true, true},
        {"2025-01-31", "2025-01-31", true, true},
        {"2025-02-01", "2025-01-31", true, false},  // from after to
        {"2025-02-30", "2025-03-01", true, false},  // no such day
        {"2025-1-01", "2025-01-31", false, false},  // nine characters
        {"", "2025-01-31", false, false},
        {"2025-01-01", "", false, false},
        {"abcdefghij", "2025-01-31", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeriodTextsSet(c.from, c.to), c.textsSet) << c.from.toStdString() << "~" << c.to.toStdString();
        EXPECT_EQ(ValidPeriod(c.from, c.to), c.valid) << c.from.toStdString() << "~" << c.to.toStdString();
    }
}

TEST_F(BalanceTest, EachBalanceIsTheSumOfTheEntriesUpToItInDateThenNumberOrder)
{
    const qint64 a = addEntry("2025-03-02", 100000, QVariant());    // no expense: 0
    const qint64 b = addEntry("2025-03-01", QVariant(), 30000);     // no income: 0
    const qint64 c = addEntry("2025-03-02", 0, 25000);              // same day as a, entered after it
    const qint64 d = addEntry("2025-03-01", QVariant(), QVariant()); // no amounts at all
    EXPECT_EQ(RecalcBalances(dm->Database), 4);
    EXPECT_EQ(balances(), (Balances{{b, -30000}, {d, -30000}, {a, 70000}, {c, 45000}}));

    // An entry in the past moves every later balance.
    const qint64 e = addEntry("2025-02-27", 50000, 0);
    RecalcBalances(dm->Database);
    EXPECT_EQ(balances(), (Balances{{e, 50000}, {b, 20000}, {d, 20000}, {a, 120000}, {c, 95000}}));
    EXPECT_TRUE(wrongBalances().isEmpty());
}

TEST_F(BalanceTest, AnEmptyBookWritesNothingAndProgressCountsEveryEntry)
{
    QList<QPair<int, int>> steps;
    EXPECT_EQ(RecalcBalances(dm->Database, [&](int done, int total) { steps << qMakePair(done, total); }), 0);
    EXPECT_TRUE(steps.isEmpty());
    for (int i = 0; i < 3; ++i)
        addEntry("2025-03-0" + QString::number(i + 1), 1000, 0);
    RecalcBalances(dm->Database, [&](int done, int total) { steps << qMakePair(done, total); });
    EXPECT_EQ(steps, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(BalanceTest, AFailureOnOneRowLeavesEveryBalanceAsItWas)
{
    for (int day = 1; day <= 5; ++day)
        addEntry(QString("2025-03-%1").arg(day, 2, 10, QChar('0')), 1000 * day, 0);
    RecalcBalances(dm->Database);
    const Balances before = balances();
    // An entry early in the book changes every balance; the fourth one's write fails.
    addEntry("2025-02-01", 500, 0);
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Account WHEN new.Num = 4 BEGIN SELECT RAISE(ABORT, 'disk'); END");
    EXPECT_THROW(RecalcBalances(dm->Database), db::DbError);
    Balances after = balances();
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after.first().second, 0);  // the new entry's balance was never written
    after.removeFirst();
    EXPECT_EQ(after, before);
    // The table component reads the book as the file holds it.
    ASSERT_TRUE(dm->DbAccount->FindKey({2}));
    EXPECT_EQ(dm->DbAccount->FieldByName("Janpay").AsFloat(), 3000);
}

// A seeded run of entries, edits, deletions and period deletions, each followed by a
// recomputation: every balance is the sum of the entries up to it, and a period deletion leaves
// the balances after the period as they were.
TEST_F(BalanceTest, AfterAnyRunOfChangesEveryBalanceIsTheSumUpToIt)
{
    std::mt19937 random(20250314);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto day = [&] { return QDate(2024, 1, 1).addDays(pick(400)).toString("yyyy-MM-dd"); };
    const auto amount = [&]() -> QVariant { return pick(5) == 0 ? QVariant() : QVariant(double(pick(50) * 1000)); };
    for (int step = 0; step < 200; ++step) {
        const QList<Entry> entries = book();
        const int op = entries.size() < 5 ? 0 : pick(20);
        if (op < 12) {
            addEntry(day(), amount(), amount());
        } else if (op < 16) {
            db::Table& t = *dm->DbAccount;
            ASSERT_TRUE(t.FindKey({entries[pick(int(entries.size()))].num}));
            t.Edit();
            if (pick(2))
                t.FieldByName("Inpay").SetValue(amount());
            else
                t.FieldByName("GDate").SetAsString(day());
            t.Post();
        } else if (op < 19) {
            ASSERT_TRUE(dm->DbAccount->FindKey({entries[pick(int(entries.size()))].num}));
            dm->DbAccount->Delete();
        } else {
            QString from = day(), to = day();
            if (from > to)
                std::swap(from, to);
            RecalcBalances(dm->Database);
            QHash<qint64, double> after;
            for (const Entry& e : book())
                if (e.date > to)
                    after[e.num] = e.balance.toDouble();
            DeletePeriod(dm->Database, from, to);
            RecalcBalances(dm->Database);
            for (const Entry& e : book()) {
                if (after.contains(e.num))
                    ASSERT_EQ(e.balance.toDouble(), after[e.num]) << "entry " << e.num << " after " << to.toStdString();
            }
            continue;
        }
        RecalcBalances(dm->Database);
        ASSERT_EQ(wrongBalances(), QList<qint64>()) << "step " << step;
    }
}

// Saves at the start, in the middle and at the end of a book whose balances stand right, new
// entries, edits that move an entry and deletions: each save walks only from its place on, and every
// balance stays the sum of the entries up to it.
TEST_F(BalanceTest, ASaveRecomputesFromItsPlaceOnward)
{
    for (int day = 1; day <= 9; ++day)
        addEntry(QString("2025-03-%1").arg(day, 2, 10, QChar('0')), 1000 * day, day % 3 == 0 ? 500 : 0);
    RecalcBalances(dm->Database);
    db::Table& t = *dm->DbAccount;
    const auto save = [&](const QString& date, double in) {
        t.FieldByName("GDate").SetAsString(date);
        t.FieldByName("Inpay").SetAsFloat(in);
        SaveEntry(t);
    };
    const auto edit = [&](qint64 num) {
        ASSERT_TRUE(t.Locate("Num", {num}));
        t.Edit();
    };

    t.Append();
    save("2025-03-10", 700);  // after the last entry
    t.Append();
    save("2025-02-28", 300);  // before the first
    t.Append();
    save("2025-03-05", 900);  // beside an entry of the same day
    EXPECT_EQ(wrongBalances(), QList<qint64>());
    edit(2);
    save("2025-03-08", 2000);  // moved later: the balances between its two places change
    edit(8);
    save("2025-02-01", 8000);  // moved to the start
    edit(5);
    save("2025-03-05", 0);     // only its amount
    EXPECT_EQ(wrongBalances(), QList<qint64>());

    for (const qint64 num : {10, 3, 8}) {  // the last, one in the middle, the first
        ASSERT_TRUE(t.Locate("Num", {num}));
        const BookPlace place{t.FieldByName("GDate").AsString(), num};
        db::Transaction tx(dm->Database);
        t.Delete();
        RecalcBalancesFrom(dm->Database, place);
        tx.Commit();
        EXPECT_EQ(wrongBalances(), QList<qint64>()) << "after deleting " << num;
    }
    // The entries walked: from the place on, none before it.
    EXPECT_EQ(RecalcBalancesFrom(dm->Database, {"2025-03-09", 9}), 1);
    EXPECT_EQ(RecalcBalancesFrom(dm->Database, {"2025-03-09", 10}), 0);
    EXPECT_EQ(RecalcBalancesFrom(dm->Database, {"2025-03-05", 0}), 6);
}

// Entries without a balance before the place (kept by "계속F8", a carry-over entry, an undated
// entry) are taken into the walk, and the entries a dialog posted before its save are put right too.
TEST_F(BalanceTest, ASaveAlsoPutsRightTheEntriesBeforeItThatHaveNoBalance)
{
    addEntry("2025-03-01", 1000, 0);
    addEntry("2025-03-02", 2000, 0);
    addEntry("2025-03-04", 4000, 0);
    RecalcBalances(dm->Database);
    DeletePeriod(dm->Database, "2025-03-02", "2025-03-03");  // 4: a carry-over entry without a balance
    addEntry("2025-03-03", 3000, 0);                           // 5: no balance either
    EXPECT_EQ(RecalcBalancesFrom(dm->Database, {"2025-03-04", 3}), 3);
    EXPECT_EQ(wrongBalances(), QList<qint64>());

    // Posted without a recomputation, then saved later in the book: the walk starts at the first.
    db::Table& t = *dm->DbAccount;
    t.Append();
    t.FieldByName("GDate").SetAsString("2025-02-01");
    t.FieldByName("Inpay").SetAsFloat(500);
    const BookPlace stale = PostEntry(t);
    ASSERT_TRUE(t.Locate("Num", {1}));
    t.Edit();
    t.FieldByName("Outpay").SetAsFloat(100);
    EXPECT_EQ(PostEntry(t, stale).num, stale.num);  // the earlier place stays
    t.Append();
    t.FieldByName("GDate").SetAsString("2025-03-05");
    SaveEntry(t, stale);
    EXPECT_EQ(wrongBalances(), QList<qint64>());

    // An undated entry comes first in the book: a save before every dated entry starts from it.
    dm->Database.Exec("UPDATE Account SET GDate = NULL WHERE Num = 1");
    RecalcBalances(dm->Database);
    t.Append();
    t.FieldByName("GDate").SetAsString("2025-01-01");
    t.FieldByName("Inpay").SetAsFloat(50);
    SaveEntry(t);
    EXPECT_EQ(wrongBalances(), QList<qint64>());
}

// A failure after the post, in the recomputation: the entry is not in the book, no balance moved,
// and the table holds the entry again as typed, so that the save can be tried again.
TEST_F(BalanceTest, AFailureBetweenThePostAndTheBalancesLeavesBothAsBefore)
{
    for (int day = 1; day <= 4; ++day)
        addEntry(QString("2025-03-%1").arg(day, 2, 10, QChar('0')), 1000 * day, 0, "0001", "매출", "기존");
    RecalcBalances(dm->Database);
    const QList<Entry> before = book();
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE OF Janpay ON Account WHEN new.Num = 3 "
                      "BEGIN SELECT RAISE(ABORT, 'disk'); END");
    db::Table& t = *dm->DbAccount;
    const auto same = [](const QList<Entry>& a, const QList<Entry>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].num != b[i].num || a[i].date != b[i].date || a[i].text != b[i].text || a[i].in != b[i].in
                || a[i].balance != b[i].balance)
                return false;
        return true;
    };

    // A new entry at the start, and an edit moving the last entry there.
    t.Append();
    t.FieldByName("GDate").SetAsString("2025-02-01");
    t.FieldByName("InOutText").SetAsString("새 내역");
    t.FieldByName("Inpay").SetAsFloat(500);
    EXPECT_THROW(SaveEntry(t), db::DbError);
    EXPECT_TRUE(same(book(), before));
    EXPECT_EQ(t.State(), db::DataSetState::Insert);
    EXPECT_EQ(t.FieldByName("GDate").AsString() + t.FieldByName("InOutText").AsString(), "2025-02-01새 내역");
    EXPECT_EQ(t.FieldByName("Inpay").AsFloat(), 500);
    t.Cancel();

    ASSERT_TRUE(t.Locate("Num", {4}));
    t.Edit();
    t.FieldByName("GDate").SetAsString("2025-02-01");
    EXPECT_THROW(SaveEntry(t), db::DbError);
    EXPECT_TRUE(same(book(), before));
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_EQ(t.FieldByName("Num").AsLargeInt(), 4);
    EXPECT_EQ(t.FieldByName("GDate").AsString(), "2025-02-01");

    dm->Database.Exec("DROP TRIGGER fail");
    SaveEntry(t);
    EXPECT_EQ(book()[3].date, "2025-02-01");
    EXPECT_EQ(wrongBalances(), QList<qint64>());
}
