// The card terminal on the real customer screen, as the program wires it.
#include "customers/uCustomer.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/CardHandover.h"
#include "devices/FakeTP3700.h"
#include "devices/JohabOracle.h"
#include "platform/db/Table.h"
#include "sales/uClinic.h"
#include "shell/Wiring.h"
#include "support/DataModuleTest.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class TerminalScreenTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The setup row names the TP3700 reader on COM3, and the pty below is mapped to that port
        // name, so the fake terminal answers the program.
        AddRow(Dm->DbSetup, {{"Reader", "TP3700"}, {"Port", "COM3"}});
        // Two customers, each with IssueCnt 2 and a balance of 7000. With the IGONO index and
        // First, the visit test expects 00012 to be the current customer.
        for (const char* gono : {"00012", "00042"})
            AddRow(Dm->DbGomast, {{"Gono", gono}, {"Name", QString("고객") + gono}, {"IssueCnt", 2}, {"BonusJanPay", 7000}});
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->First();
        line.mapAs("COM3");
        WireSeams();
        // The real visit screen opens modally: note whose it is, let the test act, close it.
        visitCloser.callOnTimeout([this] {
            if (auto* visit = qobject_cast<TFrmClinic*>(QApplication::activeModalWidget())) {
                visits << Dm->DbGomast->FieldByName("Gono").AsString();
                if (duringVisit)
                    std::exchange(duringVisit, nullptr)();
                visit->reject();
            }
        });
        visitCloser.start(5);
        // These globals are shared with the wiring, so each test starts with all three at zero.
        ReadFlag = InpayFlag = IssueBusy = 0;
    }

    void TearDown() override
    {
        screen.reset();
        using namespace CustomerSeams;
        // The seams are global; they are reset so the wiring of this test cannot reach another
        // test.
        for (Seam<void()>* seam : {&SetupReader, &CloseDevices, &CardStep, &TerminalCardUpdate})
            *seam = nullptr;
        DataModuleTest::TearDown();
    }

    // Waits, through PtyDevice::waitUntil, until the fake terminal has received at least `n`
    // frames.
    bool framesReach(int n) { return PtyDevice::waitUntil([&] { return fake.frames.size() >= n; }); }

    ScriptedDialogs dialogs;
    PtyDevice line;
    FakeTP3700 fake{line};
    std::unique_ptr<TFrmCustomer> screen;
    QTimer visitCloser;
    QStringList visits;
    std::function<void()> duringVisit;
};

}

TEST_F(TerminalScreenTest, ACardInUnderAVisitWaitsAndAVisitOnTheCardIsPrintedOnIt)
{
    screen = std::make_unique<TFrmCustomer>();
    screen->show();
    // Showing the screen sends two frames to the terminal, and the first of them is "O".
    ASSERT_TRUE(framesReach(2));
    EXPECT_EQ(fake.frames[0], "O");
    EXPECT_TRUE(screen->btnRead->isEnabled() && screen->btnIssue->isEnabled() && screen->btnInit->isEnabled());

    // The card of 00042 comes in while the visit of 00012 is open: that visit keeps its customer.
    QString underVisit;
    duringVisit = [&] {
        fake.send('r', "1200000" "0000042" "12" "00007000");
        // A predicate that never holds turns this into a plain 300 ms wait, during which the card
        // frame arrives while the visit is still open.
        PtyDevice::waitUntil([] { return false; }, 300);
        underVisit = Dm->DbGomast->FieldByName("Gono").AsString();
    };
    screen->btnClinicClick();
    EXPECT_EQ(visits, QStringList{"00012"});
    EXPECT_EQ(underVisit, "00012");
    // Only after the visit closes does ReadFlag become 1 and the current customer switch to the
    // card's.
    ASSERT_TRUE(PtyDevice::waitUntil([] { return ReadFlag == 1; }));
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00042");

    // A visit on the card's customer commits (as the visit screen leaves the hand-over) and is printed.
    duringVisit = [] {
        LastVisitDate = "0302";
        LastVisitTotal = 20000;
        LastVisitPoints = 1000;
        InpayFlag = 1;
    };
    screen->btnClinicClick();
    ASSERT_TRUE(framesReach(4));
    // Frame 2 is the print frame. After its first 11 characters, the line is Johab-encoded and
    // padded to 50 characters; frame 3, "X", follows it.
    EXPECT_EQ(fake.frames[2].left(11), "P1000007000");
    EXPECT_EQ(FromJohab(fake.frames[2].mid(11)), QString(" 0302       20,000       1,000        7,000").leftJustified(50));
    EXPECT_EQ(fake.frames[3], "X");
    // Printing the visit sets ReadFlag back to 0.
    EXPECT_EQ(ReadFlag, 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}
