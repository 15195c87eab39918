/*
 * Tests the reservation features. These are the alert window and the due check behind the customer
 * screen's button, and the board (TFrmYeyak) that lists a period by staff, date and time. They
 * also cover adding, editing and cancelling through TFrmYeyakInput, picking a customer and package
 * with TFrmYeyakSelect, printing the list, and handing the period's people to two SMS forms.
 * ReservationTest seeds Yeyak rows through reserve and fixes the clock at 10:00 on Today. Each
 * modal dialog is scripted with onModal before the button that opens it is pressed, and the
 * callback must close the dialog so the call returns.
 */
#include "CustomerFixture.h"

#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "common/TimeBox.h"
#include "customers/Reservations.h"
#include "customers/uYeyak.h"
#include "customers/uYeyakInput.h"
#include "customers/uYeyakSelect.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uSurem.h"
#include "messaging/uXroshot.h"
#include "support/PdfWords.h"
#include "support/RecordingClock.h"
#include "support/Typing.h"
#include "support/Xvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every clock value and expected date is built on this day. It is a Monday, the weekday that
// reserve stores.
const QDate Today(2025, 3, 17);

// Cases show that a lead of 0 gives the same 30-minute window as 30, while 1 gives one minute.
// Seconds are dropped (09:10:59 starts at 09:10). A window past midnight is cut at 24:00 and
// continued from 00:00 on the next date: 23:50 plus 30 gives 23:50–24:00 and 00:00–00:20. One that
// ends exactly at 24:00 has no second piece.
TEST(ReservationAlert, TheWindowRunsFromNowForTheLeadTimeAndIsSplitAtMidnight)
{
    struct Case {
        QTime now;
        int lead;
        QList<AlertWindow> windows;
    };
    const QString d = "2025-03-17", next = "2025-03-18";
    const QList<Case> cases = {
        {QTime(10, 0), 0, {{d, "10:00", "10:30"}}},
        {QTime(10, 0), 30, {{d, "10:00", "10:30"}}},
        {QTime(9, 10), 60, {{d, "09:10", "10:10"}}},
        {QTime(9, 10, 59), 1, {{d, "09:10", "09:11"}}},
        {QTime(23, 50), 30, {{d, "23:50", "24:00"}, {next, "00:00", "00:20"}}},
        {QTime(23, 30), 30, {{d, "23:30", "24:00"}}},
        {QTime(0, 0), 10, {{d, "00:00", "00:10"}}},
        {QTime(12, 0), 1440, {{d, "12:00", "24:00"}, {next, "00:00", "12:00"}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own QDateTime, so the computation does not depend on the fixture
        // clock.
        const QList<AlertWindow> windows = ReservationAlertWindows(QDateTime(Today, c.now), c.lead);
        EXPECT_EQ(windows, c.windows) << c.now.toString().toStdString() << " +" << c.lead;
    }
}

TEST(ReservationAlert, TheListTitleShowsThePeriodAsMonthAndDay)
{
    // Each date becomes its month and day as four digits: 15 March and 20 March give
    // "(0315~0320)".
    EXPECT_EQ(ReservationListTitle(QDate(2025, 3, 15), QDate(2025, 3, 20)), "(0315~0320) 일  예약자 명단");
}

// Keeps the test's Yeyak rows and a fixed clock; the board and the screens under test read the
// list through Dm->QrYeyak.
class ReservationTest : public CustomerTest {
protected:
    void reserve(const QString& name, const QString& date, const QString& time, const QString& staff = "김실장",
                 const QString& tel = "02-555-0101")
    {
        // Phone, first-visit date and clinic are the same for every row, and the weekday is always
        // "월" whatever date is passed. Tests that need the weekday checked add through the dialog
        // instead.
        AddRow(Dm->DbYeyak, {{"Name", name},
                          {"Tel", tel},
                          {"Handphone", "010-1234-5678"},
                          {"GDate", "2025-03-01"},
                          {"ClinicName", "수분관리"},
                          {"Damdang", staff},
                          {"YDate", date},
                          {"YTime", time},
                          {"YWeek", "월"}});
    }

    QStringList stored(const QString& columns = "Name, YDate, YTime")
    {
        // Rows come in No order, each with its columns joined by '|' in the order asked for, as
        // the expectations like "가|2025-03-17|09:00" show.
        return rows("SELECT " + columns + " FROM Yeyak ORDER BY No");
    }

    // The board on the period, shown; the list is read at its first show.
    std::unique_ptr<TFrmYeyak> board(const QDate& from = Today, const QDate& to = Today)
    {
        // A unique_ptr closes the board when the test's variable goes out of scope; the dates are
        // set before show because show reads the list.
        auto b = std::make_unique<TFrmYeyak>();
        b->DateEdit1->SetDate(from);
        b->DateEdit2->SetDate(to);
        b->show();
        return b;
    }

    // The listed row whose name is given becomes current.
    static void pick(const QString& name) { ASSERT_TRUE(Dm->QrYeyak->Locate("Name", {name})); }

    // At 10:00 with a lead of 0, the due window is 10:00–10:30, which makes the 10:29 reservation
    // in the button test due.
    RecordingClock clock{QDateTime(Today, QTime(10, 0))};
};

TEST_F(ReservationTest, DueReservationsAreThoseInsideTheWindowOnEitherDay)
{
    struct Case {
        QDateTime now;
        int lead;
        QString date, time;
        bool due;
    };
    const QString d = "2025-03-17", next = "2025-03-18";
    // With lead 0 at 10:00, the start 10:00 is due and the end 10:30 is not. The same time on the
    // next date is not due, and 09:05 falls before the 09:10 start. Across midnight, 00:10 on the
    // next date is inside 23:50 plus 30, and 00:20 is not.
    const QList<Case> cases = {
        {QDateTime(Today, QTime(10, 0)), 0, d, "10:29", true},
        {QDateTime(Today, QTime(10, 0)), 0, d, "10:30", false},
        {QDateTime(Today, QTime(10, 0)), 0, d, "10:00", true},
        {QDateTime(Today, QTime(10, 0)), 0, next, "10:10", false},
        {QDateTime(Today, QTime(9, 10)), 60, d, "09:05", false},
        {QDateTime(Today, QTime(9, 10)), 60, d, "10:09", true},
        {QDateTime(Today, QTime(23, 50)), 30, next, "00:10", true},
        {QDateTime(Today, QTime(23, 50)), 30, d, "23:55", true},
        {QDateTime(Today, QTime(23, 50)), 30, next, "00:20", false},
    };
    for (const Case& c : cases) {
        // The table is emptied for each case, and a row on another date with the same time is
        // added, so only the dated row can make a case due.
        Dm->DbYeyak->EmptyTable();
        reserve("다른날", "2025-03-10", c.time);
        reserve("홍길동", c.date, c.time);
        EXPECT_EQ(ReservationDue(c.now, c.lead), c.due) << c.now.toString().toStdString() << " " << c.date.toStdString()
                                                         << " " << c.time.toStdString();
    }
}

TEST_F(ReservationTest, TheCustomerScreensButtonTurnsRedForADueReservation)
{
    Dm->DbSetup->Edit();
    // With yhour set to 0 in the setup row, the screen's check uses the smallest window.
    Dm->DbSetup->FieldByName("yhour").SetAsInteger(0);
    Dm->DbSetup->Post();
    TFrmCustomer screen;
    // With no reservation the button's style names white, and after a due row is added the next
    // check names red.
    screen.CheckReservationAlert();
    EXPECT_TRUE(screen.btnYeyak->styleSheet().contains("white"));
    reserve("홍길동", "2025-03-17", "10:29");
    screen.CheckReservationAlert();
    EXPECT_TRUE(screen.btnYeyak->styleSheet().contains("red"));
}

TEST_F(ReservationTest, APeriodListsItsReservationsByStaffThenDateAndTime)
{
    reserve("가", "2025-03-17", "15:00", "이원장");
    reserve("나", "2025-03-17", "09:30", "김실장");
    reserve("다", "2025-03-16", "11:00", "김실장");
    reserve("라", "2025-03-17", "10:00", "이원장");
    reserve("마", "2025-03-18", "08:00", "김실장");
    auto b = board();
    // Only the 17th is listed, staff first and then time: 김실장's 09:30, then 이원장's 10:00 and 15:00.
    EXPECT_EQ(column(Dm->QrYeyak, "Name"), (QStringList{"나", "라", "가"}));

    b->DateEdit1->SetDate(QDate(2025, 3, 16));
    b->DateEdit2->SetDate(QDate(2025, 3, 18));
    b->btnFindClick();
    // Over 16–18 the order is 김실장 on the 16th, 17th and 18th, then 이원장 by time, which shows that
    // date sorts before time within a staff member.
    EXPECT_EQ(column(Dm->QrYeyak, "Name"), (QStringList{"다", "나", "마", "라", "가"}));
    const DbGridModel* model = b->DBGrid1->Model();
    EXPECT_EQ(model->headerData(model->ColumnOf("yTime"), Qt::Horizontal, Qt::DisplayRole).toString(), "예약시간");
    EXPECT_TRUE(b->DBGrid1->isColumnHidden(model->ColumnOf("No")));

    b->DateEdit1->SetDate(QDate(2025, 4, 1));
    b->DateEdit2->SetDate(QDate(2025, 4, 30));
    b->btnFindClick();
    EXPECT_TRUE(Dm->QrYeyak->IsEmpty());
    // Edit and delete on an empty list show no dialog, and closing the board deactivates the list
    // query.
    b->btnEditClick();
    b->btnDeleteClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    b->btnCloseClick();
    EXPECT_FALSE(Dm->QrYeyak->Active());
}

TEST_F(ReservationTest, TheListsColumnsShareTheBoardsWidthAndShowTheirValuesWhole)
{
    reserve("홍길동", "2025-03-17", "15:00", "이원장");
    reserve("나", "2025-03-17", "09:30", "김실장");
    auto b = board(QDate(2025, 3, 17), QDate(2025, 3, 17));
    // Each visible column must be at least as wide as its contents' size hint, and together the
    // columns must fill the viewport or overflow it. This is checked after events are processed so
    // the layout has been applied.
    const auto sharedOut = [&] {
        QApplication::processEvents();
        DbGrid* grid = b->DBGrid1;
        int used = 0;
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) {
                used += grid->columnWidth(c);
                EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c)) << grid->Model()->FieldOf(c)->FieldName().toStdString();
            }
        // Filled, or wider when the contents need more (the grid then scrolls).
        EXPECT_GE(used, grid->viewport()->width());
    };
    sharedOut();
    // Narrowing the board by 200 pixels must redistribute the widths under the same rules.
    b->resize(b->width() - 200, b->height());
    sharedOut();
    // An empty period still spreads its titles over the board.
    b->DateEdit1->SetDate(QDate(2025, 4, 1));
    b->DateEdit2->SetDate(QDate(2025, 4, 30));
    b->btnFindClick();
    sharedOut();
}

