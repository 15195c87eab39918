// The terminal's workflow through the real driver and a serial line, with a fake terminal on the
// line's far side.
#include "common/SellerInfo.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/CardHandover.h"
#include "devices/TP3700Workflow.h"
#include "devices/TP3XXProcess.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"

#include "devices/FakeTP3700.h"
#include "devices/JohabOracle.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs TP3700Workflow over a pseudo-terminal mapped as COM3. FakeTP3700 records each frame the
// driver sends and replies with terminal events.
class TerminalOnALine : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        AddRow(Dm->DbSetup, {{"Title", "고운피부 관리실"}, {"Reader", "TP3700"}, {"Port", "COM3"}});
        AddRow(Dm->DbGomast, {{"Gono", "00041"}, {"Name", "김하나"}, {"IssueCnt", 0}, {"BonusJanPay", 0}});
        AddRow(Dm->DbGomast, {{"Gono", "00042"}, {"Name", "이두리"}, {"IssueCnt", 12}, {"BonusJanPay", 12345}});
        // These globals are checked by the tests below and must start at zero in each test.
        ReadFlag = IssueBusy = InpayFlag = 0;
        SellerInfo.Tel = "02-555-0100";
        line.mapAs("COM3");
    }

    static void goTo(const QString& gono)
    {
        Dm->DbGomast->SetIndexName("IGONO");
        ASSERT_TRUE(Dm->DbGomast->FindKey({gono}));
    }

    // Returns waitUntil's result, so callers ASSERT it before reading fake.frames.
    bool framesReach(int n) { return PtyDevice::waitUntil([&] { return fake.frames.size() >= n; }); }

    // The text of a frame as the terminal shows it.
    static QString shown(const QByteArray& johab) { return FromJohab(johab); }

    ScriptedDialogs dialogs;
    RecordingClock clock;
    PtyDevice line;
    FakeTP3700 fake{line};
    TDumyClass driver;
    QStringList traced;
    // The second callback collects trace lines in traced; the others return fixed values or do
    // nothing.
    TP3700Workflow flow{driver, {[] { return true; }, [this](const QString& l) { traced << l; }, [] {}, [] { return false; }}};
};

}

