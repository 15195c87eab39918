// The card devices on the real customer screen, as the program wires them.
#include "customers/uCustomer.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/FakeZp2000.h"
#include "devices/Zp2000.h"
#include "platform/Cp949.h"
#include "platform/db/Table.h"
#include "sales/uClinic.h"
#include "shell/Wiring.h"
#include "support/DataModuleTest.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Seeds a setup row with the reader on COM2 and read range 1 to 5, three customers, and two
// packages for customer 00042: one at count 0 and one at count 3. A 5 ms timer then closes any
// modal visit screen, noting the customer current at that moment. The card device depends on the
// setup's Reader field, so each test must call open() before it touches screen.
class CardScreenTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        AddRow(Dm->DbSetup, {{"ReadStart", 1}, {"ReadEnd", 5}, {"Port", "COM2"}});
        for (const char* gono : {"00012", "00042", "00077"})
            AddRow(Dm->DbGomast, {{"Gono", gono}, {"Name", QString("고객") + gono}, {"IssueCnt", 1}});
        AddRow(Dm->DbRegistry, {{"Gono", "00042"}, {"ClinicName", "필링"}, {"JanCnt", 0}});
        AddRow(Dm->DbRegistry, {{"Gono", "00042"}, {"ClinicName", "바디"}, {"JanCnt", 3}});
        // The customer table is put on index IGONO and its first row before any screen reads it.
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->First();
        // TearDown nulls the reader, device-closing and card-step seams installed here, so a later
        // test starts without them.
        WireSeams();
        // The real visit screen opens modally: note whose it is, let the test act, close it.
        visitCloser.callOnTimeout([this] {
            // Only a modal TFrmClinic triggers this; any other modal widget is left alone.
            if (auto* visit = qobject_cast<TFrmClinic*>(QApplication::activeModalWidget())) {
                // The visit itself has no customer field to read, so the customer table's current
                // row at that moment shows which customer the swipe selected.
                visits << Dm->DbGomast->FieldByName("Gono").AsString();
                // The hook runs while the visit's modal loop is open, so a test can send more card
                // data with the visit still showing.
                if (duringVisit)
                    duringVisit();
                visit->reject();
            }
        });
        visitCloser.start(5);
        // The global read, payment and issue flags start at zero so one test's state cannot leak
        // into the next; the print test waits for ReadFlag to reach 1.
        ReadFlag = InpayFlag = IssueBusy = 0;
    }

    void TearDown() override
    {
        // The screen is destroyed before the seams it may still call are cleared and before the
        // data module goes away.
        screen.reset();
        for (Seam<void()>* seam : {&CustomerSeams::SetupReader, &CustomerSeams::CloseDevices, &CustomerSeams::CardStep})
            *seam = nullptr;
        DataModuleTest::TearDown();
    }

    // Writes the reader model into the setup row first, because the new customer screen picks its
    // card devices from that setting when it is built.
    void open(const char* reader)
    {
        Dm->DbSetup->Edit();
        Dm->DbSetup->FieldByName("Reader").SetAsString(reader);
        Dm->DbSetup->Post();
        screen = std::make_unique<TFrmCustomer>();
        screen->show();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmCustomer> screen;
    QTimer visitCloser;
    QStringList visits;
    std::function<void()> duringVisit;
};

}

TEST_F(CardScreenTest, ASwipeOpensTheVisitOfTheCardsCustomerAndOneUnderItIsDropped)
{
    PtyDevice reader;
    reader.mapAs("COM2");
    open("MST1222");
    QTest::mouseClick(screen->Label3, Qt::LeftButton);  // the trace box
    ASSERT_TRUE(CardDevices::Of(screen.get()));
    EXPECT_TRUE(CardDevices::Of(screen.get())->ApdComPort2->IsOpen());
    // A second card swiped while the visit is open is dropped, as under any other dialog.
    QString underVisit;
    // Only the first call acts. It sends a second card, waits up to 1000 ms for the trace box to
    // log 00077, then records the current customer, which must still be 00042.
    duringVisit = [&] {
        if (!underVisit.isEmpty())
            return;
        reader.send("00077\r");
        PtyDevice::waitUntil([&] { return screen->Memo->toPlainText().contains("00077"); }, 1000);
        underVisit = Dm->DbGomast->FieldByName("Gono").AsString();
    };
    reader.send("00042\r");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !underVisit.isEmpty(); }));
    // A condition that is never true makes this a plain 200 ms wait. It gives a wrongly accepted
    // second swipe time to open a second visit.
    PtyDevice::waitUntil([] { return false; }, 200);
    EXPECT_EQ(underVisit, "00042");
    EXPECT_EQ(visits, QStringList{"00042"});
    EXPECT_TRUE(screen->Memo->toPlainText().contains("Card Read Ignored : 00077"))
        << screen->Memo->toPlainText().toStdString();

    // Closing the screen also closes its serial port.
    screen->reject();
    EXPECT_FALSE(CardDevices::Of(screen.get())->ApdComPort2->IsOpen());
}

