/*
 * Tests the bulk Surem SMS form and its send run against the simulated service: the grid built
 * from a customer query, login and balance, personalised sends, and how each service result either
 * ends a run or lets it go on. SuremFormTest seeds four customers and an account. It opens a
 * TFrmSurem over a handed-over query and reads outcomes back from the grid cells and from the
 * simulator's journal of library calls. Tests that send call login first, because the send button
 * only turns on after a good login. SuremRunTest drives surem::SendQueue directly over a queue of
 * three, running each case on a fresh connection.
 */
#include "SmsFixture.h"

#include "common/DateBox.h"
#include "common/DynPanel.h"
#include "common/TimeBox.h"
#include "common/uNumIntEdit.h"
#include "messaging/RecipientGrid.h"
#include "messaging/SmsLibraries.h"
#include "messaging/SuremSend.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uSurem.h"
#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingShell.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The account the simulator is seeded with and the forms log in as; settings checks compare the
// stored ID against it.
const QString Account = "shop1";

}

// The bulk form against the simulated service: a customer list of four with mobile numbers (one
// without, left out), an account that buys `cash / price` messages.
class SuremFormTest : public SimulatedSmsTest {
protected:
    void SetUp() override
    {
        SimulatedSmsTest::SetUp();
        installSurem();
        // Rows are Gono, Name, HandPhone, yBirthday, yMarryday. The third customer's phone is not
        // a number, so the list shows three rows. The fourth has a blank name and the second an
        // anniversary that is not a date, which the grid test checks.
        const QList<QList<QVariant>> customers{
            {"0001", "김민지", "010-1234-5678", "2026-05-12", "2026-10-01"},
            {"0002", "이서연", "010-2222-3333", "", "x"},
            {"0003", "박지훈", "없음", "2026-01-02", ""},
            {"0004", " ", "011-555-6666", "2026-03-04", ""},
        };
        for (const auto& c : customers)
            AddRow(Dm->DbGomast, {{"Gono", c[0]}, {"Name", c[1]}, {"HandPhone", c[2]}, {"yBirthday", c[3]},
                               {"yMarryday", c[4]}});
        // Cash 1000 at a price of 20 buys 50 messages, so each successful send lowers the shown
        // balance by 20; three sends leave 940 and 47.
        sim.suremAccount(Account, "pw", 1000, 20, "뷰티샵", {"02", "555", "1234"});
    }

    // Builds a form from one of the two list shapes. The plain list carries birthday and
    // anniversary; the reservation list carries a YDate and a fixed yTime of 14:30, which the grid
    // joins into one column.
    std::unique_ptr<TFrmSurem> open(bool reservation = false)
    {
        auto form = std::make_unique<TFrmSurem>();
        if (reservation)
            form->LoadRecipients(handOver("SELECT Name, HandPhone, yBirthday AS YDate, '14:30' AS yTime FROM Gomast ORDER BY Gono"),
                                 nullptr, true);
        else
            form->LoadRecipients(handOver("Select Gono, Name, HandPhone, ybirthday, ymarryday from Gomast ORDER BY GONO"),
                                 nullptr, false);
        return form;
    }

    // The assertion prints the last dialog if the send button stays off. Dialogs are cleared so
    // each test sees only those of its own send. This login leaves two journal entries, which is
    // why functions().mid(2) below starts at the send.
    void login(TFrmSurem& form)
    {
        form.edtUserId->setText(Account);
        form.edtPassword->setText("pw");
        form.btnLogIn->click();
        ASSERT_TRUE(form.btnSend->isEnabled()) << dialogs.last().toStdString();
        dialogs.clear();
    }

    static QString cell(const TFrmSurem& form, int row, int column)
    {
        return form.Grid->item(row, column)->text();
    }
    static bool ticked(const TFrmSurem& form, int row)
    {
        return form.Grid->item(row, 1)->checkState() == Qt::Checked;
    }
    // Reads the last grid column, which holds each row's result text: ready before a send, then
    // success or failure.
    static QStringList results(const TFrmSurem& form)
    {
        QStringList r;
        for (int row = 0; row < form.Grid->rowCount(); ++row)
            r << cell(form, row, form.Grid->columnCount() - 1);
        return r;
    }

