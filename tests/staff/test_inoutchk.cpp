/*
 * Drives the attendance screen, its greeting box, its late-entry dialog and the working-hours
 * dialog through their widgets, then checks the rows they leave in InoutChk, Damdang and Basic.
 * The Attendance fixture builds a new screen for each test against a time server on loopback. Each
 * test therefore starts with the clock already set once from that server. Modal dialogs are
 * handled by handlers queued with onNextModal, and message boxes by answers queued on dialogs.
 * Each handler or answer must be queued before the click that opens its dialog, since it serves
 * only the next one shown.
 */
#include "staff/uBasic.h"
#include "staff/uInoutChk.h"
#include "staff/uInoutChkMessage.h"
#include "staff/uTimeSelect.h"

#include "StaffFixture.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/TimeBox.h"
#include "support/SntpResponder.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Types into a box after moving into it, as the user does.
void typeInto(QLineEdit* box, const char* text)
{
    // Key clicks go to the box directly, and setting focus first also makes it the focus widget,
    // as it would be for a user.
    box->setFocus();
    QTest::keyClicks(box, text);
}

// This is the time the loopback responder reports, and the first test expects the clock to be set
// within one second of it.
const QDateTime ServerTime(QDate(2024, 3, 6), QTime(0, 1, 2), Qt::UTC);

// The attendance screen on the fixture's staff, with the clock set from a time server on loopback.
class Attendance : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // Building the screen queries the responder, so the clock has been set once before any
        // test body runs.
        screen = std::make_unique<TFrmInoutChk>(TimeServer{"127.0.0.1", responder.port(), 500});
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture's teardown runs.
        screen.reset();
        StaffFixture::TearDown();
    }

    // Closes the next greeting at once, keeping its lines.
    void readGreeting()
    {
        // The handler serves only the next modal dialog. A failed ASSERT_TRUE inside it returns
        // from the handler, not from the test, so greeting keeps its old value.
        onNextModal([this](QDialog* d) {
            auto* box = qobject_cast<TFrmInoutChkMessage*>(d);
            ASSERT_TRUE(box);
            // The three panels become greeting[0] to greeting[2], that is, the name line, the
            // date-and-time line and the closing words, in the order the tests compare them.
            greeting = {box->Panel1->text(), box->Panel2->text(), box->Panel3->text()};
            box->accept();
        });
    }
    // Types a date and a time into the next late-entry dialog and applies it; `keep` leaves it open.
    void typeLateEntry(const QString& date, const QString& time, bool* stayedOpen = nullptr)
    {
        // The lambda captures by value because it runs later, during the click, after this call
        // has returned.
        onNextModal([=](QDialog* d) {
            auto* dialog = qobject_cast<TFrmTimeSelect*>(d);
            ASSERT_TRUE(dialog);
            QTest::keyClicks(dialog->DateEdit1, date);
            QTest::keyClicks(dialog->MaskEdit1, time);
            // This applies the entry and records whether the dialog is still showing. It then
            // rejects the dialog, so the dialog closes whether the entry was taken or refused.
            dialog->BitBtn1Click();
            if (stayedOpen)
                *stayedOpen = dialog->isVisible();
            dialog->reject();
        });
    }
    QStringList attendance(int code)
    {
        // Returns one string per row for that staff member, in insertion order, with columns
        // joined by "|". NULL or empty columns appear as nothing between the bars.
        return rows(QString("SELECT Gdate, Gweek, GMonth, GInTime, GOutTime, WorkTime, Workhour, OverTime, Overhour, "
                            "GInStatus, GOutStatus FROM InoutChk WHERE code = %1 ORDER BY No")
                        .arg(code));
    }
    // Per the tests below, Status is true after a check-in and false after a check-out.
    bool status(int code) { return value(QString("SELECT Status FROM Damdang WHERE code = %1").arg(code)).toBool(); }

    // Every query is answered with ServerTime. This member is declared before screen so that it
    // exists when SetUp builds the screen, and it is destroyed after the screen.
    SntpResponder responder{SntpResponder::Reply::Good, ServerTime};
    std::unique_ptr<TFrmInoutChk> screen;
    QStringList greeting;
};