TEST_F(ReservationTest, AddingStoresTheDayTimeAndWeekdayAndRefusesATimeThatIsNone)
{
    AddRow(Dm->DbClinicstyle, {{"code", 1}, {"Name", "미백관리"}});
    AddRow(Dm->DbDamdang, {{"code", 1}, {"Name", "박실장"}});
    auto b = board();
    onModal<TFrmYeyakInput>([&](TFrmYeyakInput* d) {
        EXPECT_EQ(d->windowTitle(), "예약 추가");
        EXPECT_EQ(d->EdGDate->text(), "2025-03-17");
        // A new reservation defaults to today for both the first-visit date and the reservation
        // date, with the time mask blank.
        EXPECT_EQ(d->DateEdit1->Date(), Today);
        EXPECT_EQ(d->MaskEdit1->displayText(), "  :  ");
        // Saving without a time leaves the dialog open; the single dialog text counted after the
        // board returns is that refusal.
        d->BitBtn1Click();  // no time yet
        EXPECT_TRUE(d->isVisible());
        d->DateEdit1->SetDate(QDate(2025, 3, 22));
        d->MaskEdit1->setText("9:30");
        TypeInto(d->EdName, "홍길동");
        d->CbClinicName->setCurrentText("미백관리");
        d->CbDamdang->setCurrentText("박실장");
        d->BitBtn1Click();
    });
    b->btnInsertClick();
    EXPECT_EQ(dialogs.texts().size(), 1);
    // "9:30" is stored padded as 09:30, and the weekday is derived from the chosen date:
    // 2025-03-22 is a Saturday, hence 토.
    EXPECT_EQ(stored("Name, GDate, YDate, YTime, YWeek, ClinicName, Damdang"),
              QStringList{"홍길동|2025-03-17|2025-03-22|09:30|토|미백관리|박실장"});

    onModal<TFrmYeyakInput>([](TFrmYeyakInput* d) {
        TypeInto(d->EdName, "취소됨");
        d->MaskEdit1->setText("11:00");
        // Cancelling after typing stores nothing, so the table still holds one row.
        d->BitBtn2Click();
    });
    b->btnInsertClick();
    EXPECT_EQ(stored().size(), 1);
}