    // The counters of each SMSSend call: count, index in the connection, index in the queue.
    QList<QList<int>> sendCounters()
    {
        QList<QList<int>> c;
        for (const QJsonObject& call : sim.calls("SMSSend")) {
            const QJsonObject a = call["args"].toObject();
            c << QList<int>{a["count"].toInt(), a["indexInConnection"].toInt(), a["indexInQueue"].toInt()};
        }
        return c;
    }

    // Function names of every library call in order; tests slice this list to isolate the calls of
    // one send.
    QStringList functions()
    {
        QStringList f;
        for (const QJsonValue v : sim.journal())
            f << v.toObject()["func"].toString();
        return f;
    }
};

TEST_F(SuremFormTest, ListsTheRecipientsOfBothKindsOfList)
{
    auto form = open();
    EXPECT_EQ(form->StatusDll->text(), "DLL OK");
    // Nine columns in the plain list: number, tick, name, three phone parts, birthday, anniversary
    // and result.
    ASSERT_EQ(form->Grid->columnCount(), 9);
    ASSERT_EQ(form->Grid->rowCount(), 3);
    EXPECT_EQ(form->edtTotal->text(), "3");
    EXPECT_EQ(cell(*form, 0, 0), "1");
    EXPECT_EQ(cell(*form, 0, 2), "김민지");
    EXPECT_EQ((QStringList{cell(*form, 0, 3), cell(*form, 0, 4), cell(*form, 0, 5)}), (QStringList{"010", "1234", "5678"}));
    // Dates are shown as month and day only, so 2026-05-12 becomes 05월12일.
    EXPECT_EQ(cell(*form, 0, 6), "05월12일");
    EXPECT_EQ(cell(*form, 0, 7), "10월01일");
    EXPECT_EQ(cell(*form, 1, 7), "");  // not a date
    // A blank name is replaced by a default form of address.
    EXPECT_EQ(cell(*form, 2, 2), "고객");
    EXPECT_EQ(results(*form), (QStringList{"준비", "준비", "준비"}));
    EXPECT_TRUE(ticked(*form, 0) && ticked(*form, 1) && ticked(*form, 2));

    auto reservations = open(true);
    // The reservation list has one column fewer. Column 6 holds the reservation day and time
    // together, and an empty YDate leaves it empty.
    ASSERT_EQ(reservations->Grid->columnCount(), 8);
    EXPECT_EQ(cell(*reservations, 0, 6), "05월12일 14:30");
    EXPECT_EQ(cell(*reservations, 1, 6), "");
    EXPECT_EQ(reservations->Grid->horizontalHeaderItem(6)->text(), "예약일");
}

