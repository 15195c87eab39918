/*
 * Tests how the two SMS libraries are loaded. A copy beside the program loads without a dialog and
 * is reference counted across forms. A missing copy brings up the download dialog, which asks a
 * loopback HTTP server for a signed manifest and its signature, then for each listed file in turn,
 * and loads the result. Any failed step must show exactly one message, load nothing and leave the
 * download folder empty, including hidden leftovers. Handles of 32 and above count as loaded and
 * lower ones as failure. The last class drives the one-off form end to end against the simulator.
 */
#include "SmsFixture.h"

#include "messaging/SmsLibraries.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uSuremOnece.h"
#include "platform/Release.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a folder, hidden temporary leftovers too.
QStringList FilesIn(const QString& folder)
{
    // Hidden files are listed too, so leftovers from an interrupted download still count as
    // something on disk.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

// This body is served as the configuration file and is compared byte for byte after a download.
const QByteArray Conf = "server=127.0.0.1:1\r\n";

}

class SmsLibraryTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        // Pointing DllHost at the loopback port makes every download address land on this server.
        SmsSettings().DllHost = QString("127.0.0.1:%1").arg(http.port());
        serve();
    }

    // The maker's release of both libraries and the configuration file.
    void serve(TestSigner signer = TestSigner::Maker)
    {
        http.serveRelease({{"upfile/surem.dll", surem}, {"upfile/x_msggate_r.dll", xroshot}, {"upfile/x_msggate.conf", Conf}},
                          TestProgramPath(), signer);
    }

    // Answers the download dialog by its button.
    void pressDownload()
    {
        // The dialog's address is captured before BitBtn1, its download button, is pressed.
        onModal<TFrmDllDownLoad>([this](TFrmDllDownLoad* d) {
            shownAddress = d->Address;
            d->BitBtn1->click();
        });
    }
    QStringList asked() const
    {
        QStringList paths;
        // Gives the request paths in the order they arrived, which the tests compare against the
        // expected fetch sequence.
        for (const LoopbackHttpServer::Request& r : http.requests())
            paths << QString::fromLatin1(r.path);
        return paths;
    }

    PinnedTestKey key;
    LoopbackHttpServer http;
    QString shownAddress;
    const QByteArray surem = Bytes(SmsSimulator::SuremLibrary());
    const QByteArray xroshot = Bytes(SmsSimulator::XroshotLibrary());
    // Request paths start with a slash, so the manifest path gets one to compare equal.
    const QString manifest = "/" + TestManifestPath();
};

