/*
 * Drives the cashbook screen TFrmAccount and its entry dialog TFrmAccountInPut over the
 * CashbookFixture data folder. Before each test, AccountTest adds three categories, one for each
 * kind (0001 수입, 0003 지출, 0005 기타), and builds the screen. The screen is destroyed before the
 * fixture tears down. Entries are added either straight through the data module with addEntry, or
 * typed into the dialog that btnInput opens and OnModal scripts. Each outcome is checked against
 * the file through book() and wrongBalances(), and against the list's columns and totals. Tests
 * that need a real display rerun themselves under Xvfb.
 */
#include "CashbookFixture.h"

#include "cashbook/uAccount.h"
#include "cashbook/uAccountInput.h"
#include "common/ALProgressBar.h"
#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTest>

#include <functional>
#include <utility>

namespace {

class AccountTest : public CashbookFixture {
protected:
    void SetUp() override
    {
        CashbookFixture::SetUp();
        addCategory("0001", "매출", "수입");
        addCategory("0003", "재료비", "지출");
        addCategory("0005", "기타", "기타");
        screen = std::make_unique<TFrmAccount>();
    }
    void TearDown() override
    {
        // The screen goes first, while the fixture's data module is still open.
        screen.reset();
        CashbookFixture::TearDown();
    }