TEST_F(SuremFormTest, LoginShowsTheBalanceAndTheSenderAndKeepsTheId)
{
    auto form = open();
    EXPECT_FALSE(form->btnSend->isEnabled());
    // An empty ID is refused before any service call. Only the wrong-password attempt and the good
    // login reach UserLogin, which the count of two below checks.
    form->btnLogIn->click();
    EXPECT_EQ(dialogs.last(), "아이디를 입력하세요");
    form->edtUserId->setText(Account);
    form->edtPassword->setText("wrong");
    form->btnLogIn->click();
    EXPECT_EQ(dialogs.last(), "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류");
    EXPECT_FALSE(form->btnSend->isEnabled());
    login(*form);
    EXPECT_EQ(form->edtJanpay->Value(), 1000);
    EXPECT_EQ(form->edtCount->Value(), 50);
    EXPECT_EQ(form->edtSangho->text(), "뷰티샵");
    EXPECT_EQ(form->edtPhone2->text(), "555");
    EXPECT_FALSE(form->btnLogIn->isEnabled());
    EXPECT_TRUE(form->edtUserId->isReadOnly());
    EXPECT_TRUE(form->edtPassword->text().isEmpty());
    const QList<QJsonObject> logins = sim.calls("UserLogin");
    ASSERT_EQ(logins.size(), 2);
    EXPECT_EQ(sim.calls("UserCashCheck")[1]["args"].toObject()["company"].toString(), "KQ-R4M-TD");

    // Destroying the form writes the ID to the settings file. The raw file is then searched for
    // the password text to show it was not stored.
    form.reset();
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadString("SUREMID", "USERID", {}), Account);
    QFile ini(ProgramFile("Velona.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("pw"));
}

TEST_F(SuremFormTest, AllSentWithPersonalisedMessages)
{
    auto form = open();
    login(*form);
    form->edtSendDate->SetDate(QDate(2099, 5, 12));
    form->edtSendTime->setText("14:30");
    // Placeholders take each row's own values. The second customer has no birthday, so that
    // placeholder becomes empty and leaves two spaces.
    form->edtMessage->setPlainText("{{성명}}님 생일 {{생일}} 축하");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"전송 요청 완료"});
    EXPECT_EQ(results(*form), (QStringList{"성공", "성공", "성공"}));
    EXPECT_FALSE(ticked(*form, 0) || ticked(*form, 1) || ticked(*form, 2));
    // Each SMSSend carries the queue size, its index in the current connection and its index in
    // the queue. With no failure, one connection carries all three, so the last two counters
    // agree.
    EXPECT_EQ(sendCounters(), (QList<QList<int>>{{3, 1, 1}, {3, 2, 2}, {3, 3, 3}}));
    const QJsonObject first = sim.calls("SMSSend")[0]["args"].toObject();
    EXPECT_EQ(first["message"].toString(), "김민지님 생일 05월12일 축하");
    EXPECT_EQ(first["name"].toString(), "김민지");
    EXPECT_EQ(first["sender"].toString(), "뷰티샵");
    EXPECT_EQ(first["partner"].toString(), "타르빅시스템");
    // The date goes out as yyyyMMdd, and 14:30 goes out as 143000 with seconds appended.
    EXPECT_EQ(first["date"].toString(), "20990512");
    EXPECT_EQ(first["time"].toString(), "143000");
    EXPECT_EQ(first["callback2"].toString(), "555");
    EXPECT_EQ(sim.calls("SMSSend")[1]["args"].toObject()["message"].toString(), "이서연님 생일  축하");
    // Three sends at 20 each: 1000 − 60 = 940 left, and 50 − 3 = 47 messages.
    EXPECT_EQ(form->edtJanpay->Value(), 940);
    EXPECT_EQ(form->edtCount->Value(), 47);
    EXPECT_EQ(form->edtSent->text(), "3");
    // One connect, three sends and one close; the two journal entries before them belong to the
    // login.
    EXPECT_EQ(functions().mid(2), (QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSSend", "SMSClose"}));

    // A second request sends only what is still ticked: nothing.
    dialogs.clear();
    form->btnSendClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(sim.calls("SMSSend").size(), 3);
}

TEST_F(SuremFormTest, TheSendTimeGoesOutAsHhmm00AndAnIncompleteOrInvalidOneIsRefused)
{
    // A leading space in the hour is sent as a zero, so " 905" goes out as 090500. Three digits
    // leave the time incomplete, and hour 24 or minute 60 are out of range; all of these get the
    // same dialog and no call.
    const struct {
        const char* typed;
        const char* sent;  // empty: refused before anything is sent
    } cases[] = {{"1430", "143000"}, {"0905", "090500"}, {" 905", "090500"}, {"143", ""}, {"930", ""},
                 {"2400", ""},         {"1260", ""},         {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto form = open();
        login(*form);
        // Each case opens and logs in a new form, which adds to the journal, so only calls after
        // this point belong to this send.
        const int before = int(functions().size());
        form->edtMessage->setPlainText("안내");
        form->edtSendTime->clear();
        // Typing starts at the first position of the cleared box, so the keystrokes fill it from
        // the hour on.
        form->edtSendTime->setCursorPosition(0);
        QTest::keyClicks(form->edtSendTime, c.typed);
        form->btnSendClick();
        const QStringList called = functions().mid(before);
        if (*c.sent) {
            EXPECT_TRUE(called.contains("SMSSend")) << called.join(' ').toStdString();
            EXPECT_EQ(sim.calls("SMSSend").last()["args"].toObject()["time"].toString(), c.sent);
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{"발송 예약 시간을 00:00부터 23:59 사이의 시:분으로 입력하세요"});
            EXPECT_TRUE(called.isEmpty()) << called.join(' ').toStdString();
        }
        dialogs.clear();
    }
}

TEST_F(SuremFormTest, SeventyNineCountsAsSuccess)
{
    auto form = open();
    login(*form);
    // Only the second SMSSend answers 79. The run treats that as success and carries on over the
    // same connection, so the counters match a clean run.
    sim.script("SMSSend", {{"ret", 79}}, 1, 1);
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"전송 요청 완료"});
    EXPECT_EQ(results(*form), (QStringList{"성공", "성공", "성공"}));
    EXPECT_EQ(sendCounters(), (QList<QList<int>>{{3, 1, 1}, {3, 2, 2}, {3, 3, 3}}));
}

