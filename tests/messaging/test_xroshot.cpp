/*
 * Tests the Xroshot side. Pure functions are covered first: reading recipients from a customer
 * query, cutting them into batches, send times and input errors. Then TFrmXroshot runs against the
 * simulated service through bind, SMS and voice runs, retries, reservations and the member pages.
 * XroshotFormTest seeds three customers, hands over the query and sets the global FrmXroshot that
 * the result callback writes to; TearDown clears it. The last test calls xroshot::SubmitBatches
 * directly to show four attempts per batch.
 */
#include "SmsFixture.h"

#include "common/DateBox.h"
#include "messaging/RecipientGrid.h"
#include "messaging/RecipientPage.h"
#include "messaging/ReservedSend.h"
#include "messaging/SmsLibraries.h"
#include "messaging/SmsTexts.h"
#include "messaging/XroshotSend.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uDspWeb.h"
#include "messaging/uXroshot.h"
#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingClock.h"
#include "support/Xvfb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

TEST(XroshotRecipients, NumbersAndNamesFromTheList)
{
    TestDataFolder folder;
    TDm dm(folder.dataPath());
    // Spaces and the batch separators ':' and ';' are dropped from names, and numbers keep only
    // their digits. A blank name gets a default.
    const QList<QList<QVariant>> rows{
        {"0001", "김 민:지;", "02-555-1234", "010-1234-5678"},
        {"0002", "  ", "031-123-4567", "010-123-456"},  // a 9-digit mobile is dropped
        {"0003", "박지훈", "555-1234", ""},             // neither number: not listed
        {"0004", "최", "", "011 5555 6666"},
    };
    for (const auto& r : rows) {
        dm.DbGomast->Append();
        dm.DbGomast->FieldByName("Gono").SetAsString(r[0].toString());
        dm.DbGomast->FieldByName("Name").SetAsString(r[1].toString());
        dm.DbGomast->FieldByName("Tel1").SetAsString(r[2].toString());
        dm.DbGomast->FieldByName("HandPhone").SetAsString(r[3].toString());
        dm.DbGomast->Post();
    }
    db::Query list(dm.Database);
    list.SetSQL("Select Name, Tel1, HandPhone from Gomast ORDER BY GONO");
    list.Open();
    const QList<XroshotRecipient> read = ReadXroshotRecipients(list);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].name, "김민지");
    EXPECT_EQ(read[0].phone, "025551234");
    EXPECT_EQ(read[0].mobile, "01012345678");
    EXPECT_EQ(read[1].name, "성명없음");
    EXPECT_EQ(read[1].phone, "0311234567");
    EXPECT_EQ(read[1].mobile, "");
    EXPECT_EQ(read[2].mobile, "01155556666");
    EXPECT_EQ(read[2].phone, "");
}

