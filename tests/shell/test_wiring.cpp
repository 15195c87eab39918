/*
 * Tests that start-up's WireSeams fills every registered seam, then drives two wired paths end to
 * end: the customer screen's text-message action opening the one-off message form for the current
 * customer, and the Xroshot recipients path opening a member page in a page window served by a
 * loopback HTTP server. Each scenario points the global Dm at a data module on a fresh data folder
 * and sets it back to null before the module is destroyed. Modal forms are handled by OnModal
 * handlers, which must be registered before the call that opens them, because that call blocks
 * until the form closes.
 */
#include "shell/Wiring.h"

#include "analysis/uAnalyze.h"
#include "customers/uCustomer.h"
#include "data/uDm.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/SmsSettings.h"
#include "messaging/uSuremOnece.h"
#include "messaging/uXroshot.h"
#include "platform/db/Table.h"
#include "shell/ShellSeams.h"
#include "support/LoopbackHttpServer.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"
#include "support/Xvfb.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Start-up's wiring, undone afterwards so that the other tests find every seam empty.
class WiringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every registered seam is cleared, not only the ones a test touched, because WireSeams
        // fills them all and later tests expect each one empty.
        for (SeamBase* seam : SeamBase::All())
            seam->Clear();
    }
};

}

TEST_F(WiringTest, StartUpFillsEverySeamThatIsDeclared)
{
    // The registry holds the seams of every layer, the ones start-up filled late among them.
    const QList<SeamBase*>& all = SeamBase::All();
    // These seams are filled late in start-up, so they are checked for registry membership first;
    // a seam missing from the registry would pass the fill check below without being checked.
    for (const SeamBase* seam : std::initializer_list<const SeamBase*>{
             &CustomerSeams::OpenSms, &CustomerSeams::SetupReader, &StartAutoUpdate, &ShowLabelRecipients})
        EXPECT_TRUE(all.contains(seam)) << seam->What().toStdString();

    WireSeams();
    // Collects the What() text of each unfilled seam so that a single failure names all of them at
    // once.
    QStringList empty;
    for (const SeamBase* seam : all)
        if (!seam->Filled())
            empty << seam->What();
    EXPECT_TRUE(empty.isEmpty()) << empty.join(", ").toStdString();
}

TEST_F(WiringTest, TheCustomerPopupOpensTheOneOffSmsFormForTheCustomer)
{
    TestDataFolder folder;
    ScriptedDialogs dialogs;
    auto dm = std::make_unique<TDm>(folder.dataPath());
    // The global stays set only while dm lives; it is reset before the unique_ptr destroys the
    // module, so it never dangles past the test.
    Dm = dm.get();
    const auto add = [](db::Table& t, const QString& gono, const QString& name, const QString& mobile) {
        t.Append();
        t.FieldByName("Gono").SetAsString(gono);
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("Handphone").SetAsString(mobile);
        t.Post();
    };
    Dm->DbSetup->Append();
    Dm->DbSetup->FieldByName("ReadStart").SetAsInteger(1);
    Dm->DbSetup->FieldByName("ReadEnd").SetAsInteger(5);
    Dm->DbSetup->Post();
    add(*Dm->DbGomast, "00001", "김하나", "010-1111-2222");
    add(*Dm->DbGomast, "00002", "이두리", "011-345-6789");
    add(*Dm->DbGomast, "00003", "박세나", "");
    WireSeams();
    {
        TFrmCustomer screen;
        screen.show();
        // FindKey searches on the active index, so the index is chosen first; the row found,
        // "00002", becomes the current customer.
        Dm->DbGomast->SetIndexName("IGONO");
        ASSERT_TRUE(Dm->DbGomast->FindKey({"00002"}));
        QAction* sms = nullptr;
        // The action is found by its visible text; if several share that text, the last one found
        // wins.
        for (QAction* a : screen.findChildren<QAction*>())
            if (a->text() == "문자 전송")
                sms = a;
        ASSERT_TRUE(sms);

        // No service library here: its download offer is declined, and the form opens without it.
        OnModal<TFrmDllDownLoad>([](TFrmDllDownLoad* offer) { offer->reject(); });
        QStringList filled;
        bool pointed = false;
        // The boxes are read while the form is still open, because it is gone once reject returns;
        // pointed records whether the global FrmSuremOnece named this very form while it was
        // shown.
        OnModal<TFrmSuremOnece>([&](TFrmSuremOnece* form) {
            filled = {form->edtName->text(), form->edtHp1->text(), form->edtHp2->text(), form->edtHp3->text()};
            pointed = FrmSuremOnece == form;
            form->reject();
        });
        // trigger returns only after both modal handlers have run and their dialogs have closed,
        // so the checks below see their results.
        sms->trigger();
        // The stored mobile "011-345-6789" is split at its hyphens into the three boxes "011",
        // "345" and "6789".
        EXPECT_EQ(filled, (QStringList{"이두리", "011", "345", "6789"}));
        EXPECT_TRUE(pointed);
        // Once the form has closed, the global no longer points at it.
        EXPECT_EQ(FrmSuremOnece, nullptr);
        screen.reject();
    }
    Dm = nullptr;
}

