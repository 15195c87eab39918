// Every screen that keeps choices in "Velona.ini" closes when the file cannot be written.
#include "analysis/uAnalyze.h"
#include "common/UserRights.h"
#include "customers/uCustomer.h"
#include "customers/uGoFind.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/FrameSource.h"
#include "devices/uCapture.h"
#include "messaging/uEmail.h"
#include "messaging/uSurem.h"
#include "messaging/uSuremOnece.h"
#include "messaging/uXroshot.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "sales/uClinic.h"
#include "sales/uInPay.h"
#include "sales/uPrepaid.h"
#include "shell/Wiring.h"
#include "shell/uSetup.h"
#include "stock/uSangpumOut.h"
#include "stock/uSangpumipgo.h"
#include "support/FileFaults.h"
#include "support/PtyDevice.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A camera that is always there.
class StillCamera : public FrameSource {
public:
    // Lists one device and reports itself connected once Connect is called. Driver is 0 while
    // connected and -1 otherwise; frames and formats are empty and SetFormat always fails.
    QStringList Devices() const override { return {"카메라"}; }
    bool Connect(int) override { return connected = true; }
    void Disconnect() override { connected = false; }
    bool Connected() const override { return connected; }
    int Driver() const override { return connected ? 0 : -1; }
    QImage Frame() const override { return {}; }
    QStringList Formats() const override { return {}; }
    QString Format() const override { return {}; }
    bool SetFormat(const QString&) override { return false; }
    bool connected = false;
};

// name is also the value the parent passes in VELONA_CLOSE_SCREEN, so it must match the child's
// lookup exactly; open builds a fresh form.
struct Screen {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
};

// Shared by the capture screen's factory, which connects it before building the form.
StillCamera camera;

// The list is a function-local static, built on first call and shared by the parent loop and the
// child lookup.
const QList<Screen>& Screens()
{
    static const QList<Screen> screens = {
        {"고객관리", [] { return std::make_unique<TFrmCustomer>(); }},
        {"고객 검색", [] { return std::make_unique<TFrmGoFind>(); }},
        {"크리닉", [] { return std::make_unique<TFrmClinic>(); }},
        {"선불 크리닉", [] { return std::make_unique<TFrmPrepaid>(TFrmPrepaid::Mode::New); }},
        {"미수 입금", [] { return std::make_unique<TFrmInPay>(PaymentKind::Receivable); }},
        {"상품 입고", [] { return std::make_unique<TFrmSangpumipgo>(); }},
        {"상품 출고", [] { return std::make_unique<TFrmSangpumOut>(); }},
        {"환경 설정", [] { return std::make_unique<TFrmSetup>(); }},
        {"분석",
         [] {
             // The analysis form gets its first combo item and its change handler is called
             // directly, so it has a selection in place before it is shown.
             auto form = std::make_unique<TFrmAnalyze>();
             form->ComboBox1->setCurrentIndex(0);
             form->ComboBox1Change();
             return form;
         }},
        {"슈어엠 문자", [] { return std::make_unique<TFrmSurem>(); }},
        {"문자 한 통", [] { return std::make_unique<TFrmSuremOnece>(); }},
        {"크로샷 문자", [] { return std::make_unique<TFrmXroshot>(); }},
        {"이메일", [] { return std::make_unique<TFrmEmail>(); }},
        {"사진 넣기",
         [] {
             camera.Connect(0);
             return std::make_unique<TFrmCapture>(camera);
         }},
    };
    return screens;
}

// Returns false when the widget has no card devices, no port, or a closed port, so a screen
// without a reader counts as closed.
bool CardPortOpen(QWidget* screen)
{
    const CardDevices* devices = CardDevices::Of(screen);
    return devices && devices->ApdComPort2 && devices->ApdComPort2->IsOpen();
}

}