    void showMarch()
    {
        // Setting the to-date is what reloads the list, so the from-date is set first.
        screen->Date1->setText("2025-03-01");
        screen->Date2->setText("2025-03-31");
    }
    int listed() { return screen->DBGrid1->model()->rowCount(); }
    QString totals()
    {
        // Income total, expense total and their difference, as the screen shows them with
        // separators.
        return screen->edtInTotal->text() + " / " + screen->edtOutTotal->text() + " / " + screen->edtDiff->text();
    }
    // The list's column of a field, as shown.
    QStringList column(int c)
    {
        QStringList out;
        QAbstractItemModel* m = screen->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    void selectListed(int row) { screen->DBGrid1->setCurrentIndex(screen->DBGrid1->model()->index(row, 0)); }

    std::unique_ptr<TFrmAccount> screen;
};

// Calls back at a widget's first paint.
class FirstPaint : public QObject {
public:
    // The filter is installed on the widget given, usually a viewport, and calls painted once at
    // its first paint.
    FirstPaint(QWidget* widget, std::function<void()> painted) : painted_(std::move(painted))
    {
        widget->installEventFilter(this);
    }
    bool Painted() const { return !painted_; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // std::exchange clears painted_ before the call, so a paint raised inside the callback
        // does not call it again and Painted() turns true. Returning false lets the paint go on.
        if (event->type() == QEvent::Paint && painted_)
            std::exchange(painted_, nullptr)();
        return false;
    }

private:
    std::function<void()> painted_;
};

// Types an entry into the dialog: the category by its code, a description and an amount.
void TypeEntry(TFrmAccountInPut* d, const QString& code, const QString& text, DbEdit* box, const QString& amount)
{
    d->edtCode->selectAll();
    QTest::keyClicks(d->edtCode, code);
    QTest::keyClick(d->edtCode, Qt::Key_Down);
    TypeInto(d->InOutText, text);
    box->selectAll();
    QTest::keyClicks(box, amount);
}

}

TEST_F(AccountTest, TheListOpensEmptyAndTheToDateLoadsThePeriodWithItsTotals)
{
    // Only the two March entries fall in the period later shown. The February entry adds 70000 to
    // the whole book's balance but not to the period's totals.
    addEntry("2025-02-28", 70000, QVariant());
    addEntry("2025-03-02", QVariant(), 30000, "0003", "재료비");
    addEntry("2025-03-01", 50000, 0);
    addEntry("2025-04-01", 10000, 0);
    screen->show();
    EXPECT_EQ(screen->Date1->TextWithoutBlanks(), "");
    EXPECT_EQ(screen->Date2->TextWithoutBlanks(), "");
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(totals(), "0 / 0 / 0");

    screen->Date1->setText("2025-03-01");
    EXPECT_EQ(listed(), 0);  // the from-date alone does not reload
    // A to-date that is not a whole date does not reload.
    screen->Date2->setText("2025-03-3");
    EXPECT_EQ(listed(), 0);  // nor half a date
    screen->Date2->setText("2025-03-31");
    // The list is in date order, not entry order: the 1 March entry was added after the 2 March
    // one.
    EXPECT_EQ(column(1), (QStringList{"2025-03-01", "2025-03-02"}));
    // Income 50000 and expense 30000 give a difference of 20000.
    EXPECT_EQ(totals(), "50,000 / 30,000 / 20,000");

    QStringList titles;
    for (int c = 0; c < screen->DBGrid1->model()->columnCount(); ++c)
        titles << screen->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Num", "월일", "계정코드", "계정명", "입금", "출금", "잔금", "내  역"}));
    EXPECT_EQ(screen->DBGrid1->columnWidth(2), 60);

    // The to-date on its own reloads, leaving only 1 March. The from-date set after it needs
    // btnTerm before the list shows the empty range 2 to 1 March.
    screen->Date2->setText("2025-03-01");
    EXPECT_EQ(totals(), "50,000 / 0 / 50,000");
    screen->Date1->setText("2025-03-02");
    screen->btnTerm->click();
    EXPECT_EQ(totals(), "0 / 0 / 0");
}

// What was written while another window was active shows once the screen is active again.
TEST_F(AccountTest, TheListIsReadAgainWhenTheScreenIsActiveAgain)
{
    addEntry("2025-03-01", 10000, 0);
    showMarch();
    screen->show();
    // The list is read again only on activation, so a write made while another window is active
    // stays unseen until then.
    QApplication::setActiveWindow(screen.get());
    EXPECT_EQ(listed(), 1);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    addEntry("2025-03-02", 5000, 0);
    EXPECT_EQ(listed(), 1);
    QApplication::setActiveWindow(screen.get());
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(totals(), "15,000 / 0 / 15,000");
}

TEST_F(AccountTest, F8PostsAndStartsTheNextEntryAndF9RecomputesClosesAndReloads)
{
    showMarch();
    addEntry("2025-02-10", 100000, 0);
    // The dialog opens with the clock's day and amounts of 0.
    OnModal<TFrmAccountInPut>([](TFrmAccountInPut* d) {
        EXPECT_EQ(d->DateEdit1->TextWithoutBlanks(), "2025-03-14");
        EXPECT_EQ(d->Inpay->text(), "0");
        TypeEntry(d, "1", "커트", d->Inpay, "50000");
        QTest::keyClick(d->Inpay, Qt::Key_F8);
        // The next entry starts empty on the same date.
        EXPECT_EQ(d->InOutText->text(), "");
        EXPECT_EQ(d->Inpay->text(), "0");
        EXPECT_EQ(d->Outpay->text(), "0");
        d->DateEdit1->setText("2025-03-02");
        TypeEntry(d, "3", "샴푸", d->Outpay, "20,000");
        // F9 posts the second entry, puts the balances right, closes the dialog and reloads the
        // list.
        QTest::keyClick(d->Outpay, Qt::Key_F9);
    });
    screen->btnInput->click();
    const QList<Entry> entries = book();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].date + entries[1].code + entries[1].name + entries[1].text, "2025-03-140001매출커트");
    EXPECT_EQ(entries[1].in.toDouble(), 50000);
    EXPECT_EQ(entries[2].date + entries[2].code + entries[2].name + entries[2].text, "2025-03-020003재료비샴푸");
    EXPECT_EQ(entries[2].out.toDouble(), 20000);
    EXPECT_TRUE(wrongBalances().isEmpty());
    // The list holds both, by date, with the balances of the whole book.
    EXPECT_EQ(column(1), (QStringList{"2025-03-02", "2025-03-14"}));
    // Balances run over the whole book in date order: 100000 - 20000 = 80000, then 80000 + 50000 =
    // 130000.
    EXPECT_EQ(column(6), (QStringList{"80,000", "130,000"}));
    EXPECT_EQ(totals(), "50,000 / 20,000 / 30,000");
}