TEST(XroshotBatches, HundredEntriesAndThreeThousandThreeHundredBytes)
{
    QList<XroshotRecipient> many;
    // Each of the 250 recipients has a mobile, and a batch holds at most 100 entries: 100, 100,
    // 50.
    for (int i = 0; i < 250; ++i)
        many.append({QString("고객%1").arg(i), QString("0101234%1").arg(i, 4, 10, QChar('0')), {}, true});
    XroshotBatches b = BuildXroshotBatches(many, XroshotKind::Sms, true);
    ASSERT_EQ(b.batches.size(), 3);
    EXPECT_EQ((QList<int>{b.batches[0].entries, b.batches[1].entries, b.batches[2].entries}), (QList<int>{100, 100, 50}));
    EXPECT_EQ(b.total, 250);
    EXPECT_TRUE(b.batches[0].text.startsWith("고객0:01012340000;고객1:01012340001;"));

    // Long names close a batch as soon as its text would pass 3,300 bytes.
    QList<XroshotRecipient> longNames;
    for (int i = 0; i < 70; ++i)
        longNames.append({QString(20, QChar(0xAC00)), "01012345678", {}, true});  // 40 + 13 bytes an entry
    b = BuildXroshotBatches(longNames, XroshotKind::Sms, true);
    ASSERT_EQ(b.batches.size(), 2);
    // Each entry is 40 + 1 + 11 + 1 = 53 bytes. 62 entries give 3286 bytes and a 63rd would give
    // 3339, so the first batch holds 62 and the second the other 8.
    EXPECT_EQ(b.batches[0].entries, 3300 / 53);
    EXPECT_LE(cp949::byteLength(b.batches[0].text), 3300);

    QList<XroshotRecipient> tooMany;
    // More than 10,000 recipients marks the list as over the limit; exactly 10,000 does not.
    for (int i = 0; i < 10001; ++i)
        tooMany.append({"a", "01012345678", {}, true});
    EXPECT_TRUE(BuildXroshotBatches(tooMany, XroshotKind::Sms, true).overLimit);
    tooMany.removeLast();
    EXPECT_FALSE(BuildXroshotBatches(tooMany, XroshotKind::Sms, true).overLimit);

    // SMS goes to mobiles only; voice to the basic number first, else the other one.
    const QList<XroshotRecipient> mixed{{"폰", "", "025551234", true},
                                        {"둘", "01011112222", "0312223333", true},
                                        {"안", "01099998888", "", false}};
    // Fields are name, mobile, basic number and selected. The unselected recipient is left out,
    // and SMS skips the one without a mobile.
    EXPECT_EQ(BuildXroshotBatches(mixed, XroshotKind::Sms, true).batches[0].text, "둘:01011112222;");
    // With false, voice takes the mobile when there is one, otherwise the basic number.
    EXPECT_EQ(BuildXroshotBatches(mixed, XroshotKind::Voice, true).batches[0].text, "폰:025551234;둘:0312223333;");
    EXPECT_EQ(BuildXroshotBatches(mixed, XroshotKind::Voice, false).batches[0].text, "폰:025551234;둘:01011112222;");
}

TEST(XroshotSendTime, ReservedOrSoonAndNeverPast)
{
    const QDateTime now(QDate(2026, 5, 12), QTime(23, 58, 0));
    // A reservation joins date, hour and minute with 00 seconds.
    EXPECT_EQ(XroshotSendTime(true, QDate(2026, 5, 13), "09", "30", now), "20260513093000");
    EXPECT_EQ(XroshotSendTime(false, {}, {}, {}, now), "20260513000219");  // 259.2 seconds later
    // 23:50 today is before 23:58, so it counts as past; the soon time does not.
    EXPECT_TRUE(XroshotTimeIsPast(XroshotSendTime(true, QDate(2026, 5, 12), "23", "50", now), now));
    EXPECT_FALSE(XroshotTimeIsPast(XroshotSendTime(false, {}, {}, {}, now), now));

    // The checks run subject, then callback number, then content, each failing alone. Voice
    // content is capped at 1000 CP949 bytes, while 40 syllables, 80 bytes, pass for SMS.
    EXPECT_EQ(XroshotInputError(XroshotKind::Sms, "", "", ""), "문자제목이 입력되지 않았습니다.\r문자제목을 입력하세요");
    EXPECT_EQ(XroshotInputError(XroshotKind::Sms, "s", "", ""), "회신번호가 입력되지 않았습니다.\r회신번호를 내용를 입력하세요");
    EXPECT_EQ(XroshotInputError(XroshotKind::Voice, "s", "1", ""), "전송할 내용이 입력되지 않았습니다.\r전송할 내용를 입력하세요");
    EXPECT_EQ(XroshotInputError(XroshotKind::Voice, "s", "1", QString(1001, 'a')),
              "전송할 내용이 1000바이트를 초과 하였습니다.\r전송할 내용의 입력 글자수를 줄이세요");
    EXPECT_EQ(XroshotInputError(XroshotKind::Sms, "s", "1", QString(40, QChar(0xAC00))), "");
}

