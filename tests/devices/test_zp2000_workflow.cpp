/*
 * Drives the ZP2000 card reader-printer through the card workflow against FakeZp2000, a simulated
 * device on a pseudo-terminal. SetUp maps the pty as COM3, starts the devices, ties the
 * card-present check to the fake and shortens both poll timers. It then waits for quiet and clears
 * the command log, so each test sees only the commands it causes. Tests fill the customer and
 * package tables, insert a track string, and click a button or call CardStep. They then settle and
 * compare the command list, the printed lines and the global flags. The tracks read as 5731, the
 * five-digit customer number, a two-digit issue count and the last printed line number.
 */
#include "CardDeviceFixture.h"
#include "FakeZp2000.h"

#include "devices/Zp2000.h"
#include "platform/Cp949.h"

#include <QTimer>

namespace {

// The reader-printer on a pseudo-terminal, its polls quick; the card is "in" while the fake holds one.
class Zp2000Test : public CardDeviceTest {
protected:
    void SetUp() override
    {
        CardDeviceTest::SetUp();
        device.pty.mapAs("COM3");
        setUp("ZP2000");
        zp = devices->zp2000;
        // The device sees a card only while the fake holds one, so inserting into the fake or
        // ejecting from it drives the poll.
        zp->CardPresent = [this] { return device.inserted; };
        // 10 ms polls keep each settle short.
        zp->Timer2->setInterval(10);
        zp->Timer3->setInterval(10);
        settle();
        // Startup commands are dropped so every expectation starts from the test's first command.
        device.commands.clear();
    }

    // Waits until the device has been quiet for a while.
    void settle()
    {
        // Each pass waits 30 ms, since the predicate is never true, and counts the passes in a row
        // that saw no new command. Five quiet passes, about 150 ms, end the loop, and any new
        // command resets the count to zero.
        int seen = -1;
        for (int quiet = 0; quiet < 5;) {
            PtyDevice::waitUntil([] { return false; }, 30);
            quiet = device.commands.size() == seen ? quiet + 1 : 0;
            seen = int(device.commands.size());
        }
    }

    void customer(const QString& gono, const QList<QPair<QString, QVariant>>& values)
    {
        // If the current index does not find the number, it switches to IGONO and tries again; the
        // comma operator makes SetIndexName run before the second FindKey.
        ASSERT_TRUE(Dm->DbGomast->FindKey({gono}) || (Dm->DbGomast->SetIndexName("IGONO"), Dm->DbGomast->FindKey({gono})));
        Dm->DbGomast->Edit();
        for (const auto& [name, value] : values)
            Dm->DbGomast->FieldByName(name).SetValue(value);
        Dm->DbGomast->Post();
    }

    void package(const QString& gono, const QString& name, int left)
    {
        // Adds one package row with its remaining count.
        AddRow(Dm->DbRegistry, {{"Gono", gono}, {"ClinicName", name}, {"JanCnt", left}});
    }

    static double issueCount(const QString& gono)
    {
        // Switching to IGONO and finding the number leaves the table positioned on that customer
        // afterwards.
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->FindKey({gono});
        return Dm->DbGomast->FieldByName("IssueCnt").AsFloat();
    }

    // Printed lines are kept by line number as raw CP949 bytes.
    QString line(int n) const { return cp949::decode(device.lines.value(n)); }

    FakeZp2000 device;
    Zp2000* zp = nullptr;
};

}

TEST_F(Zp2000Test, TheFirstCardOfACustomerIsIssuedWithItsHeading)
{
    // Moves from the first customer to 00042.
    Dm->DbGomast->Next();  // 00042, no packages
    device.insert(FakeZp2000::blankTrack());
    IssueBusy = 0;
    // The Yes answers the prompt to insert a new card.
    dialogs.answer(Dialogs::Answer::Yes);
    issue->click();
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"새 카드를 삽입하세요"});
    EXPECT_EQ(device.commands, (QStringList{"C20", "C61", "C705731000420105", "C9000", "C9001", "C9002", "C9003",
                                            "C9004", "C9105", "C61"}))
        << device.commands.join(" ").toStdString();
    EXPECT_TRUE(line(0).contains("00042"));
    EXPECT_TRUE(line(1).endsWith("고객00042"));
    EXPECT_TRUE(line(2).endsWith("고운피부 회원카드"));
    EXPECT_TRUE(line(5).contains("첫거래에 깊은 감사를 드립니다."));
    EXPECT_EQ(issueCount("00042"), 1);
    EXPECT_EQ(IssueBusy, 0);
    // The new card stays in the device, and the poll reads it back for a sale.
    EXPECT_EQ(ReadFlag, 1);
    EXPECT_EQ(CardNumber, "00042");
}

