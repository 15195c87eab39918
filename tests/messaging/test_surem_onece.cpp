/*
 * Tests the single-message form TFrmSuremOnece against the simulated service. It covers the order
 * of the form's input checks, the balance query made before the first send, how failures show the
 * service's text, and the settings kept between openings. Each test builds a form with filled(),
 * changes one thing and presses send.
 */
#include "SmsFixture.h"

#include "common/uNumIntEdit.h"
#include "messaging/uSuremOnece.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class SuremOneceTest : public SimulatedSmsTest {
protected:
    void SetUp() override
    {
        SimulatedSmsTest::SetUp();
        installSurem();
        // Cash 50 at a price of 20 covers two sends and leaves 10, which refuses the third.
        sim.suremAccount("shop1", "pw", 50, 20, "뷰티샵", {"02", "555", "1234"});
    }

    // A form filled as the customer screen and the settings leave it.
    std::unique_ptr<TFrmSuremOnece> filled()
    {
        auto form = std::make_unique<TFrmSuremOnece>();
        form->edtMessage->setPlainText("예약 확인 부탁드립니다");
        form->edtName->setText("김민지");
        form->edtHp1->setText("010");
        form->edtHp2->setText("1234");
        form->edtHp3->setText("5678");
        // The ID is padded with spaces, yet the send below goes out with shop1, so the form trims
        // it.
        form->edtUserId->setText(" shop1 ");
        form->edtSangho->setText("뷰티샵");
        form->edtCb1->setText("02");
        form->edtCb2->setText("555");
        form->edtCb3->setText("1234");
        return form;
    }
};

TEST_F(SuremOneceTest, EachCheckInItsOrder)
{
    const struct {
        // Points to the one line edit blanked for each case; nullptr stands for the message box,
        // which is a plain text edit. Each blank input gets exactly its own message.
        QLineEdit* TFrmSuremOnece::*box;
        const char* message;
    } checks[] = {
        {nullptr, "메세지 내용을 입력하세요"},
        {&TFrmSuremOnece::edtName, "수신자 성명을 입력하세요"},
        {&TFrmSuremOnece::edtHp2, "수신전화 번호를 올바르게 입력하세요"},
        {&TFrmSuremOnece::edtUserId, "아이디를 입력하세요"},
        {&TFrmSuremOnece::edtSangho, "상호를 입력하세요"},
        {&TFrmSuremOnece::edtCb3, "발신전화 번호를 올바르게 입력하세요"},
    };
    for (const auto& c : checks) {
        auto form = filled();
        if (c.box)
            (form.get()->*c.box)->setText("  ");
        else
            form->edtMessage->setPlainText(" ");
        dialogs.clear();
        form->btnSendClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
    // No check reaches the service; each one stops before any library call.
    EXPECT_TRUE(sim.journal().isEmpty());
}

TEST_F(SuremOneceTest, TheFirstSendQueriesTheBalanceAndEachSendLowersIt)
{
    auto form = filled();
    EXPECT_EQ(form->StatusDll->text(), "DLL OK");
    EXPECT_EQ(form->edtJanpay->Value(), 0);
    form->btnSendClick();
    form->btnSendClick();
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
    EXPECT_EQ(form->edtJanpay->Value(), 10);
    EXPECT_EQ(form->StatusResult->text(), "[김민지] 성공");
    QStringList functions;
    for (const QJsonValue v : sim.journal())
        functions << v.toObject()["func"].toString();
    EXPECT_EQ(functions, (QStringList{"UserCashCheck", "SMSUnitSend", "SMSUnitSend"}));
    const QJsonObject a = sim.calls("SMSUnitSend")[0]["args"].toObject();
    EXPECT_EQ(a["id"].toString(), "shop1");
    EXPECT_EQ(a["callback1"].toString(), "02");
    EXPECT_EQ(a["name"].toString(), "김민지");
    EXPECT_EQ(a["hp1"].toString(), "010");
    EXPECT_EQ(a["message"].toString(), "예약 확인 부탁드립니다");
    // An all-zero date and time are sent for this immediate message.
    EXPECT_EQ(a["date"].toString(), "00000000");
    EXPECT_EQ(a["time"].toString(), "000000");
    EXPECT_EQ(a["one"].toInt(), 1);

    // Ten left against a price of twenty.
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"});
    EXPECT_EQ(sim.calls("SMSUnitSend").size(), 2);
}

TEST_F(SuremOneceTest, AFailedSendShowsTheServiceText)
{
    auto form = filled();
    form->edtHp1->setText("020");
    form->btnSendClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"이동통사 번호 이상"});
    EXPECT_EQ(form->StatusResult->text(), "[김민지] 실패");
    // A failed send leaves the balance at 50.
    EXPECT_EQ(form->edtJanpay->Value(), 50);

    dialogs.clear();
    form->edtUserId->setText("nobody");
    form->btnQueryPayClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"타 회사 가입고객 또는 미가입 아이디"});
}

TEST_F(SuremOneceTest, SettingsAndWindowPlace)
{
    {
        TFrmSuremOnece form;
        // With no stored position the form opens at 100,150. Closing it stores the ID, shop name,
        // callback and left edge under SUREM, and a new form reads them back.
        EXPECT_EQ(form.pos(), QPoint(100, 150));
        form.edtUserId->setText("shop1");
        form.edtSangho->setText("뷰티샵");
        form.edtCb1->setText("02");
        form.move(200, 120);
        form.show();
        form.reject();
    }
    const IniFile ini(ProgramFile("Velona.ini"));
    EXPECT_EQ(ini.ReadString("SUREM", "USERID", {}), "shop1");
    EXPECT_EQ(ini.ReadString("SUREM", "SANGHO", {}), "뷰티샵");
    EXPECT_EQ(ini.ReadInteger("SUREM", "LEFT", 0), 200);
    TFrmSuremOnece again;
    EXPECT_EQ(again.edtSangho->text(), "뷰티샵");
    EXPECT_EQ(again.edtCb1->text(), "02");
    EXPECT_EQ(again.pos(), QPoint(200, 120));
}