TEST_F(AccountTest, EntriesKeptBeforeACancelWaitForTheNextRecomputation)
{
    showMarch();
    OnModal<TFrmAccountInPut>([](TFrmAccountInPut* d) {
        TypeEntry(d, "1", "커트", d->Inpay, "50000");
        QTest::keyClick(d->Inpay, Qt::Key_F8);
        TypeEntry(d, "1", "염색", d->Inpay, "80000");
        // The entry posted with F8 stays in the book. The one typed after it is dropped by the
        // cancel.
        d->btnCancel->click();
    });
    screen->btnInput->click();
    ASSERT_EQ(book().size(), 1);
    EXPECT_EQ(book()[0].text, "커트");
    // Posting with F8 leaves the entry without a right balance until btnRecalu runs.
    EXPECT_EQ(wrongBalances().size(), 1);
    screen->btnRecalu->click();
    EXPECT_TRUE(wrongBalances().isEmpty());
    EXPECT_TRUE(screen->pnlProgress->isHidden());
    // After recomputing, the progress panel is hidden again, and the bar is left at 100%.
    EXPECT_EQ(screen->ALProgressBar1->PosText(), "100%");
    EXPECT_EQ(column(6), QStringList{"50,000"});
}

TEST_F(AccountTest, AnAmountOrDateThatIsNoneKeepsTheEntryInTheDialogUnposted)
{
    showMarch();
    bool stillOpen = false;
    OnModal<TFrmAccountInPut>([&](TFrmAccountInPut* d) {
        // An amount that is not a number is refused on save, with a message naming the typed text.
        TypeEntry(d, "1", "커트", d->Inpay, "12a");
        d->btnSave->click();
        EXPECT_EQ(d->Inpay->text(), "0");  // the box shows the field again
        d->Inpay->selectAll();
        QTest::keyClicks(d->Inpay, "50000");
        // 30 February is no date, so F8 posts nothing and the dialog stays open.
        d->DateEdit1->setText("2025-02-30");
        QTest::keyClick(d->Inpay, Qt::Key_F8);
        EXPECT_TRUE(book().isEmpty());
        stillOpen = d->isVisible();
        d->DateEdit1->setText("2025-03-02");
        d->btnSave->click();
    });
    screen->btnInput->click();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[0].contains("12a")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(dialogs.texts()[1], "날짜를 바르게 입력하세요.");
    ASSERT_EQ(book().size(), 1);
    // Only the entry saved with a valid date is in the book, once.
    EXPECT_EQ(book()[0].date + book()[0].text + book()[0].in.toString(), "2025-03-02커트50000");
    EXPECT_TRUE(wrongBalances().isEmpty());
}

TEST_F(AccountTest, AnEntryWithoutACategoryOrAnAmountIsRefusedWithItsReason)
{
    showMarch();
    QStringList refused;
    OnModal<TFrmAccountInPut>([&](TFrmAccountInPut* d) {
        struct Case {
            const char* code;  // typed and taken with Down; empty: none taken
            const char* in;
            const char* out;
            const char* message;
        };
        // The first case takes no category and the second takes a category with both amounts 0.
        // Each gets its own message, and the book stays empty.
        for (const Case& c : {Case{"", "50000", "0", "계정을 선택하세요."},
                              Case{"3", "0", "0", "수입금액이나 지출금액을 입력하세요."}}) {
            if (*c.code) {
                d->edtCode->selectAll();
                QTest::keyClicks(d->edtCode, c.code);
                QTest::keyClick(d->edtCode, Qt::Key_Down);
            }
            for (auto [box, amount] : {std::pair{d->Inpay, c.in}, std::pair{d->Outpay, c.out}}) {
                box->selectAll();
                QTest::keyClicks(box, amount);
            }
            dialogs.clear();
            QTest::keyClick(d->Inpay, Qt::Key_F8);
            refused << dialogs.last();
            EXPECT_EQ(dialogs.last(), c.message) << c.code << c.in << c.out;
            EXPECT_TRUE(book().isEmpty());
        }
        // An expense is taken as it is, on the last category taken.
        d->Outpay->selectAll();
        QTest::keyClicks(d->Outpay, "20000");
        d->btnSave->click();
    });
    screen->btnInput->click();
    EXPECT_EQ(refused.size(), 2);
    ASSERT_EQ(book().size(), 1);
    EXPECT_EQ(book()[0].code + book()[0].name + book()[0].out.toString(), "0003재료비20000");
}