// The form against the simulated service.
class XroshotFormTest : public SimulatedSmsTest {
protected:
    void SetUp() override
    {
        SimulatedSmsTest::SetUp();
        installXroshot();
        // Payment method 23 is accepted. A fee of 30 gives the 90 in the SMS callback for three
        // recipients.
        sim.xroshotAccount({{"id", "shop1"}, {"password", "pw"}, {"number", "070123"}, {"sender", "뷰티샵"},
                            {"mobile", "01099990000"}, {"billing", 2}, {"payment", 23}, {"balance", 100000},
                            {"fee", 30}});
        for (int i = 0; i < 3; ++i)
            AddRow(Dm->DbGomast, {{"Gono", QString("000%1").arg(i)}, {"Name", QString("고객%1").arg(i)},
                               {"Tel1", "02-555-000" + QString::number(i)}, {"HandPhone", "010-1234-567" + QString::number(i)}});
        // This query is the list the form is built with; all three customers have both numbers.
        handOver("Select Name, Tel1, HandPhone from Gomast ORDER BY GONO");
        form = std::make_unique<TFrmXroshot>();
        // The result callback writes through this global, and without it callbacks are dropped, as
        // a later test shows.
        FrmXroshot = form.get();
        // Batches go out without a pause between them.
        form->BatchPauseMs = 0;
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        FrmXroshot = nullptr;
        SimulatedSmsTest::TearDown();
    }

    void bind(const QString& password = "pw")
    {
        form->edtId->setText("shop1");
        form->edtPassword->setText(password);
        form->BindBtnClick();
    }

    void prepareSms()
    {
        form->BitBtn2Click();
        form->edtSmsSubject->setText("안내");
        form->edtSmsCallback->setText("025551234");
        form->edtSMS->setPlainText("예약을 확인해 주세요");
    }

    // The log's lines, which the bind and the result callback append to.
    QStringList logLines() const { return form->MemoLog->toPlainText().split('\n'); }

    // Waits until the log holds a line.
    bool waitForLog(const QString& line)
    {
        // The result arrives by callback after the send, so tests poll the log for up to five
        // seconds.
        return QTest::qWaitFor([&] { return logLines().contains(line); }, 5000);
    }

    std::unique_ptr<TFrmXroshot> form;
};

TEST_F(XroshotFormTest, BindShowsTheAccountAndAllowsSending)
{
    bind();
    // One success line, then the account fields the bind read from the user info and balance
    // calls.
    EXPECT_EQ(logLines(), (QStringList{"로그인   : XROSHOT RESULT : 성공", "  크로샷번호   = 070123", "  발송용이름   = 뷰티샵",
                                       "  핸드폰번호   = 01099990000", "  크로샷번호   = 070123", "  결제방법      = 23",
                                       "  현재잔액      = 100000"}));
    EXPECT_EQ(form->BindBtn->text(), "접속 완료");
    EXPECT_FALSE(form->BindBtn->isEnabled());
    EXPECT_TRUE(form->btnSendSms->isEnabled() && form->btnSendTTS->isEnabled());
    const QJsonObject args = sim.calls("fn_x_bind")[0]["args"].toObject();
    EXPECT_EQ(args["domain"].toString(), "xroshot.com");
    EXPECT_EQ(args["callback"].toInt(), 1);
    EXPECT_EQ(sim.calls("fn_x_user_info")[0]["args"].toObject()["serviceCode"].toString(), "070709182634");
    EXPECT_EQ(sim.calls("fn_x_money_status")[0]["args"].toObject()["number"].toString(), "070123");
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Closing unbinds with what the bind captured and keeps the ID, never the password.
    form->accept();
    ASSERT_EQ(sim.calls("fn_x_unbind").size(), 1);
    EXPECT_EQ(sim.calls("fn_x_unbind")[0]["args"].toObject()["password"].toString(), "pw");
    // The ID is stored under section id, key 0.
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadString("id", "0", {}), "shop1");
}