TEST_F(Zp2000Test, AFailedIssueLeavesTheCountAsItWas)
{
    Dm->DbGomast->Next();
    customer("00042", {{"IssueCnt", 1}});
    device.insert(FakeZp2000::blankTrack());
    // The write-track command answers with error 20, so the issue stops there and the device is
    // reset with C00.
    device.failNext("70", "20");
    dialogs.answer(Dialogs::Answer::Yes);
    issue->click();
    settle();
    // The poll goes on, and gives back the card that is still blank.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"새 카드를 삽입하세요", "자기 데이터 기록 이상10", "사용 할 수 없는 카드입니다."}));
    // The track being written carries issue count 02, since the count was already 1, yet the
    // stored count is left unchanged.
    EXPECT_EQ(device.commands.mid(0, 4), (QStringList{"C20", "C61", "C705731000420205", "C00"}))
        << device.commands.join(" ").toStdString();
    EXPECT_EQ(issueCount("00042"), 1);
    EXPECT_EQ(IssueBusy, 0);
    EXPECT_EQ(zp->ReaderState, 0);
}

TEST_F(Zp2000Test, OnlyABlankCardIsIssuedAndOnlyToAFiveDigitNumber)
{
    Dm->DbGomast->Next();
    // A track that is not blank.
    device.insert("5731000120107");
    dialogs.answer(Dialogs::Answer::Yes);
    issue->click();
    settle();
    EXPECT_EQ(dialogs.texts(), (QStringList{"새 카드를 삽입하세요", "새로운 카드가 아닙니다."}));
    // The used card is ejected with C30 before anything is written.
    EXPECT_EQ(device.commands.mid(0, 3), (QStringList{"C20", "C61", "C30"}));
    EXPECT_EQ(issueCount("00042"), 0);
    EXPECT_EQ(IssueBusy, 0);

    dialogs.clear();
    device.commands.clear();
    AddRow(Dm->DbGomast, {{"Gono", "000123"}, {"Name", "여섯자리"}});
    issue->click();
    settle();
    // A six-digit number is refused before any command reaches the device.
    EXPECT_EQ(dialogs.texts(), QStringList{"카드에는 다섯 자리 고객번호만 기록할 수 있습니다."});
    EXPECT_TRUE(device.commands.isEmpty());
}

TEST_F(Zp2000Test, AVisitIsWrittenWithTheAmountAndEveryPackage)
{
    package("00042", "필링", 5);
    package("00042", "얼굴관리", 0);  // used up in this visit
    package("00012", "바디", 3);
    // 00042 holds two packages and 00012 another, so only 00042's rows should print.
    customer("00042", {{"IssueCnt", 1}, {"BonusJanPay", 120000}});
    Dm->DbGomast->First();
    ASSERT_EQ(current(), "00012");
    showTrace();
    device.insert("5731000420107");
    settle();
    // The poll only reads the track, and the customer it names becomes current.
    EXPECT_EQ(device.commands, QStringList{"C61"});
    EXPECT_EQ(current(), "00042");  // the card's customer comes up
    EXPECT_EQ(ReadFlag, 1);
    EXPECT_TRUE(memo->toPlainText().contains("ReadFlag : True  ReadOk"));

    LastVisitDate = "0101";
    LastVisitTotal = 35000;
    LastVisitPoints = 1750;
    InpayFlag = 1;
    device.commands.clear();
    // The used-up package row is deleted right after CardStep; the lines still printing it with 0
    // show they were gathered before the table changed.
    devices->CardStep();
    // The customer screen moves the used-up packages at once; the card still gets them as they were.
    Dm->DbRegistry->Last();
    Dm->DbRegistry->Delete();
    settle();
    EXPECT_EQ(device.commands, (QStringList{"C705731000420110", "C9008", "C9009", "C9110"}))
        << device.commands.join(" ").toStdString();
    // The decoded line is the whole parameter after the line number, so it begins with the US
    // marker byte and '2'.
    EXPECT_EQ(line(8), "\x1f" "20101  35,000   1,750 120,000");
    EXPECT_EQ(line(9), "0101 필링" + QString(21, ' ') + "  5");
    EXPECT_EQ(line(10), "0101 얼굴관리" + QString(19, ' ') + "  0");
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ReadFlag, 1);
    EXPECT_TRUE(memo->toPlainText().contains("OutPay > 0 : OK"));
}