TEST_F(SuremFormTest, ARecipientFailureAnsweredYesGoesOnOverANewConnection)
{
    auto form = open();
    login(*form);
    // The second SMSSend answers 11, a fault of that recipient; answering Yes to the question lets
    // the run go on.
    sim.script("SMSSend", {{"ret", 11}}, 1, 1);
    dialogs.answer(Dialogs::Answer::Yes);
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    ASSERT_EQ(dialogs.shown().size(), 2);
    // The question joins the service's text to the continue prompt with two carriage returns.
    EXPECT_EQ(dialogs.shown()[0].text, "전화번호 이상\r\r계속 진행 할까요?");
    EXPECT_EQ(dialogs.shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.shown()[1].text, "전송 요청 완료");
    EXPECT_EQ(results(*form), (QStringList{"성공", "실패", "성공"}));
    // A failed row is unticked, so a later send does not retry it.
    EXPECT_FALSE(ticked(*form, 1));
    // The next message goes over a new connection: index 1 and the number of rows still to come.
    EXPECT_EQ(sendCounters(), (QList<QList<int>>{{3, 1, 1}, {3, 2, 2}, {1, 1, 3}}));
    // After the failure the connection is closed and a new one opened for the remaining row.
    EXPECT_EQ(functions().mid(2), (QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSClose", "SMSConnect", "SMSSend",
                                               "SMSClose"}));
    EXPECT_NE(sim.calls("SMSSend")[2]["args"].toObject()["connection"], sim.calls("SMSSend")[0]["args"].toObject()["connection"]);
    // Two successes at 20 each: 1000 − 40 = 960.
    EXPECT_EQ(form->edtJanpay->Value(), 960);
}

TEST_F(SuremFormTest, ARecipientFailureAnsweredNoStopsAndQueriesTheBalance)
{
    auto form = open();
    login(*form);
    sim.script("SMSSend", {{"ret", 11}}, 1, 1);
    dialogs.answer(Dialogs::Answer::No);
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts().last(), "전송 요청 중단됨");
    EXPECT_EQ(results(*form), (QStringList{"성공", "실패", "준비"}));
    // The third row was never tried, so it stays ticked and ready for a later send.
    EXPECT_TRUE(ticked(*form, 2));
    // Stopping closes the connection and then queries the balance, which gives 1000 − 20 = 980 for
    // the one success.
    EXPECT_EQ(functions().mid(2), (QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSClose", "UserCashCheck"}));
    EXPECT_EQ(form->edtJanpay->Value(), 980);
}

TEST_F(SuremFormTest, NoBalanceStopsTheRunAndKeepsTheRowTicked)
{
    auto form = open();
    login(*form);
    // Answer 67 ends the run without a question. The row that met it is marked failed but stays
    // ticked, unlike after a recipient failure, and nothing more is sent.
    sim.script("SMSSend", {{"ret", 67}}, 1, 1);
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    ASSERT_GE(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].text, "잔액부족");
    EXPECT_EQ(dialogs.shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.texts().last(), "전송 요청 중단됨");
    EXPECT_EQ(results(*form), (QStringList{"성공", "실패", "준비"}));
    EXPECT_TRUE(ticked(*form, 1));
    EXPECT_EQ(sim.calls("SMSSend").size(), 2);
}