TEST_F(TerminalOnALine, OpensShowsTheDealerAndIssuesABlankCard)
{
    // Port number 3 matches the COM3 mapping. Opening sends "O" and then the "C" frame.
    ASSERT_TRUE(flow.OpenTP3700(3));
    ASSERT_TRUE(framesReach(2));
    EXPECT_EQ(fake.frames[0], "O");
    EXPECT_EQ(flow.TerminalDownloadId, 1);
    // Line 1 in Johab in the first 15 bytes, the phone in the other 15.
    EXPECT_EQ(fake.frames[1], "C" + QByteArray::fromHex("2020cc65a081b86120b8e5d1c1") + "   02-555-0100   ");
    EXPECT_TRUE(traced.contains("mData : i01001"));

    // The fake's 'j' event sets IssueBusy to 1, and only then does the test start the issue.
    fake.send('j');
    ASSERT_TRUE(PtyDevice::waitUntil([] { return IssueBusy == 1; }));
    goTo("00042");
    flow.btnIssueClick();
    ASSERT_TRUE(framesReach(4));
    const QByteArray& issue = fake.frames[2];
    // The header contains the customer number 00042 and 13, one more than the stored issue count
    // 12. That is also the IssueCnt expected below.
    EXPECT_EQ(issue.left(23), "I1300100000420600012345");
    const QByteArray block = issue.mid(23);
    // The block is six 50-byte lines in Johab; each is decoded and compared without its padding.
    ASSERT_EQ(block.size(), 300);
    const QString lines[] = {"회원번호: 00042" + QString(23, ' ') + "( 13 )", "회원성명: 이두리", "고운피부 관리실",
                             QString(49, '='), " 월 일       금 액       적 립     누계/잔여", QString(49, '=')};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shown(block.mid(50 * i, 50)).trimmed(), lines[i].trimmed()) << i;
    EXPECT_EQ(fake.frames[3], "X") << "the issued card comes back";
    ASSERT_TRUE(PtyDevice::waitUntil([] { return IssueBusy == 0; }));
    EXPECT_EQ(Dm->DbGomast->FieldByName("IssueCnt").AsInteger(), 13);
    EXPECT_EQ(fake.badChecks, 0);
    EXPECT_EQ(fake.unacknowledged(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(TerminalOnALine, ACardInsertedTakesTheVisitAndItsPackage)
{
    ASSERT_TRUE(flow.OpenTP3700(3));
    ASSERT_TRUE(framesReach(2));
    goTo("00041");
    // An issued card of customer 42 (issue count 12 keeps 2 on the card), line value 12.
    const QByteArray card = "1200000" "0000042" "12" "00012345";
    fake.send('r', card);
    ASSERT_TRUE(PtyDevice::waitUntil([] { return ReadFlag == 1; }));
    // The read switches the current customer from 00041 to the card's 00042.
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00042");

    // The MemTable row and the last-visit globals are what UpdateTP3700Card writes in the amount
    // and package frames below.
    AddRow(Dm->MemTable, {{"clinicname", "등관리"}, {"jancnt", 4}});
    InpayFlag = 1;
    LastVisitDate = "0302";
    LastVisitTotal = 30000;
    LastVisitPoints = 300;
    flow.UpdateTP3700Card();
    ASSERT_TRUE(framesReach(5));
    const QByteArray& amount = fake.frames[2];
    EXPECT_EQ(amount.left(11), "P1000012345");
    // The amount frame is 11 header bytes and 50 display bytes; the package frame below has 47.
    EXPECT_EQ(shown(amount.mid(11)), QString(" 0302       30,000         300       12,345").leftJustified(50));
    const QByteArray& package = fake.frames[3];
    EXPECT_EQ(package.left(11), "P1200012345");
    EXPECT_EQ(shown(package.mid(11)), (" 0302  등관리" + QString(27, ' ') + "  4").leftJustified(47));
    EXPECT_EQ(fake.frames[4], "X");
    EXPECT_EQ(fake.frames.size(), 5);
    // Updating the card clears ReadFlag again.
    EXPECT_EQ(ReadFlag, 0);
    EXPECT_EQ(fake.unacknowledged(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(TerminalOnALine, TheScreensDeviceSetUpOpensTheTerminalOfThePortAndClosesIt)
{
    QWidget screen;
    QToolButton read, issue, init;
    QPlainTextEdit memo(&screen);
    screen.show();
    int foreground = 0;
    auto setUp = [&] {
        // The last callback counts foreground requests, which the 'j' event below raises once.
        auto* devices = new CardDevices({&screen, &read, &issue, &init, &memo, [] {}, [](const QString&) {}, [] {},
                                         [&] { ++foreground; }});
        devices->SetupReader();
        return devices;
    };

    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("Port").SetAsString("NONE");
    Dm->DbSetup->Post();
    // With port NONE, setup shows one message and leaves all three buttons disabled.
    delete setUp();
    EXPECT_EQ(dialogs.texts(), QStringList{"포트설정을 정확히 하세요"});
    EXPECT_FALSE(read.isEnabled() || issue.isEnabled() || init.isEnabled());
    EXPECT_EQ(TP3XXDriver(), nullptr) << "freed with the screen's devices";

    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("Port").SetAsString("COM3");
    Dm->DbSetup->Post();
    CardDevices* devices = setUp();
    EXPECT_TRUE(read.isEnabled() && issue.isEnabled() && init.isEnabled());
    ASSERT_TRUE(framesReach(2));
    EXPECT_EQ(fake.frames[0], "O");
    EXPECT_EQ(fake.frames[1].left(1), "C");

    fake.send('j');
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return foreground == 1; }));
    goTo("00041");
    issue.click();
    ASSERT_TRUE(framesReach(4));
    // The issue button works on the current customer 00041, so its header differs from the 00042
    // one in the first test.
    EXPECT_EQ(fake.frames[2].left(23), "I1100100000410600000000");
    EXPECT_EQ(fake.frames[3], "X");
    // The init button sends only an "X" frame.
    init.click();
    ASSERT_TRUE(framesReach(5));
    EXPECT_EQ(fake.frames[4], "X");

    // A visit without a card in leaves the terminal alone; closing the screen closes the port.
    devices->CardStep();
    devices->CloseDevices();
    EXPECT_TRUE(memo.toPlainText().endsWith("PortClose-> OK!!"));
    EXPECT_EQ(fake.frames.size(), 5);
    delete devices;
    // The NONE port message is the only one shown during the whole test.
    EXPECT_EQ(dialogs.texts().size(), 1);
}