TEST_F(AccountTest, AShopWithoutCategoriesIsToldToAddOneFirst)
{
    // The table is invalidated so the data module does not keep serving the categories just
    // deleted.
    dm->Database.Exec("DELETE FROM Gaejung");
    dm->DbGaejung->Invalidate();
    showMarch();
    bool stillOpen = false;
    OnModal<TFrmAccountInPut>([&](TFrmAccountInPut* d) {
        d->Inpay->selectAll();
        QTest::keyClicks(d->Inpay, "50000");
        d->btnSave->click();
        stillOpen = d->isVisible();
        d->btnCancel->click();
    });
    screen->btnInput->click();
    EXPECT_TRUE(stillOpen);
    // With no categories, saving shows only this message and keeps the dialog open.
    EXPECT_EQ(dialogs.texts(), QStringList{"등록된 계정이 없습니다.\r\r먼저 \"계정\"에서 계정을 등록하세요."});
    EXPECT_TRUE(book().isEmpty());
}

TEST_F(AccountTest, AnEntryMovedIntoThePastMovesEveryLaterBalance)
{
    addEntry("2025-03-01", 10000, 0);
    addEntry("2025-03-05", 20000, 0);
    const qint64 late = addEntry("2025-03-20", 0, 5000, "0003", "재료비");
    showMarch();
    // Balances of 10000, 30000 and 25000 before the move.
    screen->btnRecalu->click();
    EXPECT_EQ(column(6), (QStringList{"10,000", "30,000", "25,000"}));
    selectListed(2);
    OnModal<TFrmAccountInPut>([](TFrmAccountInPut* d) {
        EXPECT_EQ(d->edtCode->text(), "0003");
        EXPECT_EQ(Dm->DbGaejung->FieldByName("GaejungName").AsString(), "재료비");
        EXPECT_EQ(d->Outpay->text(), "5,000");
        d->DateEdit1->setText("2025-02-27");
        QTest::keyClick(d->DateEdit1, Qt::Key_F9);
    });
    // Return on the selected row opens the edit dialog on that entry.
    QTest::keyClick(screen->DBGrid1, Qt::Key_Return);
    // The entry keeps its number when its date moves.
    EXPECT_EQ(book()[2].num, late);
    EXPECT_EQ(book()[2].date, "2025-02-27");
    // The moved entry leaves March, and the remaining two balances start from its -5000: 5000,
    // then 25000.
    EXPECT_EQ(column(6), (QStringList{"5,000", "25,000"}));
    EXPECT_TRUE(wrongBalances().isEmpty());
}

