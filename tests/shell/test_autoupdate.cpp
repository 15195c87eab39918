/*
 * Tests the program's self-update against a loopback HTTP server. An upgrader checks a signed
 * manifest against the pinned maker key and offers only a newer listed version. A form then
 * downloads the file, refuses a wrong size or digest, copies the current program into backup and
 * puts the new file in place. The installed programs are shell scripts whose output tells which
 * version is in place. The last tests run the README's release commands as written and kill a
 * child process at each file operation of an install.
 */
#include "shell/AutoUpdate.h"
#include "shell/AutoUpgrader.h"

#include "common/UserRights.h"
#include "shell/uMain.h"
#include "support/FileFaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "AdminTestSupport.h"
#include "platform/FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Response = LoopbackHttpServer::Response;

// Shell scripts rather than binaries, so Started can tell which one is installed from its output.
const QByteArray OldProgram = "#!/bin/sh\necho version 4\n";
const QByteArray NewProgram = "#!/bin/sh\necho version 5\n";

void WriteProgram(const QString& path, const QByteArray& program)
{
    writeFile(path, program);
    // Owner read, write and execute only; without the execute bit the program could not be
    // started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the program file says when it is started; empty when it cannot start.
QString Started(const QString& program)
{
    QProcess p;
    p.start(program, {});
    // A run that has not finished within ten seconds or did not end normally gives the empty
    // string, which matches neither version.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

release::Entry Listed(const QByteArray& program, int version)
{
    // The manifest entry for the program: its listed path, byte size, SHA-256 digest and version.
    return {"upfile/Velona.exe", program.size(), Sha256(program), version};
}

TEST(AutoUpdateNames, UpgraderSettings)
{
    const UpgradeSettings s = MakeUpgradeSettings("update.example.kr", "/opt/velona", "VELONA.EXE");
    // The host is put into an http URL, and the listed path keeps the file name's case.
    EXPECT_EQ(s.infoUrl.toString(), "http://update.example.kr/update/velona.exeinf");
    EXPECT_EQ(s.listedPath, "upfile/VELONA.EXE");
    EXPECT_EQ(s.fileUrl.toString(), "http://update.example.kr/upfile/VELONA.EXE");
    // 4 is this build's version: the offers of 4 and 3 below are refused as not newer.
    EXPECT_EQ(s.versionNumber, 4);
}

TEST(AutoUpdateBackup, CopiesIntoBackupAndReplacesTheEarlierCopy)
{
    TempProgramFolder folder;
    WriteProgram(folder.file("Velona.exe"), "version 4");
    // The copy goes into a backup subfolder and keeps the execute bit.
    BackupFileCopy(folder.path(), "Velona.exe");
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 4");
    EXPECT_TRUE(QFileInfo(folder.file("backup/Velona.exe")).isExecutable());
    writeFile(folder.file("Velona.exe"), "version 5");
    // A second copy overwrites the first, leaving one file.
    BackupFileCopy(folder.path(), "Velona.exe");
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 5");
    EXPECT_EQ(QDir(folder.file("backup")).entryList(QDir::Files), QStringList{"Velona.exe"});
    // A missing source throws and leaves the earlier copy in place.
    EXPECT_THROW(BackupFileCopy(folder.path(), "missing.exe"), std::runtime_error);
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), "version 5");
}

// The first start asks the question even in a copy with no update host or key, and such a copy
// then asks no host.
TEST(AutoUpdateAtStart, TheQuestionComesWithoutAnUpdateHost)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // UpdateHost is global, so it is saved here and put back at the end.
    const QString savedHost = UpdateHost;
    UpdateHost.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    TFrmMain main;
    CheckUpdateAtStart(main);
    // The question is asked even with no host, yet no upgrader is attached to the main form.
    EXPECT_EQ(dialogs.texts(), QStringList{"프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"});
    EXPECT_FALSE(main.findChild<TAutoUpgrader*>());

    LoopbackHttpServer server;
    UpdateHost = QString("127.0.0.1:%1").arg(server.port());
    // Puts the maker key back when this scope ends, after the next line clears it.
    const PinnedTestKey restored;
    release::MakerKey().clear();
    CheckUpdateAtStart(main);
    // With a host but no key, the second call shows no further dialog and still attaches no
    // upgrader.
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_FALSE(main.findChild<TAutoUpgrader*>());
    UpdateHost = savedHost;
}

