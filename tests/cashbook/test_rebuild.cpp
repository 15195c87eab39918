/*
 * Exercises deleting a period from the cash book. Every entry dated inside the chosen period gives
 * way to one carry-over entry on the period's last date, holding the period's summed income and
 * spending. Each test starts from six entries around January 2025 with balances recomputed, and a
 * cash-book screen whose own period runs to the end of February. deletePeriod opens the rebuild
 * dialog from that screen and fills it from inside the modal callback. book() reads the stored
 * entries back, and listed() counts the rows on the screen's grid, which shows whether the screen
 * reloaded after the dialog closed.
 */
#include "CashbookFixture.h"

#include "cashbook/CashBook.h"
#include "cashbook/uAccount.h"
#include "cashbook/uRebuild.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

// The confirmation asked before anything is deleted; tests compare the shown dialog texts against
// it.
const QString Question = "선택한 기간의 자료를 삭제합니다.?\r\r삭제 할까요?.";

class RebuildTest : public CashbookFixture {
protected:
    void SetUp() override
    {
        CashbookFixture::SetUp();
        // Entries get numbers 1 to 6 in this order; entry 6 is dated inside the period but
        // numbered last, so date order and number order differ.
        addEntry("2024-12-31", 100000, 0);                      // 1: before the period
        addEntry("2025-01-01", 50000, 10000);                   // 2: on the from-date
        addEntry("2025-01-15", QVariant(), 20000, "0003", "재료비"); // 3
        addEntry("2025-01-31", 30000, QVariant());              // 4: on the to-date
        addEntry("2025-02-01", 0, 5000, "0003", "재료비");       // 5: after the period
        addEntry("2025-01-20", 7000, 0);                        // 6: entered late, inside
        // Balances are computed once here; a carry-over entry written later by a deletion has none
        // until this runs again.
        RecalcBalances(dm->Database);
        screen = std::make_unique<TFrmAccount>();
        // The screen's period, 2025-01-01 to 2025-02-28, covers entries 2 to 6, so a reload lists
        // five rows before any deletion.
        screen->Date1->setText("2025-01-01");
        screen->Date2->setText("2025-02-28");
    }
    void TearDown() override
    {
        screen.reset();
        CashbookFixture::TearDown();
    }

    // Deletes the period through the cash book's dialog, answering the question.
    void deletePeriod(const QString& from, const QString& to, Dialogs::Answer answer = Dialogs::Answer::Yes)
    {
        // Registered before the click below because the dialog runs modally; the callback is what
        // fills and submits it.
        OnModal<TFrmRebuild>([&](TFrmRebuild* form) {
            // The dialog opens with both dates blank; it does not take over the screen's period.
            EXPECT_EQ(form->Date1->TextWithoutBlanks() + form->Date2->TextWithoutBlanks(), "");
            form->Date1->setText(from);
            form->Date2->setText(to);
            // The answer is queued before the click so the confirmation receives it.
            dialogs.answer(answer);
            form->btnDelete->click();
            // Read while the dialog is still open; a value of 100 means the progress bar ran to
            // its end.
            gauge = form->Gauge1->value();
        });
        screen->btnRebuild->click();
    }

    QString describe(const Entry& e)
    {
        // Null amounts become empty text, so a null income and a zero income describe differently.
        return QString("%1 %2 %3 %4 %5/%6").arg(e.date, e.code, e.name, e.text, e.in.toString(), e.out.toString());
    }
    int listed() { return screen->DBGrid1->model()->rowCount(); }

    std::unique_ptr<TFrmAccount> screen;
    int gauge = -1;
};

}

TEST_F(RebuildTest, ThePeriodGivesWayToOneCarryOverEntryOnItsLastDate)
{
    // Loads the screen's period so that listed() starts at five.
    screen->btnTerm->click();
    ASSERT_EQ(listed(), 5);
    deletePeriod("2025-01-01", "2025-01-31");
    EXPECT_EQ(dialogs.texts(), QStringList{Question});
    const QList<Entry> entries = book();
    // Entries 2, 3, 4 and 6 are gone, 1 and 5 remain, and the carry-over takes the next number, 7.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].num, 1);
    EXPECT_EQ(entries[1].num, 5);
    EXPECT_EQ(entries[2].num, 7);
    // Income 50000 + 30000 + 7000 = 87000, with entry 3's null income adding nothing; spending
    // 10000 + 20000 = 30000. The text records the deleted period.
    EXPECT_EQ(describe(entries[2]), "2025-01-31 0000 자료삭제 2025-01-01~2025-01-31 87000/30000");
    EXPECT_TRUE(entries[2].balance.isNull());
    EXPECT_EQ(gauge, 100);
    // The cash book was reloaded: the carry-over entry and the entry after the period.
    EXPECT_EQ(listed(), 2);

    // Once recomputed, the balance after the period is what it was.
    const double after = entries[1].balance.toDouble();
    // After recomputing, entry 7 holds 100000 + 87000 - 30000 = 157000, and entry 5 still ends at
    // 157000 - 5000 = 152000, as it did before the deletion.
    RecalcBalances(dm->Database);
    EXPECT_EQ(book()[1].balance.toDouble(), after);
    EXPECT_EQ(book()[2].balance.toDouble(), 157000);

    // The same period again: its carry-over entry is summed and replaced by one with the same sums.
    dialogs.clear();
    // Only carry-over entry 7 lies in the period now; it is deleted and a new entry 8 carries the
    // same 87000/30000.
    deletePeriod("2025-01-01", "2025-01-31");
    ASSERT_EQ(book().size(), 3);
    EXPECT_EQ(book()[2].num, 8);
    EXPECT_EQ(describe(book()[2]), "2025-01-31 0000 자료삭제 2025-01-01~2025-01-31 87000/30000");
}