TEST_F(AccountTest, DeletingAsksAndRecomputesAndAnUnlistedEntryIsNotFound)
{
    screen->show();
    dialogs.answer(Dialogs::Answer::Yes);
    // On an empty book, the question is asked and nothing else happens.
    screen->btnDelete->click();  // an empty book: nothing but the question
    EXPECT_EQ(dialogs.texts(), QStringList{"내역를 삭제하시겠습니까?"});

    addEntry("2025-03-01", 10000, 0);
    addEntry("2025-03-02", 20000, 0);
    addEntry("2025-03-03", 30000, 0);
    screen->btnRecalu->click();
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    // The dates are still empty, so no row is selected and the answer Yes ends in the not-found
    // message with all three entries kept.
    screen->btnDelete->click();  // the period shown is empty
    EXPECT_EQ(dialogs.texts(), (QStringList{"내역를 삭제하시겠습니까?", "찾을 수 없습니다."}));
    EXPECT_EQ(book().size(), 3);

    showMarch();
    selectListed(1);
    // The queued answer No leaves the entry in place.
    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClick(screen->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(book().size(), 3);
    selectListed(1);
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(screen->DBGrid1, Qt::Key_Delete);
    // The 2 March entry goes, and the balance after it drops by 20000, from 60000 to 40000.
    EXPECT_EQ(column(1), (QStringList{"2025-03-01", "2025-03-03"}));
    EXPECT_EQ(column(6), (QStringList{"10,000", "40,000"}));
    EXPECT_TRUE(wrongBalances().isEmpty());

    // The last entry of the book goes too.
    addEntry("2025-03-04", 0, 0);
    // The entry just added is expected to have number 4. Every other entry is deleted straight in
    // the file, and btnTerm then reloads the list with it alone.
    dm->Database.Exec("DELETE FROM Account WHERE Num <> 4");
    screen->btnTerm->click();
    dialogs.answer(Dialogs::Answer::Yes);
    screen->btnDelete->click();
    EXPECT_TRUE(book().isEmpty());
    EXPECT_EQ(listed(), 0);
}

TEST_F(AccountTest, AnEntryGoesOnlyWithTheBalancesAfterItPutRight)
{
    addEntry("2025-03-01", 10000, 0);
    addEntry("2025-03-02", 20000, 0);
    addEntry("2025-03-03", 30000, 0);
    showMarch();
    screen->btnRecalu->click();
    const QList<Entry> before = book();
    // The trigger makes every update of entry 3 fail, so deleting entry 1 cannot move entry 3's
    // balance.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Account WHEN new.Num = 3 BEGIN SELECT RAISE(ABORT, 'disk'); END");
    selectListed(0);
    dialogs.answer(Dialogs::Answer::Yes);
    screen->btnDelete->click();
    EXPECT_EQ(dialogs.shown().size(), 2);  // the question and the failure
    EXPECT_EQ(book().size(), 3);
    // Deletion and the balance updates go together, so the failed delete leaves all three entries
    // and their balances as they were.
    EXPECT_EQ(column(6), (QStringList{"10,000", "30,000", "60,000"}));
    EXPECT_TRUE(wrongBalances().isEmpty());
}

TEST_F(AccountTest, ASaveThatFailsToPutTheBalancesRightKeepsTheEntryInTheDialog)
{
    addEntry("2025-03-01", 10000, 0);
    addEntry("2025-03-05", 20000, 0);
    showMarch();
    screen->btnRecalu->click();
    const QList<Entry> before = book();
    // Only the balance update of entry 2 fails, so a new entry dated before it cannot be saved
    // with F9.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE OF Janpay ON Account WHEN new.Num = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'disk'); END");
    bool stillOpen = false;
    OnModal<TFrmAccountInPut>([&](TFrmAccountInPut* d) {
        d->DateEdit1->setText("2025-03-02");
        TypeEntry(d, "1", "커트", d->Inpay, "5000");
        QTest::keyClick(d->Inpay, Qt::Key_F9);
        // A failed save keeps the dialog open with the typed description and amount, and the book
        // unchanged.
        stillOpen = d->isVisible();
        EXPECT_EQ(d->InOutText->text() + " " + d->Inpay->text(), "커트 5,000");
        EXPECT_EQ(book().size(), before.size());
        Dm->Database.Exec("DROP TRIGGER fail");
        // With the trigger gone, the same F9 saves the entry, closes the dialog and leaves only
        // the one failure message.
        QTest::keyClick(d->Inpay, Qt::Key_F9);
    });
    screen->btnInput->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs.shown().size(), 1);  // the failure
    EXPECT_EQ(column(3), (QStringList{"매출", "매출", "매출"}));
    // The new 5000 entry of 2 March sits between the other two: 10000, 15000, 35000.
    EXPECT_EQ(column(6), (QStringList{"10,000", "15,000", "35,000"}));
    EXPECT_TRUE(wrongBalances().isEmpty());
}