TEST_F(SuremFormTest, AFailedConnectDisablesTheSendButton)
{
    auto form = open();
    login(*form);
    // A failed connect is reported in a dialog, turns the send button off, and sends nothing.
    sim.script("SMSConnect", {{"ret", 21}});
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"서버 접속 실패"});
    EXPECT_FALSE(form->btnSend->isEnabled());
    EXPECT_TRUE(sim.calls("SMSSend").isEmpty());
}

TEST_F(SuremFormTest, AFailedCloseOnYesEndsTheRunAtOnce)
{
    auto form = open();
    login(*form);
    // The first send fails as a recipient fault and Yes asks for a reconnect. The close before the
    // reconnect answers 22, so the run ends there with no new SMSConnect, and the quit button is
    // back on.
    sim.script("SMSSend", {{"ret", 80}});
    sim.script("SMSClose", {{"ret", 22}});
    dialogs.answer(Dialogs::Answer::Yes);
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"이동통사 번호 이상\r\r계속 진행 할까요?", "서버 전송 실패"}));
    EXPECT_EQ(functions().mid(2), (QStringList{"SMSConnect", "SMSSend", "SMSClose"}));
    EXPECT_EQ(results(*form), (QStringList{"실패", "준비", "준비"}));
    EXPECT_TRUE(form->btnQuit->isEnabled());
}

TEST_F(SuremFormTest, AServiceThatDoesNotAnswerInTimeStopsTheRun)
{
    auto form = open();
    login(*form);
    // The delayed answer outlasts the form's wait for a result. The row being sent is marked
    // failed, and the rest stay ready.
    sim.script("SMSSend", {{"delay_ms", 4000}});
    form->edtMessage->setPlainText("안내");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts().first(), "결과 수신 실패");
    EXPECT_EQ(results(*form), (QStringList{"실패", "준비", "준비"}));
}

TEST_F(SuremFormTest, BadInputStopsBeforeAnythingIsSent)
{
    sim.suremAccount(Account, "pw", 100, 20, "뷰티샵", {"02", "555", "1234"});  // buys 5
    auto form = open();
    login(*form);
    // With no message text, the send is refused first.
    form->btnSendClick();
    EXPECT_EQ(dialogs.last(), "메세지를 입력하세요");

    // Row 2's name brings its message past 80 bytes.
    form->Grid->item(1, 2)->setText(QString(20, QChar(0xAC00)));
    // Each syllable counts two bytes, so the name's 40 bytes plus 50 bytes of x give 90, over the
    // 80-byte limit. The dialog names the row by its one-based number, and no row's result
    // changes.
    form->edtMessage->setPlainText("{{성명}}" + QString(50, 'x'));
    form->btnSendClick();
    EXPECT_EQ(dialogs.last(), "[2] 번 고객 메세지 길이 초과 ");
    EXPECT_EQ(results(*form), (QStringList{"준비", "준비", "준비"}));

    // Six queued against a balance that buys five.
    for (int i = 0; i < 3; ++i) {
        // Added rows are zero-filled except for a phone of 010-777 with a last part of 1000, 2000
        // or 3000. Each is ticked, giving six queued.
        form->Grid->insertRow(form->Grid->rowCount());
        const int row = form->Grid->rowCount() - 1;
        for (int c = 0; c < form->Grid->columnCount(); ++c)
            form->Grid->setItem(row, c, new QTableWidgetItem(c == 5 ? QString("%1000").arg(i + 1) : "0"));
        form->Grid->item(row, 1)->setCheckState(Qt::Checked);
        form->Grid->item(row, 3)->setText("010");
        form->Grid->item(row, 4)->setText("777");
    }
    form->edtMessage->setPlainText("안내");
    // The plain message no longer uses the long name, so only the balance check refuses, six
    // against five, before any connect.
    form->btnSendClick();
    EXPECT_EQ(dialogs.last(), "잔액이 부족합니다.\r\r요금을 충전하고 발송하세요");
    EXPECT_TRUE(sim.calls("SMSConnect").isEmpty());
}