// Run in a child process with the file faults preloaded; disabled so that only the test below runs it.
// Opens the screen named by VELONA_CLOSE_SCREEN in a shop with a card reader, then closes it twice
// while nothing can be written beside the program.
TEST(ClosingChild, DISABLED_ClosesWithoutItsSettings)
{
    // The parent sets this variable; an unknown name fails the assertion and prints the name.
    const QString name = qEnvironmentVariable("VELONA_CLOSE_SCREEN");
    const auto screen = std::find_if(Screens().begin(), Screens().end(), [&](const Screen& s) { return name == s.name; });
    ASSERT_NE(screen, Screens().end()) << name.toStdString();

    // The inner scope closes this connection before TDm opens the same data folder.
    TestDataFolder folder;
    {
        db::Database d;
        d.Open(folder.dataPath());
        // An MST1222 reader on COM2 makes the customer screen open its port, and the pty below
        // answers as COM2.
        d.Exec("INSERT INTO Setup (Reader, Port, ReadStart, ReadEnd) VALUES ('MST1222', 'COM2', 1, 5)");
        d.Exec("INSERT INTO Gomast (Gono, Name, Handphone) VALUES ('00001', '김하나', '010-1111-1111'), "
               "('00002', '이두리', '010-2222-2222')");
        d.Exec("INSERT INTO Company (Code, Sangho) VALUES (1, '가나상사'), (2, '다라유통')");
        d.Exec("INSERT INTO Sangpum (Code, BarCode, Name, OutPay, Jaego) VALUES (1, '8800000000015', '크림', 10000, 3), "
               "(2, '8800000000022', '로션', 8000, 5)");
    }
    PtyDevice reader;
    reader.mapAs("COM2");
    // The update choice is made: the settings screen asks nothing at its first show.
    IniFile(ProgramFile("Velona.ini")).WriteInteger("UPDATE", "AUTO", 0);
    const RecordingClock clock;
    ScriptedDialogs dialogs;
    TDm dm(folder.dataPath());
    Dm = &dm;
    CurrentUserLevel = "제한없음";
    Dm->DbGomast->SetIndexName("IGONO");
    Dm->DbGomast->First();
    Dm->DbCompany->First();
    WireSeams();
    // A form that offers to fetch a missing SMS library is declined.
    QTimer strays;
    // Every 5 ms, any modal QDialog is rejected, so no form can block the child.
    strays.callOnTimeout([] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    strays.start(5);

    // Faults are armed only after all setup writes, and FillDisk leaves the program folder with no
    // room.
    faults::Arm();
    faults::FillDisk(folder.programPath());
    // Two rounds show that closing still works after the first failure, and that the failure is
    // reported only once.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QWidget> form = screen->open();
        form->show();
        QApplication::processEvents();
        // The port state is taken before close, so the check after close is meaningful for the
        // customer screen, which must have had its reader open.
        const bool withPort = CardPortOpen(form.get());
        EXPECT_TRUE(form->close());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(CardPortOpen(form.get()));
        if (name == "고객관리")
            EXPECT_TRUE(withPort) << "the card reader never opened";
        form.reset();
    }
    faults::Disarm();
    // Dm is cleared before dm goes out of scope so no dangling pointer is left.
    Dm = nullptr;
    // Told once, though the screen closed twice.
    EXPECT_EQ(dialogs.texts().filter("설정 파일을 저장할 수 없습니다").size(), 1) << dialogs.texts().join("\n").toStdString();
}

TEST(Closing, EveryScreenClosesWhenItsSettingsCannotBeWritten)
{
    // Each screen runs in its own child process. A child that was killed or exited non-zero fails
    // for that screen and has its output printed.
    for (const Screen& s : Screens()) {
        SCOPED_TRACE(s.name);
        const faults::ChildRun child =
            faults::RunChildTest("ClosingChild.DISABLED_ClosesWithoutItsSettings", {{"VELONA_CLOSE_SCREEN", s.name}});
        EXPECT_FALSE(child.killed) << child.output.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    }
}