class Upgrade : public ::testing::Test {
protected:
    PinnedTestKey key;
    TempProgramFolder folder;
    LoopbackHttpServer server;
    ScriptedDialogs dialogs;
    // Points at the loopback server's port and the temporary folder, and is rebuilt for each test
    // in SetUp.
    UpgradeSettings settings;
    // Stands in as the main window: a finished install hides it, and the check waits for its show.
    QWidget main;

    void SetUp() override
    {
        WriteProgram(folder.file("Velona.exe"), OldProgram);
        settings = MakeUpgradeSettings(QString("127.0.0.1:%1").arg(server.port()), folder.path(), "Velona.exe");
        // Each test starts with version 5 on offer, newer than the build's 4.
        offer(5);
        LoggedIn = true;
        main.show();
    }
    void TearDown() override { LoggedIn = false; }

    void offer(int version, TestSigner signer = TestSigner::Maker)
    {
        // The manifest lists the program at the given version plus a utility file, and is signed
        // by the given key.
        server.serveRelease({{"upfile/Velona.exe", NewProgram, version}, {"upfile/vlutil.exe", "utility"}},
                            "upfile/Velona.exe", signer);
    }
    std::optional<release::Entry> check(TAutoUpgrader& upgrader)
    {
        bool done = false;
        std::optional<release::Entry> found;
        // Check answers through the callback; the event loop is spun for up to ten seconds until
        // it has.
        upgrader.Check([&](const std::optional<release::Entry>& entry) {
            found = entry;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return found;
    }
    // Hidden files are included, so any extra file left in the program folder would show.
    QStringList programFiles() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Upgrade, ANewerSignedReleaseIsFoundWithoutHoldingTheWindowAndInstalledAfterTheBackupCopy)
{
    // The manifest answer is held back 300 ms, so a CheckAndUpgrade that waited for it would
    // return with the question already shown.
    server.answer("/update/velona.inf").headerDelayMs = 300;
    TAutoUpgrader upgrader(settings, &main);
    dialogs.answer(Dialogs::Answer::Yes);
    // It fetches as soon as it shows and closes when done.
    QString shownTitle;
    // Samples every 5 ms for a visible update form, since it opens and closes on its own during
    // the run.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmUpgrade*>(w) && w->isVisible())
                shownTitle = w->windowTitle();
    });
    watch.start(5);
    upgrader.CheckAndUpgrade();
    // Back at once: the window goes on while the host is asked.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(main.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 20000)) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.texts(), (QStringList{"새 버전의 프로그램이 있습니다.\r\r지금 업데이트 하시겠습니까?",
                                            "업데이트가 끝났습니다.\r\r프로그램을 다시 실행하세요."}));
    EXPECT_EQ(shownTitle, "프로그램 업데이트");
    EXPECT_EQ(Started(folder.file("Velona.exe")), "version 5");
    EXPECT_EQ(readFile(folder.file("backup/Velona.exe")), OldProgram);
    EXPECT_EQ(programFiles(), QStringList{"Velona.exe"});
    // A finished install logs the user out and hides the main window.
    EXPECT_FALSE(LoggedIn);
    // The manifest comes first, then its signature, and only then the program file.
    const QStringList asked{server.requests()[0].path, server.requests()[1].path, server.requests()[2].path};
    EXPECT_EQ(asked, (QStringList{"/update/velona.inf", "/update/velona.inf.sig", "/upfile/Velona.exe"}));
}

