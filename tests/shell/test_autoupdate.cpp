#include "shell/AutoUpdate.h"
#include "shell/AutoUpgrader.h"

#include "common/UserRights.h"
#include "platform/IniFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "AdminTestSupport.h"
#include "platform/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

TEST(AutoUpdateNames, InfoFileAndAddresses)
{
    struct Case {
        const char* program;
        const char* info;
    };
    for (const Case& c : {Case{"Velona.exe", "velona.inf"}, Case{"VELONA.EXE", "velona.exeinf"},
                          Case{"velona", "velonainf"}, Case{"a.exe.exe", "a.exe.inf"}})
        EXPECT_EQ(InfoFileName(c.program), c.info) << c.program;

    const UpgradeSettings s = MakeUpgradeSettings("update.example.kr", "/opt/velona", "VELONA.EXE");
    EXPECT_EQ(s.infoUrl.toString(), "http://update.example.kr/update/velona.exeinf");
    EXPECT_EQ(s.fileUrl.toString(), "http://update.example.kr/upfile/VELONA.EXE");
    EXPECT_EQ(s.versionNumber, 4);
}

TEST(AutoUpdateNames, InfoFileText)
{
    const auto info = ParseUpdateInfo("[Velona]\r\nVersion=5\r\nSHA256=ABCD\r\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, 5);
    EXPECT_EQ(info->sha256, "ABCD");
    EXPECT_FALSE(ParseUpdateInfo("Version=5\r\n"));
    EXPECT_FALSE(ParseUpdateInfo("SHA256=ABCD\r\nVersion=five\r\n"));
    EXPECT_FALSE(ParseUpdateInfo("<html>점검 중</html>"));
}

TEST(AutoUpdateBackup, CopiesIntoBackupAndReplacesTheEarlierCopy)
{
    TempProgramFolder folder;
    writeFile(folder.file("Velona.exe"), "version 4");
    QFile::setPermissions(folder.file("Velona.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    BackupFileCopy(folder.path(), "Velona.exe");
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 4");
    EXPECT_TRUE(QFileInfo(folder.file("backup/Velona.exe")).isExecutable());
    writeFile(folder.file("Velona.exe"), "version 5");
    BackupFileCopy(folder.path(), "Velona.exe");
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 5");
    EXPECT_EQ(QDir(folder.file("backup")).entryList(QDir::Files), QStringList{"Velona.exe"});
    EXPECT_THROW(BackupFileCopy(folder.path(), "missing.exe"), std::runtime_error);
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 5");
}

class Upgrade : public ::testing::Test {
protected:
    TempProgramFolder folder;
    LoopbackHttpServer server;
    ScriptedDialogs dialogs;
    const QByteArray oldProgram = "#!/bin/sh\necho version 4\n";
    const QByteArray newProgram = "#!/bin/sh\necho version 5\n";
    UpgradeSettings settings;
    QWidget main;

    void SetUp() override
    {
        writeFile(folder.file("Velona.exe"), oldProgram);
        QFile::setPermissions(folder.file("Velona.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings = MakeUpgradeSettings(QString("127.0.0.1:%1").arg(server.port()), folder.path(), "Velona.exe");
        offer(5, Sha256(newProgram));
        server.respond("/upfile/Velona.exe", LoopbackHttpServer::ok(newProgram));
        LoggedIn = true;
        main.show();
    }
    void TearDown() override { LoggedIn = false; }

    // The info file of a version, pinned in the settings as it is served.
    void offer(int version, const QString& sha256)
    {
        const QByteArray info = QString("[Velona]\r\nVersion=%1\r\nSHA256=%2\r\n").arg(version).arg(sha256).toLatin1();
        server.respond("/update/velona.inf", LoopbackHttpServer::ok(info));
        IniFile(folder.file("Velona.ini")).WriteString("SHA256", "velona.inf", Sha256(info));
    }
    QStringList programFiles() const { return QDir(folder.path()).entryList(QDir::Files); }
};

TEST_F(Upgrade, NewerVersionIsInstalledAfterTheBackupCopyAndTheWindowCloses)
{
    TAutoUpgrader upgrader(settings, &main);
    dialogs.answer(Dialogs::Answer::Yes);
    // It fetches as soon as it shows (the close box is refused meanwhile) and closes when done.
    WhenShown<TFrmUpgrade>([](TFrmUpgrade& form) { EXPECT_EQ(form.windowTitle(), "프로그램 업데이트"); });
    upgrader.CheckAndUpgrade();
    EXPECT_EQ(dialogs.texts(), (QStringList{"새 버전의 프로그램이 있습니다.\r\r지금 업데이트 하시겠습니까?",
                                            "업데이트가 끝났습니다.\r\r프로그램을 다시 실행하세요."}));
    EXPECT_EQ(readFile(folder.file("Velona.exe")), newProgram);
    EXPECT_TRUE(QFileInfo(folder.file("Velona.exe")).isExecutable());
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), oldProgram);
    EXPECT_EQ(programFiles(), (QStringList{"Velona.exe", "Velona.ini"}));
    EXPECT_FALSE(LoggedIn);
    EXPECT_FALSE(main.isVisible());
}

TEST_F(Upgrade, NoOfferWithoutAPinnedNewerVersion)
{
    TAutoUpgrader upgrader(settings, &main);
    offer(4, Sha256(newProgram));
    EXPECT_FALSE(upgrader.Check());
    offer(5, Sha256(newProgram));
    IniFile(folder.file("Velona.ini")).WriteString("SHA256", "velona.inf", Sha256("another info file"));
    EXPECT_FALSE(upgrader.Check());
    IniFile(folder.file("Velona.ini")).EraseSection("SHA256");
    EXPECT_FALSE(upgrader.Check());
    server.respond("/update/velona.inf", LoopbackHttpServer::redirect(302, "Found", server.url("/elsewhere")));
    EXPECT_FALSE(upgrader.Check());
    upgrader.CheckAndUpgrade();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    offer(5, Sha256(newProgram));
    EXPECT_TRUE(upgrader.Check());
    dialogs.answer(Dialogs::Answer::No);
    upgrader.CheckAndUpgrade();
    EXPECT_EQ(readFile(folder.file("Velona.exe")), oldProgram);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(Upgrade, EachBadDownloadLeavesTheProgramAsItWas)
{
    Response cut = LoopbackHttpServer::ok(newProgram);
    cut.cutAfter = newProgram.size() / 2;
    Response missing = LoopbackHttpServer::ok("no such file");
    missing.status = 404;
    missing.reason = "Not Found";
    const QString partMessage = "서버에 파일이 없거나, 서버에 연결할 수 없습니다.";
    const struct {
        const char* what;
        Response response;
        QString message;
    } cases[] = {
        {"another digest", LoopbackHttpServer::ok("#!/bin/sh\nrm -rf ~\n"), partMessage},
        {"body cut short", cut, partMessage},
        {"not found", missing, partMessage},
        {"redirect", LoopbackHttpServer::redirect(302, "Found", server.url("/elsewhere")), "HTTP/1.1 302 Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        server.respond("/upfile/Velona.exe", c.response);
        TFrmUpgrade form(settings, *ParseUpdateInfo(QString("Version=5\nSHA256=%1").arg(Sha256(newProgram)).toLatin1()));
        form.btnDownClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(readFile(folder.file("Velona.exe")), oldProgram);
        EXPECT_EQ(programFiles(), (QStringList{"Velona.exe", "Velona.ini"}));
        EXPECT_TRUE(LoggedIn);
    }
}

TEST_F(Upgrade, FailedBackupCopyStopsTheUpdate)
{
    writeFile(folder.file("backup"), "a file where the folder would go");
    TFrmUpgrade form(settings, *ParseUpdateInfo(QString("Version=5\nSHA256=%1").arg(Sha256(newProgram)).toLatin1()));
    form.btnDownClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().endsWith("업데이트를 멈췄습니다. 지금의 프로그램은 그대로 있습니다.")) << dialogs.last().toStdString();
    EXPECT_EQ(readFile(folder.file("Velona.exe")), oldProgram);
    EXPECT_EQ(programFiles(), (QStringList{"backup", "Velona.exe", "Velona.ini"}));
    EXPECT_TRUE(LoggedIn);
}

TEST_F(Upgrade, CheckWaitsForTheWindowAndALogin)
{
    QWidget window;
    new TAutoUpgrader(settings, &window);
    LoggedIn = false;
    window.show();  // the first show of a login that was cancelled: no check
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());

    QWidget second;
    new TAutoUpgrader(settings, &second);
    LoggedIn = true;
    dialogs.answer(Dialogs::Answer::No);
    second.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().isEmpty(); }, 10000));
    EXPECT_EQ(server.requests().first().path, "/update/velona.inf");
}

}