TEST_F(SuremFormTest, GridMenuAndSavedList)
{
    auto form = open();
    form->MenuSelNoneClick();
    EXPECT_FALSE(ticked(*form, 0) || ticked(*form, 1) || ticked(*form, 2));
    form->Grid->item(1, 1)->setCheckState(Qt::Checked);
    // Reversing flips each tick: rows 0 and 2 on, row 1 off.
    form->MenuSelReverseClick();
    EXPECT_TRUE(ticked(*form, 0) && !ticked(*form, 1) && ticked(*form, 2));
    form->MenuSellAllClick();
    EXPECT_TRUE(ticked(*form, 0) && ticked(*form, 1) && ticked(*form, 2));

    const QString path = folder.programPath() + "/명단";
    // The save dialog is answered with this path. The form appends .txt and writes the file in
    // CP949 with CRLF line ends.
    dialogs.choose(path);
    form->MenuSaveClick();
    QFile saved(path + ".txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = cp949::decode(saved.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // The file holds a header plus the three rows. The phone spans three columns, so the header
    // leaves two of them unnamed, and a tick is written as 1.
    EXPECT_EQ(lines[0], "순번,선택,성명,전화 번호,,,생일,기념일,결과");
    EXPECT_EQ(lines[1], "1,1,김민지,010,1234,5678,05월12일,10월01일,준비");
}

TEST_F(SuremFormTest, PaletteAndPhraseLibrary)
{
    auto form = open(true);
    form->AdvGrid1ClickCell(0, 1);  // "생일" in a reservation list adds nothing
    // Cells 0, 3 and 8 add the name placeholder, the reservation placeholder and a symbol. In
    // CP949 each Hangul syllable and the star take two bytes: 4 + 4, plus 4 + 10, plus 2 gives 24.
    form->AdvGrid1ClickCell(0, 0);
    form->AdvGrid1ClickCell(0, 3);
    form->AdvGrid1ClickCell(0, 8);
    EXPECT_EQ(form->edtMessage->toPlainText(), "{{성명}}{{예약일시분}}★");
    EXPECT_EQ(form->lbByte->text(), "24/80");
    form->edtMessage->setPlainText(QString(79, 'a'));
    form->AdvGrid1ClickCell(0, 8);  // 81 bytes: unchanged
    EXPECT_EQ(form->edtMessage->toPlainText(), QString(79, 'a'));

    // No theme is chosen at first. Saving is refused with no theme and also with the first entry,
    // which later lists the saved phrases of every theme.
    EXPECT_EQ(form->CbEmoticon->currentIndex(), -1);
    EXPECT_EQ(form->CbEmoticon->placeholderText(), "선택");
    form->btnSaveMessageClick();
    EXPECT_EQ(dialogs.last(), "저장할 테마를 선택하세요.");
    form->CbEmoticon->setCurrentIndex(0);
    form->btnSaveMessageClick();
    EXPECT_EQ(dialogs.last(), "저장할 테마를 선택하세요.");
    form->CbEmoticon->setCurrentIndex(3);
    form->edtMessage->setPlainText("생일 축하합니다");
    // The text is saved under the fourth entry. Saving an empty text next is refused, so one
    // record remains.
    form->btnSaveMessageClick();
    form->edtMessage->setPlainText("");
    form->btnSaveMessageClick();
    EXPECT_EQ(dialogs.last(), "저장할 내용이 없습니다.");
    ASSERT_EQ(form->QrEmoticon->RecordCount(), 1);
    form->CbEmoticon->setCurrentIndex(1);
    // Another theme shows none of it, and deleting there has nothing to remove.
    EXPECT_EQ(form->QrEmoticon->RecordCount(), 0);
    form->btnDeleteMessgeClick();  // an empty grid: only reloads
    form->CbEmoticon->setCurrentIndex(0);
    ASSERT_EQ(form->QrEmoticon->RecordCount(), 1);
    // A double click puts the chosen phrase into the message box.
    form->DBGridDblClick();
    EXPECT_EQ(form->edtMessage->toPlainText(), "생일 축하합니다");
    form->btnDeleteMessgeClick();
    EXPECT_EQ(form->QrEmoticon->RecordCount(), 0);
}

TEST_F(SuremFormTest, PanelAndPages)
{
    // Collects, in order, the addresses the form asks the shell to open.
    RecordingShell shell;
    auto form = open();
    EXPECT_EQ(form->DynPanel->ButtonLabel(), "[특수 문자/ 메세지 모음] 숨기기");
    form->DynPanel->SetExpand(false);
    EXPECT_EQ(form->DynPanel->ButtonLabel(), "[특수 문자/ 메세지 모음] 보이기");
    form->DynPanel->SetExpand(true);
    EXPECT_EQ(form->DynPanel->ButtonLabel(), "[특수 문자/ 메세지 모음] 숨기기");

    form->edtUserId->clear();
    // Charge needs an ID and opens nothing without one, so only the three later clicks reach the
    // shell.
    form->btnCharge->click();
    EXPECT_EQ(dialogs.last(), "아이디를 입력하세요");
    form->btnEtc->click();
    form->btnRegist->click();
    // The result page takes the ID as a percent-encoded query value, as the last check shows.
    form->edtUserId->setText("a&b c");
    form->btnResult->click();
    ASSERT_EQ(shell.opened.size(), 3);
    EXPECT_EQ(shell.opened[0].toString(), "http://www.surem.com");
    EXPECT_EQ(shell.opened[1].toString(), "http://www.surem.com/client/meru/regist.asp");
    EXPECT_EQ(shell.opened[2].toString(QUrl::FullyEncoded), "http://www.surem.com/client/meru/result.asp?usercode=a%26b%20c");
}

TEST_F(SmsTest, WithoutTheLibraryTheServiceActionsAreOff)
{
    // Rejecting the download dialog leaves the library unloaded.
    onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); });
    TFrmSurem form;
    EXPECT_EQ(form.StatusDll->text(), "DLL 실패");
    EXPECT_FALSE(form.btnLogIn->isEnabled());
    EXPECT_FALSE(form.btnJanpay->isEnabled());
    EXPECT_FALSE(form.btnSend->isEnabled());
}