TEST_F(Zp2000Test, AVisitOfNoAmountPrintsThePackagesOrGivesTheCardBack)
{
    customer("00042", {{"IssueCnt", 1}});
    device.insert("5731000420107");
    settle();
    ASSERT_EQ(ReadFlag, 1);
    LastVisitDate = "0102";
    LastVisitTotal = 0;
    InpayFlag = 1;
    device.commands.clear();
    devices->CardStep();
    settle();
    // With no amount and no package there is nothing to print, so the card is ejected and ReadFlag
    // is cleared.
    EXPECT_EQ(device.commands.mid(0, 1), QStringList{"C30"});
    EXPECT_EQ(ReadFlag, 0);

    package("00042", "필링", 4);
    device.insert("5731000420107");
    settle();
    ASSERT_EQ(ReadFlag, 1);
    device.commands.clear();
    devices->CardStep();
    settle();
    // Only the package line is printed, at 08, under the visit's date.
    EXPECT_EQ(device.commands, (QStringList{"C705731000420108", "C9108"}))
        << device.commands.join(" ").toStdString();
    EXPECT_EQ(line(8), "0102 필링" + QString(21, ' ') + "  4");
}

TEST_F(Zp2000Test, WithoutASaleTheCardIsGivenBack)
{
    customer("00042", {{"IssueCnt", 1}});
    device.insert("5731000420107");
    settle();
    ASSERT_EQ(ReadFlag, 1);
    InpayFlag = 0;
    device.commands.clear();
    devices->CardStep();
    settle();
    // Without a sale the card is only ejected.
    EXPECT_EQ(device.commands.mid(0, 1), QStringList{"C30"});
    EXPECT_EQ(ReadFlag, 0);
    EXPECT_FALSE(device.inserted);
}

TEST_F(Zp2000Test, CardsThatAreNotForThisCustomerAreRefused)
{
    customer("00042", {{"IssueCnt", 2}});
    const struct {
        QByteArray track;
        QString message;
    } cards[] = {
        {"5731000420107", "사용할 수 없는 카드 입니다."},   // issued before the last issue
        {"5731000990107", "등록되어 있지 않은 번호 입니다."},
        {"5000000420207", "사용 할 수 없는 카드입니다."},   // another program's card, only its first digit alike
    };
    // Each card is read once and ejected with a single message. The first carries issue count 01
    // while the customer is at 2, the second names a number not in the table, and the third has
    // another prefix.
    for (const auto& card : cards) {
        dialogs.clear();
        device.commands.clear();
        device.insert(card.track);
        settle();
        EXPECT_EQ(dialogs.texts(), QStringList{card.message}) << card.track.constData();
        EXPECT_EQ(device.commands, (QStringList{"C61", "C30"})) << card.track.constData();
        EXPECT_EQ(ReadFlag, 0);
        EXPECT_FALSE(device.inserted);
    }
}