// Where each key of the entry dialog takes the focus; the category kinds lead from the
// description to their amount box.
TEST_F(AccountTest, TheEntryDialogsKeysUnderX)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    // The dialog is shown on a record already in Append, as the screen's input would leave it.
    dm->DbAccount->Append();
    TFrmAccountInPut d(screen.get());
    d.DateEdit1->SetDate(QDate(2025, 3, 14));
    d.ShowEntry();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const auto focus = [] { return QApplication::focusWidget(); };
    EXPECT_EQ(focus(), d.edtCode);

    // The list goes to the nearest code at or after the one typed; the last when none follows.
    const QList<QPair<QString, QString>> lookups = {{"2", "0003"}, {"1", "0001"}, {"7", "0005"}, {"가", "0001"}, {"5", "0005"}};
    for (const auto& [typed, found] : lookups) {
        d.edtCode->setText(typed);
        EXPECT_EQ(Dm->DbGaejung->FieldByName("GaejungCode").AsString(), found) << typed.toStdString();
    }
    struct Case {
        QString code;
        QWidget* amount;
    };
    // The kind of category decides where Return from the description leads. 수입 goes to Inpay, 지출
    // to Outpay, and 기타 leaves the focus on the description.
    for (const Case& c : {Case{"1", d.Inpay}, Case{"3", d.Outpay}, Case{"5", d.InOutText}}) {
        d.edtCode->setFocus();
        d.edtCode->setText(c.code);
        QTest::keyClick(d.edtCode, Qt::Key_Return);
        EXPECT_EQ(focus(), d.GaejungName) << c.code.toStdString();
        QTest::keyClick(d.GaejungName, Qt::Key_Return);
        EXPECT_EQ(focus(), d.InOutText);
        QTest::keyClick(d.InOutText, Qt::Key_Return);
        EXPECT_EQ(focus(), c.amount) << c.code.toStdString();
        if (auto* amount = qobject_cast<DbEdit*>(c.amount); amount != d.InOutText) {
            // What is typed replaces the 0 the box held.
            QTest::keyClicks(amount, "35000");
            EXPECT_EQ(amount->text(), "35000");
        }
    }
    // Taking a code through Return also writes it to the entry record, so after the last case it
    // holds 0005기타.
    EXPECT_EQ(Dm->DbAccount->FieldByName("GaejungCode").AsString() + Dm->DbAccount->FieldByName("GaejungName").AsString(),
              "0005기타");

    d.edtCode->setFocus();
    d.edtCode->setText("3");
    QTest::keyClick(d.edtCode, Qt::Key_Down);
    EXPECT_EQ(d.edtCode->text(), "0003");
    EXPECT_EQ(d.GaejungName->text(), "재료비");
    EXPECT_EQ(focus(), d.InOutText);
    // Down from the description goes to the amount box of the category taken, here Outpay for
    // 0003.
    QTest::keyClick(d.InOutText, Qt::Key_Down);
    EXPECT_EQ(focus(), d.Outpay);
    QTest::keyClick(d.Outpay, Qt::Key_Up);
    EXPECT_EQ(focus(), d.InOutText);
    QTest::keyClick(d.InOutText, Qt::Key_Up);
    EXPECT_EQ(focus(), d.edtCode);
    d.Inpay->setFocus();
    // Down from Inpay and Return from Outpay both lead to btnNext.
    QTest::keyClick(d.Inpay, Qt::Key_Down);
    EXPECT_EQ(focus(), d.btnNext);
    d.Outpay->setFocus();
    QTest::keyClick(d.Outpay, Qt::Key_Return);
    EXPECT_EQ(focus(), d.btnNext);
    // The date comes after the amounts in the tab order.
    d.DateEdit1->setFocus();
    QTest::keyClick(d.DateEdit1, Qt::Key_Up);
    EXPECT_EQ(focus(), d.Outpay);
    d.DateEdit1->setFocus();
    QTest::keyClick(d.DateEdit1, Qt::Key_Return);
    EXPECT_EQ(focus(), d.btnNext);
    d.GaejungName->setFocus();
    QTest::keyClick(d.GaejungName, Qt::Key_Up);
    EXPECT_EQ(focus(), d.edtCode);

    // Entering an amount box drops its thousands separators.
    Dm->DbAccount->FieldByName("Inpay").SetAsFloat(1250000);
    d.ShowEntry();
    // Shown on its own, the amount carries separators. They are dropped only once the box has the
    // focus.
    EXPECT_EQ(d.Inpay->text(), "1,250,000");
    d.Inpay->setFocus();
    EXPECT_EQ(d.Inpay->text(), "1250000");
    d.reject();
}