// The send run alone over the stand-in library, as the form calls it: what the form is told and how
// the run ends, by the service's results.
class SuremRunTest : public SimulatedSmsTest {
protected:
    void SetUp() override
    {
        SimulatedSmsTest::SetUp();
        installSurem();
        // A handle of at least 32 is taken as loaded; TearDown frees it.
        handle = LoadSuremLibrary(nullptr);
        ASSERT_GE(handle, 32);
        sim.suremAccount(Account, "pw", 1000, 20, "뷰티샵", {"02", "555", "1234"});
        const QList<SuremGridRow> rows{{true, "김민지", "010", "1234", "5678", {}, {}},
                                       {true, "이서연", "010", "2222", "3333", {}, {}},
                                       {true, "최유리", "011", "555", "6666", {}, {}}};
        int overLong = 0;
        // All three rows have mobiles and the message is short, so all are queued and none is over
        // length.
        ASSERT_EQ(QueueSuremMessages("{{성명}}님 안내", rows, false, &queue, &overLong), 3);
    }
    void TearDown() override
    {
        FreeSuremLibrary(handle);
        SimulatedSmsTest::TearDown();
    }

    int handle = 0;
    QList<SuremQueued> queue;
};

TEST_F(SuremRunTest, RecipientFailuresReconnectAndOtherResultsStop)
{
    // Each script makes one call of func answer ret after the given number of normal calls.
    struct Script {
        const char* func;
        int ret;
        int after;
    };
    struct Case {
        const char* what;
        QList<Script> scripts;
        bool goOn;
        surem::RunEnd end;
        int result;
        QStringList told;
        QList<QList<int>> counters;  // count, index in the connection, index in the queue
    };
    using surem::RunEnd;
    // A recipient failure with go-on closes the connection, calls idle and reconnects, so the next
    // row goes as count 1, index 1, queue index 3. Answer 0 also counts as a recipient failure.
    // Stopping on a refusal or on 67 ends as Stopped. A failed reconnect ends as Broken, carrying
    // the connect's 21.
    const QList<Case> cases = {
        {"all taken", {}, true, RunEnd::Done, 0, {"성공 1 1", "성공 2 2", "성공 3 3"}, {{3, 1, 1}, {3, 2, 2}, {3, 3, 3}}},
        {"a refused number, go on", {{"SMSSend", 11, 1}}, true, RunEnd::Done, 0,
         {"성공 1 1", "실패 2 11", "idle", "성공 3 3"}, {{3, 1, 1}, {3, 2, 2}, {1, 1, 3}}},
        {"a refused number, stop", {{"SMSSend", 78, 0}}, false, RunEnd::Stopped, 0, {"실패 1 78"}, {{3, 1, 1}}},
        {"no balance", {{"SMSSend", 67, 1}}, true, RunEnd::Stopped, 0, {"성공 1 1", "중단 2 67"}, {{3, 1, 1}, {3, 2, 2}}},
        {"the reconnection fails", {{"SMSSend", 0, 0}, {"SMSConnect", 21, 0}}, true, RunEnd::Broken, 21, {"실패 1 0"},
         {{3, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own connection, and before keeps the counters to this case's sends.
        int connection = 0;
        ASSERT_EQ(surem::Connect(&connection), 0);
        for (const Script& s : c.scripts)
            sim.script(s.func, {{"ret", s.ret}}, 1, s.after);
        const qsizetype before = sim.calls("SMSSend").size();
        QStringList told;
        surem::RunEvents events;
        events.sent = [&](const SuremQueued& q, int sent) { told << QString("성공 %1 %2").arg(q.Num).arg(sent); };
        events.recipientFailed = [&](const SuremQueued& q, int result) {
            told << QString("실패 %1 %2").arg(q.Num).arg(result);
            return c.goOn;
        };
        events.stopped = [&](const SuremQueued& q, int result) { told << QString("중단 %1 %2").arg(q.Num).arg(result); };
        // Idle is recorded only right after a failure, so its place in told shows where the pause
        // between connections falls.
        events.idle = [&] {
            if (!told.isEmpty() && told.last().startsWith("실패"))
                told << "idle";
        };
        const surem::RunResult run =
            surem::SendQueue(&connection, queue, {Account, "뷰티샵", {"02", "555", "1234"}}, {}, {}, events);
        EXPECT_EQ(run.end, c.end);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.closed, 0);
        EXPECT_EQ(told, c.told);
        QList<QList<int>> counters;
        for (const QJsonObject& call : sim.calls("SMSSend").mid(before)) {
            const QJsonObject a = call["args"].toObject();
            counters << QList<int>{a["count"].toInt(), a["indexInConnection"].toInt(), a["indexInQueue"].toInt()};
        }
        EXPECT_EQ(counters, c.counters);
        // After a completed run, the last balance the run saw equals the account's balance in the
        // simulator.
        if (c.end == RunEnd::Done)
            EXPECT_EQ(run.lastCash, sim.suremCash(Account));
    }
}
