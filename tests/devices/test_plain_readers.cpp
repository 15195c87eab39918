/*
 * Drives the plain card readers through the CardDeviceTest fixture, with a pseudo-terminal mapped
 * as COM3. It checks which serial settings each reader kind opens and how a bad port is reported.
 * It also checks how a completed swipe opens a visit, offers a new customer, or is ignored under a
 * modal dialog. Each check builds the screen's devices with setUp and frees them before building
 * the next.
 */
#include "CardDeviceFixture.h"

#include "devices/Zp2000.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

class PlainReaderTest : public CardDeviceTest {
protected:
    PtyDevice reader;
    void SetUp() override
    {
        CardDeviceTest::SetUp();
        // Mapping the pseudo-terminal as COM3 lets a setUp naming that port open it, and bytes
        // from reader.send reach the program.
        reader.mapAs("COM3");
    }
};

}

TEST_F(PlainReaderTest, EachKindAsksForItsLineSettings)
{
    const struct {
        const char* reader;
        // nullopt marks kinds that must leave ApdComPort2 closed. "kt2220" is among them, so the
        // reader name is matched with its case.
        std::optional<SerialSettings> line;
    } kinds[] = {
        {"KT2220", SerialSettings{9600, 7, SerialParity::Even, 1}},
        {"JST1320", SerialSettings{9600, 8, SerialParity::None, 2}},
        {"MST1222", SerialSettings{9600, 8, SerialParity::None, 1}},
        {"kt2220", std::nullopt},
        {"KBTYPE", std::nullopt},
        {"KBWEDGE", std::nullopt},
        {"NONE", std::nullopt},
    };
    for (const auto& kind : kinds) {
        setUp(kind.reader);
        EXPECT_EQ(devices->ApdComPort2->IsOpen(), kind.line.has_value()) << kind.reader;
        if (kind.line)
            EXPECT_EQ(devices->ApdComPort2->Settings(), *kind.line) << kind.reader;
        EXPECT_EQ(devices->zp2000, nullptr);
        EXPECT_FALSE(issue->isEnabled());
        // Frees the devices and clears the fixture's pointer, so the next setUp starts from
        // nothing.
        delete std::exchange(devices, nullptr);
    }
    // ZP2000 opens its own ApdComPort1 at 9600 8N1 instead, and raises no dialog.
    setUp("ZP2000");
    ASSERT_NE(devices->zp2000, nullptr);
    EXPECT_TRUE(devices->zp2000->ApdComPort1->IsOpen());
    EXPECT_EQ(devices->zp2000->ApdComPort1->Settings(), (SerialSettings{9600, 8, SerialParity::None, 1}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(PlainReaderTest, APortOutOfRangeOrMissingIsToldOnceAndTheScreenGoesOn)
{
    // Unknown, lowercase and empty port names each give the one prompt and leave the line closed.
    for (const char* port : {"NONE", "COM7", "com3", ""}) {
        setUp("MST1222", port);
        EXPECT_EQ(dialogs.texts(), QStringList{"사용포트를 선택하세요"}) << port;
        EXPECT_FALSE(devices->ApdComPort2->IsOpen());
        dialogs.clear();
        delete std::exchange(devices, nullptr);
    }
    // COM4 is mapped in the program's ini file to a path that does not exist, so opening fails
    // with one message naming the port.
    IniFile(ProgramFile("Velona.ini")).WriteString("SerialPorts", "COM4", folder.programPath() + "/no-tty");
    setUp("ZP2000", "COM4");
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("COM4 포트(")) << dialogs.last().toStdString();
    // The buttons stay enabled; the device is simply not there.
    EXPECT_TRUE(issue->isEnabled());
}

TEST_F(PlainReaderTest, ASwipeOpensTheVisitOfItsCustomerOrOffersANewOne)
{
    setUp("KT2220");
    reader.send(";000");
    // The partial read stays buffered as 4 bytes and opens no visit until its CR arrives.
    PtyDevice::waitUntil([] { return CardReadBuffer.size() == 4; });
    EXPECT_TRUE(visits.isEmpty());
    // Start 2 and length 5 skip the start sentinel.
    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("ReadStart").SetAsInteger(2);
    Dm->DbSetup->Post();
    reader.send("42?\r");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !visits.isEmpty(); }));
    EXPECT_EQ(visits, QStringList{"00042"});
    EXPECT_EQ(current(), "00042");
    EXPECT_TRUE(CardReadBuffer.isEmpty());

    // The queued Yes answers the unknown-customer question for 00099, which is then handed to
    // newNumbers.
    dialogs.answer(Dialogs::Answer::Yes);
    reader.send(";00099?\r");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !newNumbers.isEmpty(); }));
    EXPECT_EQ(dialogs.last(), "등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?..");
    EXPECT_EQ(newNumbers, QStringList{"00099"});

    // With ReadStart back to 1, "12" pads to 00012. newNumbers staying at one shows that no second
    // registration took place.
    dialogs.answer(Dialogs::Answer::No);
    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("ReadStart").SetAsInteger(1);
    Dm->DbSetup->Post();
    reader.send("12\r");  // a short read is a padded number
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return visits.size() == 2; }));
    EXPECT_EQ(visits.last(), "00012");
    EXPECT_EQ(newNumbers.size(), 1);
}

TEST_F(PlainReaderTest, ASwipeUnderAnOpenDialogLeavesTheCurrentCustomerAlone)
{
    setUp("MST1222");
    showTrace();
    Dm->DbGomast->Next();
    ASSERT_EQ(current(), "00042");
    // The staff have the visit of 00042 open when a card of 00077 is swiped.
    QDialog visit(&screen);
    // The swipe must happen while visit.exec() runs its modal loop. So it is scheduled from a
    // zero-delay timer that also closes the dialog once the memo records the read.
    QTimer::singleShot(0, [&] {
        reader.send("00077\r");
        PtyDevice::waitUntil([&] { return !memo->toPlainText().isEmpty(); });
        visit.accept();
    });
    visit.exec();
    EXPECT_EQ(current(), "00042");
    EXPECT_TRUE(visits.isEmpty());
    EXPECT_EQ(memo->toPlainText(), "Card Read Ignored : 00077");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(CardReadBuffer.isEmpty());
}
