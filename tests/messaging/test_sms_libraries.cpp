#include "SmsFixture.h"

#include "messaging/SmsLibraries.h"
#include "messaging/uDllDownLoad.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a folder other than hidden ones, and hidden temporary leftovers too.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

}

class SmsLibraryTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        SmsSettings().DllHost = QString("127.0.0.1:%1").arg(http.port());
    }

    // Answers the download dialog by its button.
    void pressDownload()
    {
        onModal<TFrmDllDownLoad>([this](TFrmDllDownLoad* d) {
            shownAddress = d->Address;
            d->BitBtn1->click();
        });
    }

    LoopbackHttpServer http;
    QString shownAddress;
    const QByteArray surem = Bytes(SmsSimulator::SuremLibrary());
    const QByteArray xroshot = Bytes(SmsSimulator::XroshotLibrary());
    const QString suremDigest = http::FileSha256(SmsSimulator::SuremLibrary());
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
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(SmsLibraryTest, AFileWhoseDigestIsNotThePinnedOneIsNeverLoaded)
{
    installSurem();
    SmsSettings().SuremDllSha256 = QString(64, 'a');
    onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); });  // declined
    EXPECT_LT(LoadSuremLibrary(nullptr), 32);
    EXPECT_EQ(Surem.SMSConnect, nullptr);

    SmsSettings().SuremDllSha256.clear();  // nothing pinned: nothing loads
    onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); });
    EXPECT_LT(LoadSuremLibrary(nullptr), 32);
}

TEST_F(SmsLibraryTest, AMissingLibraryIsDownloadedCheckedAndLoaded)
{
    SmsSettings().SuremDllSha256 = suremDigest;
    http.respond("/upfile/surem.dll", LoopbackHttpServer::ok(surem));
    pressDownload();
    const int handle = LoadSuremLibrary(nullptr);
    EXPECT_GE(handle, 32);
    EXPECT_EQ(shownAddress, QString("http://127.0.0.1:%1/upfile/surem.dll").arg(http.port()));
    ASSERT_EQ(http.requests().size(), 1);  // no configuration file for surem
    EXPECT_EQ(http.requests()[0].headers.value("cache-control"), "no-cache");
    EXPECT_EQ(FilesIn(SmsSettings().DownloadFolder), QStringList{"surem.dll"});
    EXPECT_TRUE(dialogs.shown().isEmpty());
    FreeSuremLibrary(handle);
}

TEST_F(SmsLibraryTest, TheXroshotLibraryBringsItsConfigurationFile)
{
    SmsSettings().XroshotDllSha256 = http::FileSha256(SmsSimulator::XroshotLibrary());
    http.respond("/upfile/x_msggate_r.dll", LoopbackHttpServer::ok(xroshot));
    http.respond("/upfile/x_msggate.conf", LoopbackHttpServer::ok("server=127.0.0.1:1\r\n"));
    pressDownload();
    const int handle = LoadXroshotLibrary(nullptr);
    EXPECT_GE(handle, 32);
    ASSERT_EQ(http.requests().size(), 2);
    EXPECT_EQ(http.requests()[0].path, "/upfile/x_msggate_r.dll");
    EXPECT_EQ(http.requests()[1].path, "/upfile/x_msggate.conf");
    QStringList files = FilesIn(SmsSettings().DownloadFolder);
    files.sort();
    EXPECT_EQ(files, (QStringList{"x_msggate.conf", "x_msggate_r.dll"}));
    FreeXroshotLibrary(handle);
}

// A wrong file, a short file and a transfer cut off: the message, nothing loaded, nothing on disk,
// and for the library no configuration file either.
TEST_F(SmsLibraryTest, ABadDownloadLeavesNothing)
{
    SmsSettings().SuremDllSha256 = suremDigest;
    LoopbackHttpServer::Response cut = LoopbackHttpServer::ok(surem);
    cut.cutAfter = surem.size() / 2;
    const struct {
        const char* what;
        LoopbackHttpServer::Response response;
        const char* message;
    } cases[] = {
        {"another file", LoopbackHttpServer::ok(xroshot), "프로그램에 등록된 파일과 다릅니다"},
        {"a truncated file", LoopbackHttpServer::ok(surem.left(surem.size() - 100)), "프로그램에 등록된 파일과 다릅니다"},
        {"closed mid-transfer", cut, "Error downloading URL: "},
        {"not there", {404, "Not Found", {}, {}}, "Error downloading URL: "},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        http.respond("/upfile/surem.dll", c.response);
        pressDownload();
        EXPECT_LT(LoadSuremLibrary(nullptr), 32) << c.what;
        EXPECT_EQ(Surem.SMSConnect, nullptr) << c.what;
        EXPECT_TRUE(FilesIn(SmsSettings().DownloadFolder).isEmpty()) << c.what;
        ASSERT_EQ(dialogs.shown().size(), 1) << c.what;
        EXPECT_TRUE(dialogs.last().contains(QString::fromUtf8(c.message))) << c.what << dialogs.last().toStdString();
    }
}

TEST_F(SmsLibraryTest, TheDialogCannotBeClosedWhileItDownloads)
{
    SmsSettings().SuremDllSha256 = suremDigest;
    LoopbackHttpServer::Response slow = LoopbackHttpServer::ok(surem);
    slow.chunkSize = surem.size() / 4 + 1;
    slow.chunkDelayMs = 100;
    http.respond("/upfile/surem.dll", slow);
    bool closedWhileBusy = true;
    int progressMax = 0;
    onModal<TFrmDllDownLoad>([&](TFrmDllDownLoad* d) {
        // Tries to close once the first bytes have arrived, however long a busy machine takes for them.
        auto* poll = new QTimer(d);
        QObject::connect(poll, &QTimer::timeout, d, [&, d, poll] {
            if (d->ProgressBar1->value() <= 0)
                return;
            poll->stop();
            d->reject();
            d->close();
            closedWhileBusy = !d->isVisible();
            progressMax = d->ProgressBar1->maximum();
            EXPECT_FALSE(d->BitBtn1->isEnabled());
        });
        poll->start(10);
        d->BitBtn1->click();
    });
    const int handle = LoadSuremLibrary(nullptr);
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_EQ(progressMax, surem.size());
    EXPECT_GE(handle, 32);
    FreeSuremLibrary(handle);
}