TEST_F(AccountTest, TheListFirstPaintsItsColumnsFittedAlsoOverAListLeftOpen)
{
    for (int i = 1; i <= 3; ++i)
        addEntry("2025-03-14", 10000 * i, 0, "0001", "매출", "오늘 매출");
    // The old screen is reset before the new one is made, so two screens never live at once.
    const auto open = [this] {
        screen.reset();
        screen = std::make_unique<TFrmAccount>();
        screen->Date1->SetDate(clock.Now().date());
        screen->Date2->SetDate(clock.Now().date());
    };
    // A screen that went without closing the shared query leaves its fields open.
    open();
    screen->show();
    QCoreApplication::processEvents();
    // The first screen was shown and then destroyed, leaving the shared query open for the second.
    open();
    DbGrid* grid = screen->DBGrid1;
    const auto used = [grid] {
        int sum = 0;
        for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
            sum += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        return sum;
    };
    int painted = 0;
    bool scrolled = false;
    // Records the column widths and the scroll bar at the grid's first paint.
    const FirstPaint watch(grid->viewport(), [&] {
        painted = used();
        scrolled = grid->horizontalScrollBar()->isVisible();
    });
    screen->show();
    // Waits for events until the first paint has come.
    while (!watch.Painted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    EXPECT_EQ(listed(), 3);
    EXPECT_LE(used(), grid->viewport()->width());
    // The widths at the first paint are the final ones, so the columns are fitted before anything
    // is drawn.
    EXPECT_EQ(painted, used());
    EXPECT_FALSE(scrolled);
}

TEST_F(AccountTest, TheScreenFitsTheSmallestScreenUnderX)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    addEntry("2025-03-01", 10000, 0);
    showMarch();
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // The available geometry leaves out any panels, so the whole frame must fit inside it at
    // 1024x768.
    const QRect available = screen->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(screen->frameGeometry())) << screen->frameGeometry().width() << "x"
                                                            << screen->frameGeometry().height();
    EXPECT_EQ(listed(), 1);
    EXPECT_TRUE(screen->DBGrid1->horizontalHeader()->isVisible());
    // Every button must lie within the screen's own rect.
    for (QPushButton* b : {screen->btnTerm, screen->btnInput, screen->btnEdit, screen->btnDelete, screen->btnRecalu,
                           screen->btnPrint, screen->btnRebuild, screen->btnGaejung, screen->btnClose})
        EXPECT_TRUE(screen->rect().contains(b->geometry())) << b->text().toStdString();

    // A click on a button leaves the list its keys.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->DBGrid1->setFocus();
    // A real mouse click, so any focus the button would take on clicking is tested.
    QTest::mouseClick(screen->btnRecalu, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBGrid1);
}