TEST_F(XroshotFormTest, AWrongPasswordOrAFailedCallStopsTheBind)
{
    // A refused password is logged as the service's result and leaves the bind button on for
    // another try. A failing library call instead shows a dialog.
    bind("bad");
    EXPECT_EQ(logLines(), QStringList{"로그인   : XROSHOT RESULT : 잘못된 비밀번호(BIND)"});
    EXPECT_TRUE(form->BindBtn->isEnabled());
    sim.script("fn_x_bind", {{"ret", 5}});
    bind();
    EXPECT_EQ(dialogs.last(), "로그인 : FUNCTION CALL : Xroshot 접속 에러");
    EXPECT_FALSE(form->btnSendSms->isEnabled());
}

TEST_F(XroshotFormTest, APaymentMethodThatIsNotAllowedKeepsSendingOff)
{
    // Payment method 22 ends the bind with a dialog, and both send buttons stay off.
    sim.xroshotAccount({{"id", "shop1"}, {"password", "pw"}, {"number", "070123"}, {"billing", 2}, {"payment", 22}});
    bind();
    EXPECT_EQ(dialogs.texts(), QStringList{"전화요금 합산 청구 등록 후 이용하세요"});
    EXPECT_FALSE(form->btnSendSms->isEnabled());
    EXPECT_FALSE(form->btnSendTTS->isEnabled());
}

TEST_F(XroshotFormTest, ASmsRunAndItsCallbackWithFeeAndSendNumber)
{
    bind();
    prepareSms();
    EXPECT_EQ(form->Recipients->Count->text(), "3");
    form->btnSendSmsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"전송요청을 완료하였습니다...."});
    EXPECT_FALSE(form->btnSendSms->isEnabled());
    EXPECT_EQ(form->Pages->currentWidget(), form->MemoLog);
    ASSERT_EQ(sim.calls("fn_x_submit_2").size(), 1);
    const QJsonObject a = sim.calls("fn_x_submit_2")[0]["args"].toObject();
    // Kind 1 is SMS and 2 is voice. The send time has the 14-character yyyyMMddhhmmss form.
    EXPECT_EQ(a["kind"].toInt(), 1);
    EXPECT_EQ(a["batch"].toInt(), 1);
    EXPECT_EQ(a["count"].toInt(), 3);
    EXPECT_EQ(a["list"].toString(), "고객0:01012345670;고객1:01012345671;고객2:01012345672;");
    EXPECT_EQ(a["smsText"].toString(), "예약을 확인해 주세요");
    EXPECT_EQ(a["voiceText"].toString(), "");
    EXPECT_EQ(a["answers"].toInt(), 0);
    EXPECT_EQ(a["sendTime"].toString().size(), 14);
    EXPECT_EQ(a["callbackNumber"].toString(), "025551234");
    // Fee 30 × 3 recipients = 90, reported through the callback.
    ASSERT_TRUE(waitForLog("  요금        = 90"));
    EXPECT_TRUE(logLines().contains("전송결과 : XROSHOT RESULT : 성공"));
    EXPECT_TRUE(logLines().contains("  발송회차    = 1001"));
}

TEST_F(XroshotFormTest, ACallbackWithAFailureShowsItsText)
{
    bind();
    prepareSms();
    // The callback reports result 7, which is logged as its text with no fee lines.
    sim.script("fn_x_submit_2", {{"callback", 7}});
    form->btnSendSmsClick();
    ASSERT_TRUE(waitForLog("전송결과 : XROSHOT RESULT : 크로샷 머니 부족"));
    EXPECT_FALSE(form->MemoLog->toPlainText().contains("요금"));
}

TEST_F(XroshotFormTest, ABatchIsTriedFourTimes)
{
    bind();
    prepareSms();
    // The first three attempts answer 3 and each is logged. The fourth is taken, so the run ends
    // with the plain completion message.
    sim.script("fn_x_submit_2", {{"ret", 3}}, 3);
    form->btnSendSmsClick();
    EXPECT_EQ(sim.calls("fn_x_submit_2").size(), 4);
    EXPECT_EQ(logLines().mid(0, 3), QStringList(3, "발송 [1] : FUNCTION CALL : 크로샷 데이타 전송 에러"));
    EXPECT_EQ(dialogs.texts(), QStringList{"전송요청을 완료하였습니다...."});
}