TEST_F(SmsLibraryTest, ALibraryBesideTheProgramLoadsWithoutADialog)
{
    installSurem();
    const int handle = LoadSuremLibrary(nullptr);
    EXPECT_GE(handle, 32);
    EXPECT_NE(Surem.SMSSend, nullptr);
    // The second form of the same library shares it; freeing one keeps it for the other.
    const int again = LoadSuremLibrary(nullptr);
    EXPECT_EQ(again, handle);
    FreeSuremLibrary(handle);
    EXPECT_NE(Surem.SMSSend, nullptr);
    FreeSuremLibrary(again);
    EXPECT_EQ(Surem.SMSSend, nullptr);
    FreeSuremLibrary(0);  // below 32: nothing
    // A local copy never touches the network.
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(SmsLibraryTest, AMissingLibraryIsDownloadedAsListedAndLoaded)
{
    pressDownload();
    const int handle = LoadSuremLibrary(nullptr);
    EXPECT_GE(handle, 32);
    EXPECT_EQ(shownAddress, QString("http://127.0.0.1:%1/upfile/surem.dll").arg(http.port()));
    // No configuration file for surem.
    EXPECT_EQ(asked(), (QStringList{manifest, manifest + ".sig", "/upfile/surem.dll"}));
    // The library request carries no-cache, so no cached copy can stand in for a fresh download.
    EXPECT_EQ(http.requests().last().headers.value("cache-control"), "no-cache");
    EXPECT_EQ(FilesIn(SmsSettings().DownloadFolder), QStringList{"surem.dll"});
    EXPECT_TRUE(dialogs.shown().isEmpty());
    FreeSuremLibrary(handle);
}

TEST_F(SmsLibraryTest, TheXroshotLibraryBringsItsConfigurationFile)
{
    pressDownload();
    const int handle = LoadXroshotLibrary(nullptr);
    EXPECT_GE(handle, 32);
    EXPECT_EQ(asked(), (QStringList{manifest, manifest + ".sig", "/upfile/x_msggate_r.dll", "/upfile/x_msggate.conf"}));
    // The configuration file comes after the library, and both are saved side by side.
    EXPECT_EQ(FilesIn(SmsSettings().DownloadFolder), (QStringList{"x_msggate.conf", "x_msggate_r.dll"}));
    EXPECT_EQ(Bytes(SmsSettings().DownloadFolder + "/x_msggate.conf"), Conf);
    FreeXroshotLibrary(handle);
}

// Bad answers for the library: the message, nothing loaded, nothing on disk; a manifest that
// refuses it refuses it before its body is asked for.
TEST_F(SmsLibraryTest, ABadLibraryDownloadLeavesNothing)
{
    QByteArray other = surem;
    // Flipping one bit keeps the size the same while changing the contents.
    other[100] = char(other[100] ^ 1);
    const QString badSignature = "받은 배포 목록의 서명이 이 프로그램 제작사의 것이 아니어서 받지 않았습니다.";
    const struct {
        const char* what;
        std::function<void()> change;
        QString message;
        // The count shows how far the exchange got: 1 when the manifest is missing, 2 when the
        // signature is missing or refuses the release (the file is never asked for), and 3 once
        // the file itself was fetched.
        int requests;  // the manifest, its signature and the file
    } cases[] = {
        {"another file", [&] { http.answer("/upfile/surem.dll").body = other; }, "Error downloading URL: ", 3},
        {"a truncated file", [&] { http.answer("/upfile/surem.dll").body.chop(100); }, "Error downloading URL: ", 3},
        {"closed mid-transfer", [&] { http.answer("/upfile/surem.dll").cutAfter = surem.size() / 2; }, "Error downloading URL: ", 3},
        {"not there", [&] { http.respond("/upfile/surem.dll", {404, "Not Found", {}, {}}); },
         "Error downloading URL: " + http.url("/upfile/surem.dll").toString() + "\r", 3},
        {"no manifest", [&] { http.respond(manifest, {404, "Not Found", {}, {}}); },
         "Error downloading URL: " + http.url(manifest).toString() + "\r", 1},
        {"no signature", [&] { http.respond(manifest + ".sig", {404, "Not Found", {}, {}}); },
         "Error downloading URL: " + http.url(manifest + ".sig").toString() + "\r", 2},
        {"another key's manifest", [&] { serve(TestSigner::Other); }, badSignature, 2},
        {"a broken signature", [&] { http.answer(manifest + ".sig").body[5] ^= 1; }, badSignature, 2},
        {"not listed", [&] { http.serveRelease({{"upfile/x_msggate_r.dll", xroshot}}); http.respond("/upfile/surem.dll", LoopbackHttpServer::ok(surem)); },
         "배포 목록에 없는 파일이라 받지 않았습니다: upfile/surem.dll", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // Each case starts again from the maker's release, so changes from earlier cases do not
        // carry over.
        serve();
        c.change();
        // Requests from earlier cases are subtracted, so each case counts only its own.
        const qsizetype before = http.requests().size();
        pressDownload();
        EXPECT_LT(LoadSuremLibrary(nullptr), 32);
        // A null SMSConnect shows that no function of the library was bound.
        EXPECT_EQ(Surem.SMSConnect, nullptr);
        EXPECT_TRUE(FilesIn(SmsSettings().DownloadFolder).isEmpty());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.last().contains(c.message)) << dialogs.last().toStdString();
        EXPECT_EQ(http.requests().size() - before, c.requests);
    }
}

// The configuration file names the service's address: it is checked as the library is, and an
// unlisted one keeps the library from being fetched at all.
TEST_F(SmsLibraryTest, TheConfigurationFileIsCheckedAsTheLibraryIs)
{
    // The served body no longer matches the listed file, so the check must fail even though the
    // download itself succeeds.
    http.answer("/upfile/x_msggate.conf").body = "server=10.0.0.66:9\r\n";
    pressDownload();
    EXPECT_LT(LoadXroshotLibrary(nullptr), 32);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("Error downloading URL: " + http.url("/upfile/x_msggate.conf").toString()))
        << dialogs.last().toStdString();
    // The library goes with it, so that the next load offers both again.
    EXPECT_TRUE(FilesIn(SmsSettings().DownloadFolder).isEmpty());

    dialogs.clear();
    // Only the library is listed while the configuration file is served normally. The refusal
    // comes after the manifest and signature alone, so the library is never fetched.
    http.serveRelease({{"upfile/x_msggate_r.dll", xroshot}});
    http.respond("/upfile/x_msggate.conf", LoopbackHttpServer::ok(Conf));
    const qsizetype before = http.requests().size();
    pressDownload();
    EXPECT_LT(LoadXroshotLibrary(nullptr), 32);
    EXPECT_EQ(dialogs.texts(), QStringList{"배포 목록에 없는 파일이라 받지 않았습니다: upfile/x_msggate.conf"});
    EXPECT_EQ(http.requests().size() - before, 2);
    EXPECT_TRUE(FilesIn(SmsSettings().DownloadFolder).isEmpty());
}