// The dialog starts in the date box: digits typed where the day stands take its place, and the
// arrows move to the controls beside it without changing the day.
TEST_F(ReservationTest, TheDateBoxTakesDigitsInItsDayAndItsArrowsMoveOn)
{
    // Focus and window activation are checked, so the test runs only where the dialog can become
    // active; when RerunUnderXvfb returns true, this run ends here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    auto b = board();
    onModal<TFrmYeyakInput>([](TFrmYeyakInput* d) {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const auto focus = [] { return QApplication::focusWidget(); };
        ASSERT_EQ(focus(), d->DateEdit1);
        // Position 8 is where the day starts in "2025-03-17", so typing "25" replaces the day and
        // gives 2025-03-25.
        d->DateEdit1->setCursorPosition(8);
        QTest::keyClicks(d->DateEdit1, "25");
        EXPECT_EQ(d->DateEdit1->text(), "2025-03-25");
        QTest::keyClick(d->DateEdit1, Qt::Key_Down);
        EXPECT_EQ(focus(), d->MaskEdit1);
        QTest::keyClicks(d->MaskEdit1, "1030");
        QTest::keyClick(d->MaskEdit1, Qt::Key_Up);
        EXPECT_EQ(focus(), d->DateEdit1);
        // Up from the date box leaves it without stepping the date back, as the next check shows.
        QTest::keyClick(d->DateEdit1, Qt::Key_Up);
        EXPECT_NE(focus(), d->DateEdit1);
        EXPECT_EQ(d->DateEdit1->Date(), QDate(2025, 3, 25));
        // Entered by the keyboard, the box is typed over whole.
        d->DateEdit1->setFocus(Qt::TabFocusReason);
        // Entered by Tab, the whole text is replaced, so "20250401" becomes 2025-04-01. The time
        // "1030" typed earlier is kept, and 2025-04-01 is a Tuesday, hence 화.
        QTest::keyClicks(d->DateEdit1, "20250401");
        QTest::keyClick(d->DateEdit1, Qt::Key_Return);
        EXPECT_EQ(focus(), d->MaskEdit1);
        d->BitBtn1Click();
    });
    b->btnInsertClick();
    EXPECT_EQ(stored("YDate, YTime, YWeek"), QStringList{"2025-04-01|10:30|화"});
}