TEST_F(Attendance, OpeningTheScreenSetsTheClockFromTheTimeServer)
{
    // Exactly one clock setting came from the screen built in SetUp.
    ASSERT_EQ(clock.setTo.size(), 1);
    EXPECT_LE(qAbs(clock.setTo[0].secsTo(ServerTime)), 1);

    // With a server that never answers, a second screen leaves the clock alone and shows no
    // message.
    SntpResponder silent(SntpResponder::Reply::Silent, ServerTime);
    TFrmInoutChk quiet(TimeServer{"127.0.0.1", silent.port(), 100});
    EXPECT_EQ(clock.setTo.size(), 1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Attendance, ADaysCheckInAndCheckOut)
{
    // Working hours must be set up, or the checks are refused, as ChecksWaitForTheWorkingHours
    // shows.
    setHours();
    choose(2);
    EXPECT_EQ(screen->StaffBox("Name")->text(), "이수진");
    readGreeting();
    screen->btnCheckIn->click();
    EXPECT_EQ(greeting, (QStringList{"이수진 님", "2024-03-06  2024-03-06 08:55:00", "즐거운 하루 보내세요"}));
    // A check-in at 08:55 fills only the in-time and in-status columns. The work and overtime
    // columns stay empty until check-out.
    EXPECT_EQ(attendance(2), QStringList{"2024-03-06|수|2024-03|2024-03-06 08:55:00||||||정상|"});
    EXPECT_TRUE(status(2));

    clock.moveTo(At("2024-03-06 18:30:10"));
    readGreeting();
    screen->btnCheckOut->click();
    EXPECT_EQ(greeting[2], "안녕히 가십시요");
    EXPECT_EQ(greeting[1], "2024-03-06  2024-03-06 18:30:10");
    // From 08:55 to 18:30:10 is 575 whole minutes (9 h 35 min), and 575 / 60 gives
    // 9.58333333333333 hours. The 30 overtime minutes give 0.5 hours.
    EXPECT_EQ(attendance(2),
              QStringList{"2024-03-06|수|2024-03|2024-03-06 08:55:00|2024-03-06 18:30:10|575|9.58333333333333|30|0.5|정상|정상"});
    EXPECT_FALSE(status(2));
    // Only staff member 2 gets rows, and a normal day shows no message box.
    EXPECT_TRUE(attendance(1).isEmpty());
    EXPECT_TRUE(attendance(3).isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The screen shows the staff member's rows.
    EXPECT_EQ(dm->DbInoutChk->RecordCount(), 1);
}

TEST_F(Attendance, AMissingCheckIsOfferedAsALateEntry)
{
    setHours();
    choose(1);
    readGreeting();
    screen->btnCheckIn->click();

    // A second check-in asks for the missing check-out; No leaves everything.
    clock.moveTo(At("2024-03-06 09:30:00"));
    // The No answer is queued before the click. The prompt then asks about the missing check-out,
    // and the open row stays as it was.
    dialogs.answer(Dialogs::Answer::No);
    screen->btnCheckIn->click();
    EXPECT_EQ(dialogs.last(), "퇴근 체크를 하지 않았습니다.\r\r체크하시겠습니까?");
    EXPECT_EQ(attendance(1).size(), 1);

    dialogs.answer(Dialogs::Answer::Yes);
    // The Yes answer opens the late-entry dialog, which is filled with 19:30 on the same day to
    // close the open row.
    typeLateEntry("2024-03-06", "1930");
    screen->btnCheckIn->click();
    // From 08:55 to 19:30 is 635 minutes, or 10.5833 hours. The 90 overtime minutes give 1.5
    // hours.
    EXPECT_EQ(attendance(1), QStringList{"2024-03-06|수|2024-03|2024-03-06 08:55:00|2024-03-06 19:30:00|635|"
                                         "10.5833333333333|90|1.5|정상|정상"});
    EXPECT_FALSE(status(1));

    // A check-out while out asks for the missing check-in.
    dialogs.answer(Dialogs::Answer::Yes);
    typeLateEntry("2024-03-07", "0901");
    screen->btnCheckOut->click();
    EXPECT_EQ(dialogs.last(), "출근 체크를 하지 않았습니다.\r\r체크하시겠습니까?");
    // A 09:01 entry on the next day opens a new row with the late status, and Status is set to
    // true again.
    EXPECT_EQ(attendance(1).last(), "2024-03-07|목|2024-03|2024-03-07 09:01:00||||||지각|");
    EXPECT_TRUE(status(1));
}

TEST_F(Attendance, LateEntries)
{
    setHours();
    choose(3);
    // The cases run in order against one staff member, so later cases depend on the rows earlier
    // ones left. The 08:30 check-out is refused only because the first case checked in at 09:00,
    // and the 18:00 check-out closes that same row.
    struct Case {
        const char* name;
        const char* date;
        const char* time;
        const char* row;  // empty: refused with the message
        const char* message;
    };
    // A leading blank in " 900" is accepted, but a blank inside "9 00" is not. Sunday from 11:00
    // to 20:00 counts 540 minutes and 9 hours but leaves the overtime and status columns empty.
    // Saturday from 09:30 to 12:00 counts 150 minutes and 2.5 hours and sets both statuses.
    const Case cases[] = {
        {"check-in at the start, its hour typed as one digit", "2024-03-04", " 900",
         "2024-03-04|월|2024-03|2024-03-04 09:00:00||||||정상|", ""},
        {"check-out before the check-in", "2024-03-04", "0830", "", "퇴근시간이 출근시간(2024-03-04 09:00:00)보다 빠릅니다.\r\r날짜와 시간을 확인하세요."},
        {"empty time", "2024-03-04", "", "", "날짜 또는 시간을 올바르게 입력하세요."},
        {"impossible time", "2024-03-04", "2500", "", "날짜 또는 시간을 올바르게 입력하세요."},
        {"one-digit hour", "2024-03-04", "9 00", "", "날짜 또는 시간을 올바르게 입력하세요."},
        {"impossible date", "2024-02-30", "1800", "", "날짜 또는 시간을 올바르게 입력하세요."},
        {"empty date", "", "1800", "", "날짜 또는 시간을 올바르게 입력하세요."},
        {"check-out", "2024-03-04", "1800",
         "2024-03-04|월|2024-03|2024-03-04 09:00:00|2024-03-04 18:00:00|540|9|0|0|정상|정상", ""},
        {"Sunday check-in", "2024-03-10", "1100", "2024-03-10|일|2024-03|2024-03-10 11:00:00|||||||", ""},
        {"Sunday check-out", "2024-03-10", "2000", "2024-03-10|일|2024-03|2024-03-10 11:00:00|2024-03-10 20:00:00|540|9||||", ""},
        {"Saturday early leave", "2024-03-09", "0930", "2024-03-09|토|2024-03|2024-03-09 09:30:00||||||지각|", ""},
        {"", "2024-03-09", "1200", "2024-03-09|토|2024-03|2024-03-09 09:30:00|2024-03-09 12:00:00|150|2.5|||지각|조퇴", ""},
    };
    // Each case gets a new dialog and applies it with Return in the time box. The before snapshot
    // lets a refused case prove that nothing was written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const QStringList before = attendance(3);
        TFrmTimeSelect dialog;
        dialog.show();
        QTest::keyClicks(dialog.DateEdit1, c.date);
        QTest::keyClicks(dialog.MaskEdit1, c.time);
        QTest::keyClick(dialog.MaskEdit1, Qt::Key_Return);
        // A non-empty expected row means the entry must be taken silently and the dialog must
        // close. Otherwise the message must appear and the dialog must stay open.
        if (*c.row) {
            EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(attendance(3).last().toStdString(), c.row);
        } else {
            EXPECT_EQ(dialogs.last().toStdString(), c.message);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(attendance(3), before);
        }
    }
}

// A refused date gives the box its text back and lets the focus go on to the time box, where the
// time typed next belongs.
TEST_F(Attendance, ARefusedLateEntryDateLeavesTheTimeToTheTimeBox)
{
    // When RerunUnderXvfb returns true, the body does not run in this process.
    if (RerunUnderXvfb({1024, 768}))
        return;
    setHours();
    choose(3);
    TFrmTimeSelect dialog;
    dialog.show();
    dialog.activateWindow();
    // Focus only moves between boxes in an active window, and the key helper relies on that
    // because it types into whichever widget has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto key = [](const char* typed, Qt::Key k) {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), k);
    };
    ASSERT_EQ(QApplication::focusWidget(), dialog.DateEdit1);
    // An impossible date with Return gives one message, empties the date box and moves focus on to
    // the time box.
    key("20240230", Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{"'2024-02-30'은(는) 올바른 날짜가 아닙니다."});
    EXPECT_EQ(dialog.DateEdit1->TextWithoutBlanks(), "");
    ASSERT_EQ(QApplication::focusWidget(), dialog.MaskEdit1);
    // Up in the time box keeps the typed 09:30 and sends focus back to the date box.
    key("0930", Qt::Key_Up);
    EXPECT_EQ(dialog.MaskEdit1->TextWithBlanks(), "09:30");
    ASSERT_EQ(QApplication::focusWidget(), dialog.DateEdit1);
    key("20240304", Qt::Key_Return);
    // With a valid date in place, Return applies 2024-03-04 09:30 with no new message and closes
    // the dialog.
    key("", Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(attendance(3).last(), "2024-03-04|월|2024-03|2024-03-04 09:30:00||||||지각|");
}

TEST_F(Attendance, ChecksWaitForTheWorkingHours)
{
    // Without setHours, no weekday working hours exist.
    choose(1);
    screen->btnCheckIn->click();
    // A weekday check-in is refused with a warning, and no row or Status change is written.
    EXPECT_EQ(dialogs.last(), "평일 출근시간과 퇴근시간이 설정되지 않았습니다.\r\r[기초]에서 근무시간을 먼저 입력하세요.");
    EXPECT_EQ(dialogs.shown().last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(count("InoutChk"), 0);
    EXPECT_FALSE(status(1));

    // Sunday has no hours to wait for.
    clock.moveTo(At("2024-03-10 10:00:00"));
    readGreeting();
    screen->btnCheckIn->click();
    EXPECT_TRUE(status(1));

    // A Monday check-out still needs them.
    clock.moveTo(At("2024-03-11 01:00:00"));
    dialogs.clear();
    screen->btnCheckOut->click();
    // The refused check-out gives one message. The Sunday row stays open, and Status stays true.
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(status(1));
    EXPECT_EQ(attendance(1), QStringList{"2024-03-10|일|2024-03|2024-03-10 10:00:00|||||||"});
}

TEST_F(Attendance, AFailedCheckWritesNothing)
{
    setHours();
    choose(2);
    // The trigger aborts only the Status update for code 2. The InoutChk count staying at 0 shows
    // that the check-in's row is rolled back with it.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE OF Status ON Damdang WHEN OLD.code = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    screen->btnCheckIn->click();
    EXPECT_TRUE(dialogs.last().endsWith("저장하지 못했습니다.")) << dialogs.last().toStdString();
    EXPECT_EQ(dialogs.shown().last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(count("InoutChk"), 0);
    EXPECT_FALSE(status(2));
    // The screen's data sets show the empty table again, and Damdang is not left in an editing
    // state.
    EXPECT_EQ(dm->DbInoutChk->RecordCount(), 0);
    EXPECT_EQ(dm->DbDamdang->State(), db::DataSetState::Browse);

    // Another staff member checks in as usual.
    choose(3);
    // The trigger's WHEN matches only code 2, so code 3 checks in normally.
    readGreeting();
    screen->btnCheckIn->click();
    EXPECT_EQ(count("InoutChk"), 1);
}

TEST_F(Attendance, TheAttendanceGridIsReadOnly)
{
    setHours();
    choose(1);
    readGreeting();
    screen->btnCheckIn->click();
    DbGridModel* model = screen->DBGrid2->Model();
    ASSERT_EQ(model->rowCount(), 1);
    // Every column of the one attendance row must refuse editing.
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable) << column;
    // The first cell of the staff grid must refuse editing too.
    EXPECT_FALSE(screen->DBGrid1->Model()->flags(screen->DBGrid1->Model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(Attendance, TheGreetingClosesItselfAfterThreeSeconds)
{
    TFrmInoutChkMessage box;
    box.Fill("김미영", clock.Now(), "즐거운 하루 보내세요");
    box.show();
    // Timer1Timer is called by hand after the recording clock moves. At 2 of 3 seconds, the
    // countdown line shows one second left and the box stays; at 3 seconds it hides.
    clock.advance(2);
    box.Timer1Timer();
    EXPECT_EQ(box.Panel4->text(), "1초후에 자동으로 사라집니다.");
    EXPECT_TRUE(box.isVisible());
    clock.advance(1);
    box.Timer1Timer();
    EXPECT_FALSE(box.isVisible());

    // On its own timer, and by a click on the countdown line.
    TFrmInoutChkMessage timed;
    // The clock advances once exec's event loop is running, so the box's own timer finds three
    // seconds have passed and accepts.
    QTimer::singleShot(0, [&] { clock.advance(3); });
    EXPECT_EQ(timed.exec(), QDialog::Accepted);
    TFrmInoutChkMessage clicked;
    clicked.show();
    QTest::mouseClick(clicked.Panel4, Qt::LeftButton);
    EXPECT_FALSE(clicked.isVisible());
}

TEST_F(Attendance, TheWorkingHoursAreTimesOfDay)
{
    {
        // The braces end the dialog's life before Basic is read.
        TFrmBasic basic;
        basic.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&basic));
        // All four boxes start blank.
        for (TimeBox* box : {basic.MaskEdit1, basic.MaskEdit2, basic.MaskEdit3, basic.MaskEdit4})
            EXPECT_EQ(box->TextWithBlanks(), "  :  ");
        typeInto(basic.MaskEdit1, "0900");
        typeInto(basic.MaskEdit2, "1800");
        typeInto(basic.MaskEdit3, "0930");
        // With the fourth box still blank, applying is refused with the range message.
        basic.BitBtn1Click();
        EXPECT_EQ(dialogs.last(), "근무시간을 00:00부터 23:59 사이의 시각으로 입력하세요.\r\r예) 09:00, 18:30");
        // The time 24:60 gives the second message, and no Basic row is written. The next try with
        // 13:30 adds no third message and accepts.
        typeInto(basic.MaskEdit4, "2460");
        basic.BitBtn1Click();
        EXPECT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(count("Basic"), 0);
        typeInto(basic.MaskEdit4, "1330");
        basic.BitBtn1Click();
        EXPECT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(basic.result(), QDialog::Accepted);
    }
    // The table holds one row, in the boxes' order.
    EXPECT_EQ(rows("SELECT * FROM Basic"), QStringList{"09:00|18:00|09:30|13:30"});

    // A new dialog loads the stored times. Changing one box rewrites that single row instead of
    // adding another.
    TFrmBasic again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    EXPECT_EQ(again.MaskEdit3->TextWithBlanks(), "09:30");
    typeInto(again.MaskEdit2, "1900");
    again.BitBtn1Click();
    EXPECT_EQ(rows("SELECT * FROM Basic"), QStringList{"09:00|19:00|09:30|13:30"});
}

TEST_F(Attendance, TheScreenFitsAndItsAttendanceGridTakesTheHeight)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    screen->show();
    QApplication::processEvents();
    const QRect available = screen->screen()->availableGeometry();
    EXPECT_LE(screen->frameGeometry().width(), available.width());
    EXPECT_LE(screen->frameGeometry().height(), available.height());
    // The grid loses exactly the 100 pixels the window loses, so it alone takes the vertical
    // slack.
    const int gridHeight = screen->DBGrid2->height();
    EXPECT_GT(gridHeight, 200);
    screen->resize(screen->width(), screen->height() - 100);
    QApplication::processEvents();
    EXPECT_EQ(screen->DBGrid2->height(), gridHeight - 100);
    EXPECT_GT(screen->DBGrid1->horizontalHeader()->count(), 0);
}

}