TEST_F(CardScreenTest, AnUnpluggedPlainReaderIsToldToOpenTheScreenAgainWhichTakesItUp)
{
    PtyDevice reader;
    reader.mapAs("COM2");
    open("KT2220");
    SerialPort* port = CardDevices::Of(screen.get())->ApdComPort2;
    ASSERT_TRUE(port->IsOpen());
    EXPECT_FALSE(screen->btnInit->isEnabled());

    // Hanging up the pty stands for unplugging the reader. The port closes by itself, and exactly
    // one dialog tells the user to reconnect and reopen the screen.
    reader.hangUp();
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !port->IsOpen(); }));
    PtyDevice::waitUntil([] { return false; }, 200);
    EXPECT_EQ(dialogs.texts(), QStringList{"COM2 포트(" + reader.path() + ")의 카드 장치 연결이 끊어졌습니다.\r\r"
                                           "장치를 다시 연결한 뒤 고객관리 화면을 닫고 다시 여세요."});

    // A new screen with the same reader opens the port again, so the next swipe reaches a visit.
    screen->reject();
    open("KT2220");
    reader.send("00042\r");
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return !visits.isEmpty(); }));
    EXPECT_EQ(visits, QStringList{"00042"});
}

TEST_F(CardScreenTest, AVisitOnAReadCardIsPrintedOnItWithThePackagesItUsedUp)
{
    FakeZp2000 device;
    device.pty.mapAs("COM2");
    open("ZP2000");
    Zp2000* zp = CardDevices::Of(screen.get())->zp2000;
    ASSERT_TRUE(zp);
    EXPECT_TRUE(screen->btnIssue->isEnabled());
    // Card presence follows the fake device. The two timers are cut to 10 ms so the polling that
    // reads the card runs quickly.
    zp->CardPresent = [&] { return device.inserted; };
    zp->Timer2->setInterval(10);
    zp->Timer3->setInterval(10);
    ASSERT_TRUE(device.pty.waitForBytes(7));  // the start frame and its ENQ
    // A 100 ms pause lets the device's start exchange settle before a card goes in.
    PtyDevice::waitUntil([] { return false; }, 100);
    device.insert("5731000420107");
    ASSERT_TRUE(PtyDevice::waitUntil([] { return ReadFlag == 1; }))
        << device.commands.join(" ").toStdString() << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00042");

    // The visit commits (as the visit screen leaves the hand-over) and closes.
    duringVisit = [] {
        LastVisitDate = "0302";
        LastVisitTotal = 20000;
        LastVisitPoints = 1000;
        InpayFlag = 1;
    };
    device.commands.clear();
    screen->btnClinicClick();
    // C9110 is the last command of the print, so waiting for it means the whole sequence has been
    // sent.
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return device.commands.contains("C9110"); }));
    EXPECT_EQ(visits, QStringList{"00042"});
    EXPECT_EQ(device.commands, (QStringList{"C705731000420110", "C9008", "C9009", "C9110"}));
    // Each printed line is the date, a space, the package name, 21 spaces, then the count
    // right-aligned in three columns.
    EXPECT_EQ(cp949::decode(device.lines[9]), "0302 필링" + QString(21, ' ') + "  0");
    EXPECT_EQ(cp949::decode(device.lines[10]), "0302 바디" + QString(21, ' ') + "  3");
    // The used-up package has moved by now.
    EXPECT_EQ(Dm->DbRegistry->RecordCount(), 1);
}