// Enter and Tab lead from the name to "검색", and Enter there opens the picker, as often as it is
// pressed: the reservation is neither saved nor closed half filled.
TEST_F(ReservationTest, EnterOnSearchOpensTheCustomerPickerAndSavesNothing)
{
    // The checks follow keyboard focus, so the same display requirement applies as in the date-box
    // test.
    if (RerunUnderXvfb({1024, 768}))
        return;
    addCustomer("0001", "이서연", {{"Handphone", "010-1111-1111"}});
    addCustomer("0002", "이서준", {{"Handphone", "010-2222-2222"}});
    auto b = board();
    int picked = 0;
    onModal<TFrmYeyakInput>([&](TFrmYeyakInput* d) {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const auto focus = [] { return QApplication::focusWidget(); };
        // Before each press, focus must already be on the search button. The picker handler counts
        // openings, sees both customers matching "이서", checks that nothing was saved, and rejects;
        // the input dialog must still be open after.
        const auto pressOnSearch = [&] {
            ASSERT_EQ(focus(), d->btnFind);
            onModal<TFrmYeyakSelect>([&](TFrmYeyakSelect* picker) {
                ++picked;
                EXPECT_EQ(Dm->QrYeyakTemp1->RecordCount(), 2);
                EXPECT_TRUE(stored().isEmpty());
                picker->reject();
            });
            QTest::keyClick(focus(), Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
        };
        // Return moves from the date to the time to the name, and from the name to the search
        // button, where the first press happens.
        QTest::keyClick(d->DateEdit1, Qt::Key_Return);
        ASSERT_EQ(focus(), d->MaskEdit1);
        QTest::keyClicks(d->MaskEdit1, "1500");
        QTest::keyClick(d->MaskEdit1, Qt::Key_Return);
        ASSERT_EQ(focus(), d->EdName);
        TypeInto(d->EdName, "이서");
        QTest::keyClick(d->EdName, Qt::Key_Return);
        pressOnSearch();
        EXPECT_EQ(picked, 1);
        // The second path reaches the same button by Tab from the name.
        d->EdName->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->EdName, Qt::Key_Tab);
        pressOnSearch();
        EXPECT_EQ(picked, 2);
        d->BitBtn2Click();
    });
    b->btnInsertClick();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ReservationTest, EditingAndCancellingTakeTheListedRowOnly)
{
    reserve("가", "2025-03-17", "09:00");
    reserve("나", "2025-03-17", "10:00");
    reserve("다", "2025-03-17", "11:00");
    auto b = board();
    pick("나");
    onModal<TFrmYeyakInput>([](TFrmYeyakInput* d) {
        EXPECT_EQ(d->windowTitle(), "예약 수정");
        EXPECT_EQ(d->MaskEdit1->text(), "10:00");
        TypeInto(d->EdName, "나나");
        d->MaskEdit1->setText("13:15");
        d->BitBtn1Click();
    });
    b->btnEditClick();
    EXPECT_EQ(stored(), (QStringList{"가|2025-03-17|09:00", "나나|2025-03-17|13:15", "다|2025-03-17|11:00"}));
    // The list is re-read after the edit, so the renamed row moves to the end by its new 13:15
    // time.
    EXPECT_EQ(column(Dm->QrYeyak, "Name"), (QStringList{"가", "다", "나나"}));

    pick("다");
    // Answering No leaves all three rows; the confirmation text is checked for that case.
    dialogs.answer(Dialogs::Answer::No);
    b->btnDeleteClick();
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(dialogs.last(), "예약을 취소 합니다.\r\r취소  할까요?");

    pick("다");
    dialogs.answer(Dialogs::Answer::Yes);
    b->btnDeleteClick();
    EXPECT_EQ(stored(), (QStringList{"가|2025-03-17|09:00", "나나|2025-03-17|13:15"}));
    EXPECT_EQ(column(Dm->QrYeyak, "Name"), (QStringList{"가", "나나"}));

    // A row another action removed meanwhile is left alone.
    pick("가");
    // The row is removed behind the board and the table invalidated before the delete, so the
    // delete acts on a record that is gone; the checks show the remaining row untouched.
    Dm->Database.Exec("DELETE FROM Yeyak WHERE Name = ?", {"가"});
    Dm->DbYeyak->Invalidate();
    dialogs.answer(Dialogs::Answer::Yes);
    b->btnDeleteClick();
    EXPECT_EQ(stored(), QStringList{"나나|2025-03-17|13:15"});
}