TEST_F(XroshotFormTest, FourFailuresGiveTheBatchUpAndSaySo)
{
    bind();
    prepareSms();
    // Four refusals use up the attempts. The completion message then adds the number of batches
    // given up over all batches, 1 / 1.
    sim.script("fn_x_submit_2", {{"ret", 6}}, 4);
    form->btnSendSmsClick();
    EXPECT_EQ(sim.calls("fn_x_submit_2").size(), 4);
    EXPECT_EQ(dialogs.texts(), QStringList{"전송요청을 완료하였습니다....\r\r보내지 못한 묶음: 1 / 1"});
}

TEST_F(XroshotFormTest, AVoiceRunUsesTheBasicNumberAndTheAnswers)
{
    bind();
    form->BitBtn2Click();
    form->edtTTSSubject->setText("안내");
    form->edtTTSCallback->setText("025551234");
    form->edtTTS->setPlainText("내일 예약이 있습니다. 확인은 1번, 취소는 2번을 눌러 주세요");
    // Ticking the answers box enables the answer count, which is sent as answers 2. Voice goes to
    // the basic numbers from Tel1.
    form->Anser->setChecked(true);
    form->AnserClick();
    EXPECT_TRUE(form->cbAnswers->isEnabled());
    form->cbAnswers->setCurrentText("2");
    form->btnSendTTSClick();
    const QJsonObject a = sim.calls("fn_x_submit_2")[0]["args"].toObject();
    EXPECT_EQ(a["kind"].toInt(), 2);
    EXPECT_EQ(a["answers"].toInt(), 2);
    EXPECT_EQ(a["list"].toString(), "고객0:025550000;고객1:025550001;고객2:025550002;");
    EXPECT_EQ(a["smsText"].toString(), "");
}

TEST_F(XroshotFormTest, AReservedTimeInThePastSendsNothing)
{
    bind();
    prepareSms();
    // Ticking the reservation enables its date. A date in 2020 is in the past, so the send stops
    // with a dialog and no submission.
    form->SmsReserve->Check->setChecked(true);
    form->chkSmsClick();
    EXPECT_TRUE(form->SmsReserve->Date->isEnabled());
    form->SmsReserve->Date->SetDate(QDate(2020, 1, 1));
    form->btnSendSmsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"예약시간을 과거시간으로 지정하셨습니다.\r에약시간을 다시 지정하세요"});
    EXPECT_TRUE(sim.calls("fn_x_submit_2").isEmpty());

    dialogs.clear();
    // With every row deselected there is no one to send to.
    form->btnSelectCancelClick();
    form->btnSendSmsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"전송할 인원이 없습니다."});
}

TEST_F(XroshotFormTest, EachPageSendsAtTheTimeItsOwnReservationSays)
{
    // The clock is held at 23:30, so the default reservation can be checked.
    const RecordingClock clock(QDateTime(QDate(2026, 3, 2), QTime(23, 30)));
    bind();
    prepareSms();
    form->edtTTSSubject->setText("안내");
    form->edtTTSCallback->setText("025551234");
    form->edtTTS->setPlainText("내일 예약이 있습니다");
    struct Page {
        ReservedSend* reserve;
        QPushButton* send;
        const char* hour;
        const char* minute;
    };
    for (const Page& p : {Page{form->SmsReserve, form->btnSendSms, "10", "30"},
                          Page{form->TTSReserve, form->btnSendTTS, "11", "50"}}) {
        EXPECT_FALSE(p.reserve->Date->isEnabled() || p.reserve->Hour->isEnabled() || p.reserve->Minute->isEnabled());
        p.reserve->Check->click();
        EXPECT_TRUE(p.reserve->Date->isEnabled() && p.reserve->Hour->isEnabled() && p.reserve->Minute->isEnabled());
        // 72 minutes after 23:30 is the next day.
        EXPECT_EQ(p.reserve->Date->Date(), QDate(2026, 3, 3));
        // 23:30 + 72 minutes is 00:42, so the hour box reads 00.
        EXPECT_EQ(p.reserve->Hour->currentText(), "00");
        p.reserve->Hour->setCurrentText(p.hour);
        p.reserve->Minute->setCurrentText(p.minute);
        p.send->click();
    }
    const QList<QJsonObject> calls = sim.calls("fn_x_submit_2");
    ASSERT_EQ(calls.size(), 2);
    // Each page's send uses its own hour and minute with 00 seconds.
    EXPECT_EQ(calls[0]["args"]["sendTime"].toString(), "20260303103000");
    EXPECT_EQ(calls[1]["args"]["kind"].toInt(), 2);
    EXPECT_EQ(calls[1]["args"]["sendTime"].toString(), "20260303115000");

    // Unticking one page's reservation leaves the other page's boxes on.
    form->TTSReserve->Check->click();
    EXPECT_FALSE(form->TTSReserve->Date->isEnabled() || form->TTSReserve->Hour->isEnabled());
    EXPECT_TRUE(form->SmsReserve->Date->isEnabled());
}