// This program does not link the browser engine: the page window's library is loaded beside it when
// the first page opens, after the application object, and must still draw the page.
TEST_F(WiringTest, TheXroshotMemberPageOpensInThePageWindowLoadedWhenNeeded)
{
    // A true result ends this run at once, so the window grab below only runs when the call
    // returns false.
    if (RerunUnderXvfb({1024, 768}))
        return;
    TestDataFolder folder;
    ScriptedDialogs dialogs;
    auto dm = std::make_unique<TDm>(folder.dataPath());
    Dm = dm.get();
    // Settings are copied so that the host redirected to the loopback server can be put back at
    // the end.
    const SmsServiceSettings saved = SmsSettings();
    LoopbackHttpServer web;
    // A single flat colour with a 2000-pixel-tall body makes any area in the middle of the window
    // show only that colour once the page is drawn.
    LoopbackHttpServer::Response page = LoopbackHttpServer::ok(
        "<html><body style='margin:0;background:#0080ff'><div style='height:2000px'></div></body></html>");
    page.headers = {{"Content-Type", "text/html"}};
    web.respond("/monocom/htm/member/", page);
    SmsSettings().XroshotWebHost = web.url({}).toString();
    WireSeams();

    // The page's colour in the middle of the window, where the page shows.
    const auto pageDrawn = [](QWidget* window) {
        // Grabs a 100×100 square centred on the window; one pixel that differs from #0080ff means
        // the page is not yet fully drawn.
        const QPoint middle = window->geometry().center();
        const QImage shot = window->screen()->grabWindow(0, middle.x() - 50, middle.y() - 50, 100, 100).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != qRgb(0, 0x80, 0xff))
                    return false;
        return true;
    };
    bool drawn = false;
    QTimer pageWindow;
    // The member button's click blocks inside the page window's modal loop, so this timer, started
    // just before the click, polls from inside that loop for the window named "FrmDspWeb".
    QObject::connect(&pageWindow, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != "FrmDspWeb")
            return;
        // The timer is stopped first so that the long waits below cannot re-enter this handler on
        // a later tick.
        pageWindow.stop();
        // The engine's first start is slow on a busy machine.
        drawn = QTest::qWaitFor([&] { return !web.requests().isEmpty(); }, 60000) &&
                QTest::qWaitFor([&] { return pageDrawn(window); }, 60000);
        // Pressing the window's close button ends its modal loop, which lets the click at the form
        // return.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == "닫기")
                b->click();
    });
    OnModal<TFrmDllDownLoad>([](TFrmDllDownLoad* offer) { offer->reject(); });
    OnModal<TFrmXroshot>([&](TFrmXroshot* form) {
        form->edtId->setText("shop1");
        pageWindow.start(5);
        form->btnMember->click();
        form->reject();
    });
    // The call blocks while the offer is declined, the id "shop1" is typed and the member page
    // opens and closes.
    ShowXroshotRecipients(nullptr);
    EXPECT_TRUE(drawn);
    // Exactly one request reaches the server, and it is a POST.
    ASSERT_EQ(web.requests().size(), 1);
    EXPECT_EQ(web.requests().first().method, "POST");
    // No message box was shown anywhere on the path.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    SmsSettings() = saved;
    Dm = nullptr;
}