TEST_F(Upgrade, NoOfferUnlessTheMakersManifestListsANewerVersion)
{
    TAutoUpgrader upgrader(settings, &main);
    // The starting offer of 5 is found, so each refusal below comes from its own case.
    ASSERT_TRUE(check(upgrader));
    // In the changed-manifest case the version is replaced after signing, so the signature no
    // longer fits the body. The broken-signature case flips the lowest bit of the signature's
    // fourth byte.
    const struct {
        const char* what;
        std::function<void()> serve;
    } cases[] = {
        {"the same version", [&] { offer(4); }},
        {"an older version", [&] { offer(3); }},
        {"another key's signature", [&] { offer(5, TestSigner::Other); }},
        {"a changed manifest", [&] { offer(5); server.answer("/update/velona.inf").body.replace(" 5\n", " 9\n"); }},
        {"a broken signature", [&] { offer(5); server.answer("/update/velona.inf.sig").body[3] ^= 1; }},
        {"no signature", [&] { offer(5); server.respond("/update/velona.inf.sig", {404, "Not Found", {}, {}}); }},
        {"a redirect", [&] { offer(5); server.respond("/update/velona.inf", LoopbackHttpServer::redirect(302, "Found", server.url("/x"))); }},
        {"the program not listed", [&] { server.serveRelease({{"upfile/vlutil.exe", "utility"}}, "upfile/Velona.exe"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        EXPECT_FALSE(check(upgrader));
    }
    // After the last case the program is not listed, so no dialog appears and the program is
    // unchanged.
    upgrader.CheckAndUpgrade();
    QTest::qWait(200);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(readFile(folder.file("Velona.exe")), OldProgram);

    offer(5);
    // With no maker key, the check sends no request at all.
    release::MakerKey().clear();
    const qsizetype asked = server.requests().size();
    EXPECT_FALSE(check(upgrader));
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(Upgrade, EachBadDownloadLeavesTheProgramAsItWas)
{
    Response cut = LoopbackHttpServer::ok(NewProgram);
    // The server sends only the first half of the program's bytes.
    cut.cutAfter = NewProgram.size() / 2;
    Response missing = LoopbackHttpServer::ok("no such file");
    missing.status = 404;
    missing.reason = "Not Found";
    QByteArray other = NewProgram;
    // Same size as the new program, since only the digit changes.
    other.replace("5", "6");
    const QString partMessage = "서버에 파일이 없거나, 서버에 연결할 수 없습니다.";
    // The same-size copy is rejected for its digest and the appended line for its size. A redirect
    // is not followed, and its status line becomes the message.
    const struct {
        const char* what;
        Response response;
        QString message;
    } cases[] = {
        {"another digest", LoopbackHttpServer::ok(other), partMessage},
        {"another size", LoopbackHttpServer::ok(NewProgram + "rm -rf ~\n"), partMessage},
        {"body cut short", cut, partMessage},
        {"not found", missing, partMessage},
        {"redirect", LoopbackHttpServer::redirect(302, "Found", server.url("/elsewhere")), "HTTP/1.1 302 Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        server.respond("/upfile/Velona.exe", c.response);
        // Each case gets a fresh form on the same listed entry of version 5.
        TFrmUpgrade form(settings, Listed(NewProgram, 5));
        form.btnDownClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(readFile(folder.file("Velona.exe")), OldProgram);
        // No partial download is left beside the program, and the user stays logged in.
        EXPECT_EQ(programFiles(), QStringList{"Velona.exe"});
        EXPECT_TRUE(LoggedIn);
    }

    // An entry that is not newer is refused before anything is fetched.
    dialogs.clear();
    const qsizetype asked = server.requests().size();
    // Version 4 is not newer than the build's own.
    TFrmUpgrade older(settings, Listed(NewProgram, 4));
    older.btnDownClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"받을 프로그램이 지금의 버전보다 새 버전이 아니어서 바꾸지 않습니다."});
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_EQ(readFile(folder.file("Velona.exe")), OldProgram);
}

TEST_F(Upgrade, FailedBackupCopyStopsTheUpdate)
{
    // A file named backup blocks the backup folder, so the backup copy fails before anything is
    // replaced.
    writeFile(folder.file("backup"), "a file where the folder would go");
    TFrmUpgrade form(settings, Listed(NewProgram, 5));
    form.btnDownClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().endsWith("업데이트를 멈췄습니다. 지금의 프로그램은 그대로 있습니다.")) << dialogs.last().toStdString();
    EXPECT_EQ(readFile(folder.file("Velona.exe")), OldProgram);
    // Only the blocking file and the untouched program are there.
    EXPECT_EQ(programFiles(), (QStringList{"backup", "Velona.exe"}));
    EXPECT_TRUE(LoggedIn);
}

TEST_F(Upgrade, CheckWaitsForTheWindowAndALogin)
{
    QWidget window;
    // The window owns the upgrader.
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
    // Logged in, the first show sends the manifest request and asks the question; No leaves the
    // program as it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().isEmpty(); }, 10000));
    EXPECT_EQ(server.requests().first().path, "/update/velona.inf");
    EXPECT_EQ(readFile(folder.file("Velona.exe")), OldProgram);
}

}

// The README's release commands, run as written for the program file the build makes, publish an
// update that the program pinning the key of those commands finds and installs.
TEST(UpgradeAsTheReadmeSays, TheReadmesCommandsPublishAnUpdateTheProgramInstalls)
{
    // The README is one folder above the release script's folder.
    const QDir scripts = QFileInfo(ReleaseScript()).absoluteDir();
    const QString readme = QString::fromUtf8(readFile(scripts.filePath("../README.md")));
    // Takes the text after the Downloads and updates heading, cuts it at the next second-level
    // heading, and keeps the first fenced block inside.
    const QString commands = readme.section("## Downloads and updates", 1).section("\n## ", 0, 0).section("```", 1, 1);
    ASSERT_TRUE(commands.contains("scripts/release sign")) << commands.toStdString();
    const QString program = QFileInfo(VELONA_EXE).fileName();
    QTemporaryDir work;
    // The commands run in a scratch folder that sees the real scripts through a link.
    ASSERT_TRUE(QFile::link(scripts.absolutePath(), work.filePath("scripts")));
    QDir(work.path()).mkpath("release/upfile");
    // The files go where the commands expect them: release/upfile holding the program and the
    // utility.
    WriteProgram(work.filePath("release/upfile/" + program), NewProgram);
    writeFile(work.filePath("release/upfile/vlutil.exe"), "utility");
    // cmake stands in for the build: its arguments are kept, the key among them.
    QProcess shell;
    shell.setWorkingDirectory(work.path());
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // set -e stops at the first failing command. The cmake function writes each of its arguments
    // on its own line to cmake-arguments.
    shell.start("bash", {"-c", "set -e\ncmake() { printf '%s\\n' \"$@\" > cmake-arguments; }\n" + commands});
    ASSERT_TRUE(shell.waitForFinished(30000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAll().toStdString();
    const QStringList arguments = QString::fromUtf8(readFile(work.filePath("cmake-arguments"))).split('\n');
    // Exactly one argument must set the release key as 64 hex digits, that is 32 bytes.
    const QStringList keys = arguments.filter(QRegularExpression("^-DVELONA_RELEASE_KEY=[0-9a-f]{64}$"));
    ASSERT_EQ(keys.size(), 1) << arguments.join(' ').toStdString();
    // Restores the maker key when the test ends, whether or not it passes.
    struct Pinned {
        QByteArray saved = release::MakerKey();
        ~Pinned() { release::MakerKey() = saved; }
    } pinned;
    // The program under test now trusts the key the commands produced.
    release::MakerKey() = QByteArray::fromHex(keys[0].section('=', 1).toLatin1());

    LoopbackHttpServer server;
    const QDir published(work.filePath("release"));
    QDirIterator files(published.path(), QDir::Files, QDirIterator::Subdirectories);
    // Every file below release is served at its path relative to release, so /upfile/... requests
    // reach the published files.
    while (files.hasNext()) {
        const QString file = files.next();
        server.respond("/" + published.relativeFilePath(file), LoopbackHttpServer::ok(readFile(file)));
    }
    TempProgramFolder folder;
    WriteProgram(folder.file(program), OldProgram);
    ScriptedDialogs dialogs;
    dialogs.answer(Dialogs::Answer::Yes);
    QWidget main;
    main.show();
    LoggedIn = true;
    // The upgrader gets the program file name the build makes, the same one the commands
    // published.
    TAutoUpgrader upgrader(MakeUpgradeSettings(QString("127.0.0.1:%1").arg(server.port()), folder.path(), program), &main);
    upgrader.CheckAndUpgrade();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 20000)) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.texts(), (QStringList{"새 버전의 프로그램이 있습니다.\r\r지금 업데이트 하시겠습니까?",
                                            "업데이트가 끝났습니다.\r\r프로그램을 다시 실행하세요."}));
    EXPECT_EQ(Started(folder.file(program)), "version 5");
    EXPECT_EQ(readFile(folder.file("backup/" + program)), OldProgram);
    // Reset by hand, since LoggedIn is global.
    LoggedIn = false;
}