TEST_F(XroshotFormTest, TheVoiceBoxKeepsItsFirstThousandBytes)
{
    // 600 syllables are 1200 bytes. The box cuts the text to its first 1000 bytes, 500 syllables,
    // and says it can take no more.
    form->edtTTS->setPlainText(QString(600, QChar(0xAC00)));
    EXPECT_EQ(cp949::byteLength(form->edtTTS->toPlainText()), 1000);
    EXPECT_EQ(form->lbTTSByte->text(), "1000/1,000 Byte");
    EXPECT_EQ(dialogs.last(), "더 이상 입력 할 수 없습니다.");
}

TEST_F(XroshotFormTest, PaletteAndPhrases)
{
    // Two palette cells are appended to the SMS text.
    form->AdvGrid1ClickCell(0, 0);
    form->AdvGrid1ClickCell(5, 1);
    EXPECT_EQ(form->edtSMS->toPlainText(), "*^^*＼(`0`ㆀ)");
    // Saves the current text under entry 4; the first entry then lists the phrases of every entry.
    form->comEmoticon->setCurrentIndex(4);
    form->BitBtn3Click();
    form->comEmoticon->setCurrentIndex(0);
    ASSERT_EQ(Dm->QrSms->RecordCount(), 1);
    EXPECT_EQ(Dm->QrSms->FieldByName("num").DisplayLabel(), "NO");
    form->edtSMS->clear();
    // A double click on the phrase grid puts the phrase back into the SMS box.
    form->DBGridEh1DblClick();
    EXPECT_EQ(form->edtSMS->toPlainText(), "*^^*＼(`0`ㆀ)");
}