TEST_F(RebuildTest, APeriodWithoutEntriesStillLeavesAZeroCarryOverEntry)
{
    // No entry falls in May 2023, so the six entries stay and a seventh carry-over with zero sums
    // is added.
    deletePeriod("2023-05-01", "2023-05-31");
    ASSERT_EQ(book().size(), 7);
    EXPECT_EQ(describe(book().last()), "2023-05-31 0000 자료삭제 2023-05-01~2023-05-31 0/0");
}

TEST_F(RebuildTest, NoAnswerOrNoRealPeriodDeletesNothing)
{
    const auto unchanged = [this] {
        EXPECT_EQ(book().size(), 6);
        EXPECT_TRUE(wrongBalances().isEmpty());
    };
    // Answering No leaves the book and its balances untouched, yet the screen still reloads its
    // period when the dialog closes.
    deletePeriod("2025-01-01", "2025-01-31", Dialogs::Answer::No);
    unchanged();
    EXPECT_EQ(listed(), 5);  // closed and reloaded

    // Each pair is refused before any question: a blank date on either side, both blank, a
    // from-date after the to-date, and a date that does not exist.
    const QList<QPair<QString, QString>> refused = {
        {"", "2025-01-31"}, {"2025-01-01", ""}, {"", ""}, {"2025-01-31", "2025-01-01"}, {"2025-02-30", "2025-03-01"}};
    for (const auto& [from, to] : refused) {
        dialogs.clear();
        // Built directly, without going through the screen's button, and given the screen.
        TFrmRebuild form(screen.get());
        form.Date1->setText(from);
        form.Date2->setText(to);
        form.btnDelete->click();
        // Only the period message appears, never the confirmation, and the book stays as it was.
        EXPECT_EQ(dialogs.texts(), QStringList{"기간을 설정하세요..."}) << from.toStdString() << "~" << to.toStdString();
        unchanged();
    }
}

TEST_F(RebuildTest, AFailureHalfWayLeavesTheBookAsItWas)
{
    const QList<Entry> before = book();
    // Each trigger aborts one statement. The first stops the deletion part way through; the second
    // stops it when the carry-over is written, after all deletions.
    for (const char* trigger : {"BEFORE DELETE ON Account WHEN old.Num = 6",  // the third entry of the period
                                "BEFORE INSERT ON Account"}) {                // the carry-over entry
        SCOPED_TRACE(trigger);
        // RAISE(ABORT, ...) makes the triggering statement fail, which the deletion must report as
        // an error.
        dm->Database.Exec(QString("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk'); END").arg(trigger));
        dialogs.clear();
        deletePeriod("2025-01-01", "2025-01-31");
        ASSERT_EQ(dialogs.shown().size(), 2);  // the question and the failure
        EXPECT_EQ(dialogs.shown()[1].kind, Dialogs::Kind::Error);
        const QList<Entry> after = book();
        // Rows and balances must both match the earlier state, so deletions done before the
        // failure have to be undone with it.
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(describe(after[i]) + after[i].balance.toString(), describe(before[i]) + before[i].balance.toString());
        EXPECT_EQ(listed(), 5);
        // Dropped before the next round so only one trigger is active at a time.
        dm->Database.Exec("DROP TRIGGER fail");
    }
}

TEST_F(RebuildTest, CancelClosesWithoutReloading)
{
    screen->btnTerm->click();
    // Added after the screen loaded; a reload would list it as a sixth row.
    addEntry("2025-02-02", 1000, 0);
    TFrmRebuild form(screen.get());
    form.btnCancel->click();
    // Cancel rejects the dialog without asking anything, and the screen keeps its five rows.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(listed(), 5);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}