TEST_F(ReservationTest, ThePickerFillsTheCustomerAndTheirPackage)
{
    addCustomer("0001", "김하나", {{"Tel1", "02-111-1111"}, {"Handphone", "010-1111-1111"}});
    addCustomer("0002", "김두리", {{"Tel1", "02-222-2222"}, {"Handphone", "010-2222-2222"}});
    addCustomer("0003", "이세나", {{"Tel1", "02-333-3333"}});
    AddRow(Dm->DbRegistry, {{"Gono", "0002"}, {"ClinicName", "여드름관리"}, {"JanCnt", 3}, {"Damdang", "최실장"}});
    AddRow(Dm->DbRegistry, {{"Gono", "0002"}, {"ClinicName", "경락"}, {"JanCnt", 1}, {"Damdang", "박실장"}});
    db::Table& row = *Dm->DbYeyak;

    const auto choose = [&](const QString& typed, const QString& gono, int package) {
        // Each choice starts a fresh appended Yeyak row with placeholder clinic and staff, so a
        // value that changes proves the picker wrote it. The row is cancelled at the end, so
        // choices do not pile up.
        row.Append();
        row.FieldByName("ClinicName").SetAsString("그대로");
        row.FieldByName("Damdang").SetAsString("그대로");
        FindReservationCustomers(typed);
        TFrmYeyakSelect picker(row);
        EXPECT_TRUE(Dm->QrYeyakTemp1->Locate("gono", {gono}));
        // A package index of -1 leaves the package list where the picker put it; otherwise it
        // moves that many rows from the first.
        if (package >= 0) {
            Dm->QrYeyakTemp2->First();
            for (int i = 0; i < package; ++i)
                Dm->QrYeyakTemp2->Next();
        }
        picker.DBGridDblClick();
        // The picker's double-click closes both temporary queries after copying into the row.
        EXPECT_FALSE(Dm->QrYeyakTemp1->Active());
        EXPECT_FALSE(Dm->QrYeyakTemp2->Active());
        const QString picked = QStringList{row.FieldByName("Name").AsString(), row.FieldByName("Tel").AsString(),
                                           row.FieldByName("Handphone").AsString(),
                                           row.FieldByName("ClinicName").AsString(),
                                           row.FieldByName("Damdang").AsString()}
                                   .join('|');
        row.Cancel();
        return picked;
    };
    // "김" matches two customers, empty text lists all three, and an unknown name lists none.
    FindReservationCustomers("김");
    EXPECT_EQ(column(Dm->QrYeyakTemp1, "gono"), (QStringList{"0001", "0002"}));
    FindReservationCustomers("");
    EXPECT_EQ(Dm->QrYeyakTemp1->RecordCount(), 3);
    FindReservationCustomers("없는사람");
    EXPECT_TRUE(Dm->QrYeyakTemp1->IsEmpty());

    // Index 1 picks the customer's second Registry row, so its clinic and staff replace the
    // placeholders.
    EXPECT_EQ(choose("김", "0002", 1), "김두리|02-222-2222|010-2222-2222|경락|박실장");
    // 0001 has no Registry rows, so clinic and staff keep their placeholders.
    EXPECT_EQ(choose("김", "0001", -1), "김하나|02-111-1111|010-1111-1111|그대로|그대로");
    // A customer with no handphone copies an empty handphone.
    EXPECT_EQ(choose("", "0003", -1), "이세나|02-333-3333||그대로|그대로");
}