TEST_F(XroshotFormTest, ThePagesPostTheMembersFormInThePageWindow)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    LoopbackHttpServer web;
    // Pages are posted to the loopback server.
    SmsSettings().XroshotWebHost = web.url({}).toString();
    form->edtId->clear();
    form->btnMember->click();
    EXPECT_EQ(dialogs.last(), "아이디를 입력하세요");
    EXPECT_TRUE(web.requests().isEmpty());

    // The characters & = + % are percent-encoded and a space is left as is, while Hangul goes out
    // as raw CP949 bytes.
    const struct {
        QPushButton* TFrmXroshot::*button;
        QByteArray path;
        QString id;
        QByteArray userid;  // as it reaches the service
    } pages[] = {
        {&TFrmXroshot::btnMember, "/monocom/htm/member/", "shop1", "shop1"},
        {&TFrmXroshot::btnResult, "/monocom/htm/result/", "a b&c=d+e%", "a b%26c%3Dd%2Be%25"},
        {&TFrmXroshot::btnCharge, "/monocom/htm/charge/", "뷰티 1", cp949::encode("뷰티 1")},
    };
    for (const auto& p : pages) {
        form->edtId->setText(p.id);
        const auto request = [&]() -> const LoopbackHttpServer::Request* {
            for (const LoopbackHttpServer::Request& r : web.requests())
                if (r.path == p.path)
                    return &r;
            return nullptr;
        };
        bool modal = false;
        // The window stays until the service has the request.
        onModal<TFrmDspWeb>([&](TFrmDspWeb* window) {
            // While open, the page window must be a child of the form and be the global FrmDspWeb,
            // which is cleared once the window closes.
            modal = window->parentWidget() == form.get() && window == FrmDspWeb;
            EXPECT_TRUE(QTest::qWaitFor([&] { return request() != nullptr; }, 30000));
            window->BitBtn1Click();
        });
        (form.get()->*p.button)->click();
        EXPECT_TRUE(modal) << p.path.toStdString();
        EXPECT_EQ(FrmDspWeb, nullptr);
        const LoopbackHttpServer::Request* r = request();
        ASSERT_NE(r, nullptr) << p.path.toStdString();
        EXPECT_EQ(r->method, "POST");
        EXPECT_EQ(r->headers.value("content-type"), "application/x-www-form-urlencoded");
        // The body holds a fixed code, the ID and the domain, and ends in a NUL byte.
        EXPECT_EQ(r->body, "code= 07152849&userid=" + p.userid + "&domain=xroshot.com" + QByteArray(1, '\0'));
    }
    // Only the empty-ID dialog was shown.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

TEST_F(SmsTest, XroshotCallbacksAfterTheFormClosedAreDropped)
{
    // With no form the callback returns 1 and nothing is written.
    FrmXroshot = nullptr;
    EXPECT_EQ(XroshotSubmitCallback(0, 0, 0, 0, 1, 0, 20, 0), 1);
    QCoreApplication::processEvents();  // nothing to write to, nothing happens
}

// The batches of a send alone over the stand-in library: four attempts each, then given up.
TEST_F(SimulatedSmsTest, XroshotBatchesAreTriedFourTimesEach)
{
    installXroshot();
    const int handle = LoadXroshotLibrary(nullptr);
    ASSERT_GE(handle, 32);
    sim.xroshotAccount({{"id", "shop1"}, {"password", "pw"}, {"balance", 100000}, {"fee", 30}});
    // The first batch is taken at its fourth attempt, the second never, the third at once.
    sim.script("fn_x_submit_2", {{"ret", 3}}, 3);
    // Calls 5 to 8 answer 6, so all four attempts of the second batch fail.
    sim.script("fn_x_submit_2", {{"ret", 6}}, 4, 4);
    const QList<XroshotBatch> batches{{"김:01012345670;", 1}, {"이:01012345671;", 1}, {"박:01012345672;", 1}};
    const xroshot::Submission submission{XroshotKind::Sms, "안내", "20260512103000", "025551234", 0, "예약 안내"};
    QStringList told;
    const int givenUp = xroshot::SubmitBatches(
        {"shop1", "pw", "xroshot.com", "070709182634", "client"}, submission, batches,
        [&](int batch, int result) { told << QString("거절 %1 %2").arg(batch).arg(result); },
        [&](int batch) { told << QString("접수 %1").arg(batch); });
    // Each failed attempt is reported on its own, and one batch was given up.
    EXPECT_EQ(givenUp, 1);
    EXPECT_EQ(told, (QStringList{"거절 1 3", "거절 1 3", "거절 1 3", "접수 1", "거절 2 6", "거절 2 6", "거절 2 6",
                                 "거절 2 6", "접수 3"}));
    const QList<QJsonObject> calls = sim.calls("fn_x_submit_2");
    ASSERT_EQ(calls.size(), 9);
    // The ninth call is the third batch's first attempt, so giving up a batch moves on to the next
    // one.
    EXPECT_EQ(calls[8]["args"].toObject()["batch"].toInt(), 3);
    EXPECT_EQ(calls[8]["args"].toObject()["list"].toString(), "박:01012345672;");
    FreeXroshotLibrary(handle);
}
