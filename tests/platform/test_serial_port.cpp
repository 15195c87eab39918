/*
 * Tests the serial port wrapper against a pseudo-terminal that the test's device helper maps to a
 * COM name: how COM names become device paths, bytes passing both ways on the event loop, delivery
 * while a receiver runs a nested loop, hang-ups, line settings and Korean error texts. Each test
 * gets a temporary program folder whose INI file can map a COM name to any device path, and a
 * closed port is expected to refuse writes instead of throwing.
 */
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "support/PtyDevice.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct SerialPortTest : ::testing::Test {
    TempProgramFolder folder;
    PtyDevice device;
    SerialPort port;
    // Default line settings, used wherever a test does not care about them.
    const SerialSettings line{};
};

}

TEST_F(SerialPortTest, PortNamesMeanTheMappedDeviceOrTheLinesOfThePc)
{
    // A mapping in the INI's SerialPorts section wins over the built-in numbering.
    IniFile(ProgramFile("Velona.ini")).WriteString("SerialPorts", "COM3", "/dev/ttyUSB0");
    EXPECT_EQ(SerialPort::DeviceOf("COM3"), "/dev/ttyUSB0");
    // An unmapped COMn becomes /dev/ttyS(n-1): COM1 is ttyS0, COM8 is ttyS7.
    EXPECT_EQ(SerialPort::DeviceOf("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialPort::DeviceOf("COM8"), "/dev/ttyS7");
    // Anything but upper-case COM followed by a number from 1 gives no device: a lower-case name,
    // COM0, a bare COM, a trailing space and other port kinds.
    for (const char* name : {"NONE", "", "COM0", "com1", "COM", "COM1 ", "LPT1"})
        EXPECT_EQ(SerialPort::DeviceOf(name), QString()) << name;
}

TEST_F(SerialPortTest, BytesTravelBothWaysOnTheEventLoop)
{
    device.mapAs("COM2");
    ASSERT_TRUE(port.Open("COM2", line)) << port.ErrorText().toStdString();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.PortName(), "COM2");

    QByteArray arrived;
    QObject::connect(&port, &SerialPort::Received, [&](const QByteArray& bytes) { arrived += bytes; });
    // Every byte value, the control characters of the card protocols among them, passes unchanged.
    QByteArray all;
    // All 256 byte values, 0 to 255.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    device.send(all);
    // Bytes may arrive in several chunks, so the test waits until at least as many as were sent
    // have come.
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return arrived.size() >= all.size(); }));
    EXPECT_EQ(arrived, all);

    ASSERT_TRUE(port.Write(all));
    ASSERT_TRUE(device.waitForBytes(all.size()));
    EXPECT_EQ(device.take(), all);
    EXPECT_FALSE(port.Dsr());  // a pseudo-terminal has no modem lines

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Writing to a closed port fails instead of throwing.
    EXPECT_FALSE(port.Write("x"));
    // The line stays usable for the next opening.
    ASSERT_TRUE(port.Open("COM2", line));
    ASSERT_TRUE(port.Write("again"));
    ASSERT_TRUE(device.waitForBytes(5));
    EXPECT_EQ(device.take(), "again");
}

TEST_F(SerialPortTest, BytesThatArriveWhileAReceiverRunsADialogReachItUnderTheDialog)
{
    device.mapAs("COM2");
    ASSERT_TRUE(port.Open("COM2", line));
    QList<QByteArray> chunks;
    QList<QByteArray> underDialog;
    QObject::connect(&port, &SerialPort::Received, [&](const QByteArray& bytes) {
        chunks << bytes;
        // Only the first chunk starts the nested wait that stands for a dialog; the second chunk
        // must be delivered inside it, entering this handler again.
        if (chunks.size() == 1) {
            device.send("second");
            PtyDevice::waitUntil([&] { return chunks.size() == 2; }, 1000);  // the dialog's own event loop
            underDialog = chunks;
        }
    });
    device.send("first");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !underDialog.isEmpty(); }));
    EXPECT_EQ(underDialog, (QList<QByteArray>{"first", "second"}));
}

TEST_F(SerialPortTest, AHungUpLineClosesThePortSaysSoOnceAndOpensAgain)
{
    ScriptedDialogs dialogs;
    device.mapAs("COM2");
    ASSERT_TRUE(port.Open("COM2", line));
    QSignalSpy lost(&port, &SerialPort::Disconnected);
    device.hangUp();
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !port.IsOpen(); }));
    // A further 200 ms gives a second, duplicate disconnect report time to show.
    PtyDevice::waitUntil([] { return false; }, 200);
    EXPECT_EQ(lost.count(), 1);
    // Exactly one dialog reported the loss.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("COM2 포트(" + device.path() + ")의 카드 장치 연결이 끊어졌습니다."))
        << dialogs.last().toStdString();
    // The dialog's text is also kept as the port's error text.
    EXPECT_EQ(port.ErrorText(), dialogs.last());
    EXPECT_FALSE(port.Write("x"));

    // The device is back: the port opens again and bytes travel.
    ASSERT_TRUE(port.Open("COM2", line)) << port.ErrorText().toStdString();
    QByteArray arrived;
    QObject::connect(&port, &SerialPort::Received, [&](const QByteArray& bytes) { arrived += bytes; });
    device.send("back");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return arrived == "back"; }));
    ASSERT_TRUE(port.Write("ok"));
    ASSERT_TRUE(device.waitForBytes(2));
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortTest, TheRequestedLineSettingsAreKept)
{
    device.mapAs("COM1");
    const SerialSettings sevenEvenOne{9600, 7, SerialParity::Even, 1};
    ASSERT_TRUE(port.Open("COM1", sevenEvenOne));
    // Settings gives back what was asked at opening.
    EXPECT_EQ(port.Settings(), sevenEvenOne);
    const SerialSettings eightNoneTwo{9600, 8, SerialParity::None, 2};
    ASSERT_TRUE(port.Open("COM1", eightNoneTwo));  // reopening closes first
    EXPECT_EQ(port.Settings(), eightNoneTwo);
}

TEST_F(SerialPortTest, APortThatCannotOpenSaysWhyInKoreanAndThrowsNothing)
{
    // COM4 is mapped to a path that does not exist.
    IniFile(ProgramFile("Velona.ini")).WriteString("SerialPorts", "COM4", folder.file("no-such-tty"));
    EXPECT_FALSE(port.Open("COM4", line));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.ErrorText().startsWith("COM4 포트(")) << port.ErrorText().toStdString();
    EXPECT_TRUE(port.ErrorText().endsWith("장치가 없습니다.")) << port.ErrorText().toStdString();

    EXPECT_FALSE(port.Open("NONE", line));
    // An invalid name is refused with a message that quotes it.
    EXPECT_EQ(port.ErrorText(), "포트 이름이 올바르지 않습니다: NONE");

    // A device that is already taken.
    device.mapAs("COM5");
    SerialPort other;
    ASSERT_TRUE(other.Open("COM5", line));
    // A device already held by another open port cannot be opened again, and the error says why.
    EXPECT_FALSE(port.Open("COM5", line));
    EXPECT_FALSE(port.ErrorText().isEmpty());
}