TEST_F(ReservationTest, TheSearchInTheDialogBringsTheCustomerPickedWithEnterIntoItsBoxes)
{
    addCustomer("0001", "박하나", {{"Tel1", "02-999-9999"}});
    addCustomer("0002", "김하나", {{"Tel1", "02-111-1111"}, {"Handphone", "010-1111-1111"}});
    AddRow(Dm->DbRegistry, {{"Gono", "0002"}, {"ClinicName", "여드름관리"}, {"JanCnt", 3}, {"Damdang", "최실장"}});
    auto b = board();
    onModal<TFrmYeyakInput>([&](TFrmYeyakInput* d) {
        d->MaskEdit1->setText("14:00");
        d->EdName->setText("하나");
        onModal<TFrmYeyakSelect>([](TFrmYeyakSelect* p) {
            // "하나" matches both customers; Down then Return takes the second listed one, which the
            // checks show is 0002, and Return closes the picker.
            EXPECT_EQ(p->DBGrid1->Model()->rowCount(), 2);
            p->DBGrid1->setFocus();
            QTest::keyClick(p->DBGrid1, Qt::Key_Down);
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);
            EXPECT_FALSE(p->isVisible());
            // The picker is rejected if still open, so a failed check cannot leave the modal loop
            // waiting.
            if (p->isVisible())
                p->reject();
        });
        d->btnFindClick();
        EXPECT_EQ(d->EdName->text(), "김하나");
        EXPECT_EQ(d->EdTel->text(), "02-111-1111");
        // The customer's single Registry row supplies the clinic and staff boxes.
        EXPECT_EQ(d->CbClinicName->currentText(), "여드름관리");
        EXPECT_EQ(d->CbDamdang->currentText(), "최실장");
        d->BitBtn1Click();
    });
    b->btnInsertClick();
    EXPECT_EQ(stored("Name, Tel, Handphone, ClinicName, Damdang, YTime"),
              QStringList{"김하나|02-111-1111|010-1111-1111|여드름관리|최실장|14:00"});
}