// Run in a child process with the file faults preloaded; disabled so that only the test below runs it.
TEST(UpgradeChild, DISABLED_InstallsUnderFaults)
{
    PinnedTestKey key;
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;
    server.serveRelease({{"upfile/Velona.exe", NewProgram, 5}}, "upfile/Velona.exe");
    const UpgradeSettings settings = MakeUpgradeSettings(QString("127.0.0.1:%1").arg(server.port()),
                                                         qEnvironmentVariable("VELONA_CHILD_FOLDER"), "Velona.exe");
    TFrmUpgrade form(settings, Listed(NewProgram, 5));
    // VELONA_CHILD_KILL_AT picks the file operation at which the armed faults kill the process;
    // with 0 the parent expects the install to finish.
    faults::Arm(qEnvironmentVariable("VELONA_CHILD_KILL_AT").toLong());
    form.btnDownClick();
    const long operations = faults::Disarm();
    // The parent reads the operation count and the dialog texts from this output.
    std::printf("operations: %ld\nshown: %s\n", operations, dialogs.texts().join('|').toUtf8().constData());
}

TEST(UpgradeKill, AKillAtEachFileOperationLeavesAProgramThatStarts)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("Velona.exe");
    // Each run starts from only the old program: the backup folder and every file, hidden ones
    // too, are removed first.
    const auto reset = [&] {
        QDir(folder.filePath("backup")).removeRecursively();
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
        WriteProgram(program, OldProgram);
    };
    const auto run = [&](long killAt) {
        return faults::RunChildTest("UpgradeChild.DISABLED_InstallsUnderFaults",
                                    {{"VELONA_CHILD_FOLDER", folder.path()}, {"VELONA_CHILD_KILL_AT", QString::number(killAt)}});
    };
    reset();
    // The unbroken run counts the file operations an install performs.
    const faults::ChildRun whole = run(0);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    ASSERT_TRUE(whole.output.contains("업데이트가 끝났습니다.")) << whole.output.toStdString();
    EXPECT_EQ(Started(program), "version 5");
    const long operations = whole.output.section("operations: ", 1).section('\n', 0, 0).toLong();
    ASSERT_GT(operations, 3);

    QMap<QString, int> outcomes;
    // Kills at each counted operation in turn, from the first to the last.
    for (long killAt = 1; killAt <= operations; ++killAt) {
        SCOPED_TRACE(killAt);
        reset();
        const faults::ChildRun killed = run(killAt);
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();
        const QString started = Started(program);
        // Wherever the kill lands, the file left in place starts as either the old or the new
        // program.
        EXPECT_TRUE(started == "version 4" || started == "version 5") << started.toStdString();
        outcomes[started]++;
    }
    // Both outcomes must occur, so some kills land before the new program is in place and some
    // after.
    EXPECT_GT(outcomes["version 4"], 0);
    EXPECT_GT(outcomes["version 5"], 0);
}