TEST_F(Zp2000Test, AFullCardIsGivenBackAndANewOneIssuedWithTheBalanceAndPackages)
{
    package("00042", "필링", 5);
    customer("00042", {{"IssueCnt", 1}, {"BonusJanPay", 8000}});
    device.insert("5731000420126");
    // The tray holds the blank card the fake takes in when the program asks for a new one.
    device.tray << FakeZp2000::blankTrack();  // the staff put in a new card when asked
    dialogs.answer(Dialogs::Answer::Yes);
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"새 카드를 삽입하세요"});
    EXPECT_EQ(device.commands.mid(0, 7), (QStringList{"C61", "C30", "C20", "C61", "C705731000420206", "C9000", "C9001"}))
        << device.commands.join(" ").toStdString();
    EXPECT_EQ(device.commands.mid(7, 5), (QStringList{"C9002", "C9003", "C9004", "C9005", "C9106"}))
        << device.commands.join(" ").toStdString();
    EXPECT_EQ(issueCount("00042"), 2);
    EXPECT_TRUE(line(0).contains("(02)"));
    // The balance line carries no amount and no points, only the 8,000 balance carried over.
    EXPECT_EQ(line(5), "\x1f" "20302       0       0   8,000");  // today, 2 March
    EXPECT_EQ(line(6), "0302 필링" + QString(21, ' ') + "  5");
}

TEST_F(Zp2000Test, DeviceErrorsAreToldWithTheirPlaceAndResetTheDevice)
{
    customer("00042", {{"IssueCnt", 1}});
    // The read command fails with 04 while the card is inserted.
    device.failNext("61", "04");
    device.insert("5731000420107");
    settle();
    // The message is the code's text followed by two digits giving where it failed, and the device
    // is then reset with C00.
    EXPECT_EQ(dialogs.texts(), QStringList{"장비내 카드가 없는 상태에서 명령 실행08"});
    EXPECT_EQ(device.commands.mid(0, 2), (QStringList{"C61", "C00"}));

    dialogs.clear();
    device.commands.clear();
    device.failNext("20", "01", true);
    read->click();
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"미 정의 명령을 사용하였습니다.01"});
    // The begin command fails and the reset follows it.
    EXPECT_EQ(device.commands, (QStringList{"C20", "C00"}));

    device.commands.clear();
    init->click();
    settle();
    // Init sends only the reset and leaves ReaderState at 0.
    EXPECT_EQ(device.commands, QStringList{"C00"});
    EXPECT_EQ(zp->ReaderState, 0);
}

TEST_F(Zp2000Test, ReadAndInitStartFromAnEmptyReceiveBuffer)
{
    // A reply cut short after its ETX: without a fresh start the ACK that answers the next command
    // would be taken for its check byte.
    for (QPushButton* button : {read, init}) {
        SCOPED_TRACE(button == read ? "읽기" : "초기화");
        dialogs.clear();
        // STX, N0004 and ETX with no check byte leave the program's receive buffer in the middle
        // of a frame.
        device.pty.send(QByteArray("\x02N0004\x03", 7));
        settle();
        // Drops what the program has sent so far, so received() below holds only what the click
        // causes.
        device.pty.take();
        button->click();
        settle();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        // The click makes the program send ENQ and stand at handshake phase 1, with no error
        // shown.
        EXPECT_TRUE(device.pty.received().contains(tw2000::ENQ));
        EXPECT_EQ(zp->HandshakePhase, 1);
    }
}

TEST_F(Zp2000Test, AnUnpluggedDeviceIsToldOnceAndInitTakesItUpAgain)
{
    // Hanging up the pty side makes the program's port close.
    device.pty.hangUp();
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !zp->ApdComPort1->IsOpen(); }));
    settle();
    // Only one message, although the polls go on after the port closes.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.last().endsWith("카드 장치 연결이 끊어졌습니다.\r\r장치를 다시 연결한 뒤 [초기화]를 누르거나 "
                                        "고객관리 화면을 다시 여세요."))
        << dialogs.last().toStdString();

    device.commands.clear();
    init->click();
    settle();
    // Init reopens the port and resets the device without a second message.
    EXPECT_TRUE(zp->ApdComPort1->IsOpen());
    EXPECT_EQ(device.commands, QStringList{"C00"});
    EXPECT_EQ(dialogs.texts().size(), 1);
}