TEST_F(ReservationTest, ThePrintedListHasItsTitleLinesAndCount)
{
    reserve("홍길동", "2025-03-15", "09:30", "김실장", "02-555-0101");
    reserve("김영희", "2025-03-20", "14:00", "이원장", "02-555-0202");
    reserve("박철수", "2025-03-21", "10:00", "김실장", "02-555-0303");
    // The period 15–20 March takes two of the three reservations; the one on the 21st must be left
    // out of the printout.
    auto b = board(QDate(2025, 3, 15), QDate(2025, 3, 20));
    QTemporaryDir dir;
    const QString file = dir.filePath("list.pdf");
    QString caption;
    onModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        caption = preview->windowTitle();
        // The preview's printer is pointed at a PDF file and printed from the preview widget, so
        // the output can be read back as words.
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(file);
        preview->findChild<QPrintPreviewWidget*>()->print();
        preview->reject();
    });
    b->btnPrintClick();
    EXPECT_TRUE(caption.contains("예약내역"));
    const QList<QList<pdf::Word>> pages = pdf::readPdf(file);
    ASSERT_EQ(pages.size(), 1);
    const QStringList words = pdf::readingOrder(pdf::inReadingOrder(pages[0]));
    const QString text = words.join(' ').simplified();
    // The reading-order text begins with the title and the column headers, and ends with the count
    // line.
    EXPECT_TRUE(text.startsWith("(0315~0320) 일 예약자 명단 고객성명 전화번호 이동전화 클리닉명 예약일 시간 담당자 비 고"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("홍길동 02-555-0101 010-1234-5678 수분관리 2025-03-15 09:30 김실장")) << text.toStdString();
    EXPECT_TRUE(text.contains("김영희 02-555-0202")) << text.toStdString();
    EXPECT_FALSE(text.contains("박철수"));
    EXPECT_TRUE(text.endsWith("총 예약자 수 : 2")) << text.toStdString();
    const pdf::Word* name = pdf::findWord(pages[0], "홍길동");
    const std::optional<pdf::Word> count = pdf::findText(pages[0], "총 예약자 수 : 2");
    ASSERT_TRUE(name && count);
    // The first listed name must lie above the count line on the page.
    EXPECT_LT(name->y, count->y);
}

TEST_F(ReservationTest, TheSmsEntriesHandThePeriodsPeopleToEitherService)
{
    reserve("홍길동", "2025-03-17", "09:30", "김실장", "02-555-0101");
    reserve("김영희", "2025-03-17", "14:00", "이원장", "02-555-0202");
    reserve("박철수", "2025-03-25", "10:00");
    auto b = board();

    // No SMS library here: its download is declined and the forms open all the same.
    const auto declineDownload = [] { onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); }); };
    QList<SuremGridRow> rows;
    bool progressShown = false;
    declineDownload();
    onModal<TFrmSurem>([&](TFrmSurem* form) {
        // The grid rows are read inside the callback while the form is open. Only the two
        // reservations of today's period reach it, and the board's progress panel is visible
        // during that time and hidden after.
        rows = form->GridRows();
        progressShown = b->pnProgress->isVisible();
        form->close();
    });
    b->btnMessageClick();
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(b->pnProgress->isVisible());

    QStringList xroshot;
    declineDownload();
    onModal<TFrmXroshot>([&](TFrmXroshot* form) {
        // The query holds each person's name, the reservation's phone as Tel1, and a send flag of
        // "발송함"; the columns are concatenated, one after another.
        xroshot = column(Dm->DmQuery, "Name") + column(Dm->DmQuery, "Tel1") + column(Dm->DmQuery, "dmyn");
        form->close();
    });
    b->menuXroshotClick();
    EXPECT_EQ(xroshot, (QStringList{"홍길동", "김영희", "02-555-0101", "02-555-0202", "발송함", "발송함"}));

    // For a period with no reservations, both entries show the same message instead of opening a
    // form, and leave the query inactive.
    b->DateEdit1->SetDate(QDate(2025, 4, 1));
    b->DateEdit2->SetDate(QDate(2025, 4, 2));
    b->menuXroshotClick();
    b->menuSuremClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"발송할 명단이 없습니다.", "발송할 명단이 없습니다."}));
    EXPECT_FALSE(Dm->DmQuery->Active());
}

}