TEST_F(SmsLibraryTest, ACopyWithoutTheMakersKeySaysSoAndFetchesNothing)
{
    // With the maker's key cleared, the program cannot verify any release.
    release::MakerKey().clear();
    bool enabled = true;
    QString label;
    onModal<TFrmDllDownLoad>([&](TFrmDllDownLoad* d) {
        enabled = d->BitBtn1->isEnabled();
        label = d->Label1->text();
        // The slot is called directly, past the disabled button, to show that even the slot
        // fetches nothing.
        d->BitBtn1Click();
        d->reject();
    });
    EXPECT_LT(LoadSuremLibrary(nullptr), 32);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(label, QString("필요한 DLL 파일이 없습니다.\n") + release::NoKeyText);
    EXPECT_TRUE(http.requests().isEmpty());
}

// 취소 stops a slow download and the dialog stays; its close box stops it and counts as declined.
TEST_F(SmsLibraryTest, ASlowDownloadIsStoppedByItsButtonOrItsCloseBox)
{
    // 1024-byte chunks one second apart keep the download running long enough to be interrupted.
    http.answer("/upfile/surem.dll").chunkSize = 1024;
    http.answer("/upfile/surem.dll").chunkDelayMs = 1000;
    QStringList seen;
    int step = 0;
    onModal<TFrmDllDownLoad>([&](TFrmDllDownLoad* d) {
        // The poll timer is a child of the dialog, so it goes away with the dialog.
        auto* poll = new QTimer(d);
        QObject::connect(poll, &QTimer::timeout, d, [&, d, poll] {
            // A progress value above zero means data has started to arrive.
            const bool receiving = d->ProgressBar1->value() > 0;
            if (step == 0 && receiving) {
                seen << d->BitBtn1->text();
                d->BitBtn1->click();  // 취소
                step = 1;
            } else if (step == 1 && d->BitBtn1->text() == "DLL 전송받기") {
                seen << (d->isVisible() ? "stays" : "closed");
                // Resetting the progress makes step 2 wait for data from the second download, not
                // the first.
                d->ProgressBar1->setValue(0);
                // The click is queued so that it runs after this timeout handler has returned.
                QTimer::singleShot(0, d, [d] { d->BitBtn1->click(); });  // once more
                step = 2;
            } else if (step == 2 && receiving) {
                seen << d->BitBtn1->text();
                poll->stop();
                // Closing the window counts as declining, so the load fails without a message.
                d->close();
            }
        });
        poll->start(10);
        // This first click starts the download that step 0 waits to cancel.
        d->BitBtn1->click();
    });
    EXPECT_LT(LoadSuremLibrary(nullptr), 32);
    EXPECT_EQ(seen, (QStringList{"취소", "stays", "취소"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(FilesIn(SmsSettings().DownloadFolder).isEmpty());
}

// What a new user meets: no library anywhere, the one-off SMS form offers the download, the
// simulator's host serves the signed stand-in, and the message goes out.
class SmsFromAFreshCopy : public SmsTest {
protected:
    PinnedTestKey key;
    SmsSimulator sim{true};
    SmsServiceEnvironment environment{sim, 1500};
};

TEST_F(SmsFromAFreshCopy, TheOneOffFormDownloadsTheSignedLibraryAndSends)
{
    // The dialog downloads from the simulator's own HTTP host.
    SmsSettings().DllHost = QString("127.0.0.1:%1").arg(sim.httpPort());
    // The account values match what the form is filled with below.
    sim.suremAccount("shop1", "pw", 50, 20, "뷰티샵", {"02", "555", "1234"});
    onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->BitBtn1->click(); });
    TFrmSuremOnece form;
    // The library is already loaded once the constructor returns, because the download dialog was
    // answered during construction.
    EXPECT_EQ(form.StatusDll->text(), "DLL OK");
    form.edtMessage->setPlainText("예약 확인 부탁드립니다");
    form.edtName->setText("김민지");
    form.edtHp1->setText("010");
    form.edtHp2->setText("1234");
    form.edtHp3->setText("5678");
    form.edtUserId->setText("shop1");
    form.edtSangho->setText("뷰티샵");
    form.edtCb1->setText("02");
    form.edtCb2->setText("555");
    form.edtCb3->setText("1234");
    form.btnSendClick();
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
    EXPECT_EQ(form.StatusResult->text(), "[김민지] 성공");
    // Exactly one unit send reaches the simulator.
    EXPECT_EQ(sim.calls("SMSUnitSend").size(), 1);
}
