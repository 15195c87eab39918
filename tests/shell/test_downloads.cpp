/*
 * Checks the download forms against a loopback HTTP server that serves a signed release. Each
 * download fetches the manifest, then its signature, and only then the listed file. The pure
 * progress helpers are checked from a table of cases. The Downloads fixture points
 * downloads::DownloadHost at the server and restores the default in TearDown. badCases builds one
 * list of failing answers, each with the message and request count it should produce, and the
 * help, utility and post-code tests share it. Other tests cover a build without the maker's key,
 * cancelling a slow transfer, form size under long status lines, and importing the post-code
 * table.
 */
#include "shell/AutoUpgrader.h"
#include "shell/Downloads.h"
#include "shell/uDownload.h"
#include "shell/uHelpDown.h"
#include "shell/uMenu.h"
#include "shell/uZipcodeDownload.h"

#include "common/UserRights.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "AdminTestSupport.h"
#include "WholeProgram.h"
#include "platform/FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

TEST(DownloadProgress, SpeedAndRemainingTime)
{
    // Sizes are in bytes, with size 0 meaning unknown. speedBefore is the speed carried from the
    // last report, and speedAfter is what the call leaves in it.
    struct Case {
        qint64 bytes, size;
        double elapsed, speedBefore;
        QString text;
        double speedAfter;
    };
    // Speed is bytes divided by 1024 and by the elapsed seconds, and the remaining time is
    // truncated. For 524288 of 1048576 bytes in 4 s: 524288/1024/4 = 128 KB/s, and 512 KB left /
    // 128 = 4 s. For 51200 bytes in 0.5 s: 100 KB/s, and 974/100 = 9.74 becomes 9. A remaining
    // 3661 s shows as hours, minutes and seconds, 1:1:1.
    const QList<Case> cases{
        // Half of a mebibyte in four seconds: 128 KB/s and four seconds to go.
        {524288, 1048576, 4, 0, "128.00 KB/s; 남은 시간 :  0: 0: 4", 128},
        // Milliseconds count before the first whole second.
        {51200, 1048576, 0.5, 0, "100.00 KB/s; 남은 시간 :  0: 0: 9", 100},
        // No time yet: the speed of the last report stays.
        {2048, 1048576, 0, 64, "64.00 KB/s; 남은 시간 :  0: 0:15", 64},
        {0, 1048576, 0, 0, "0.00 KB/s; ", 0},
        // An hour, a minute and a second to go.
        {1024, 3661 * 1024 + 1024, 1, 0, "1.00 KB/s; 남은 시간 :  1: 1: 1", 1},
        // Of unknown size, the remaining time means nothing.
        {4096, 0, 2, 0, "2.00 KB/s; ", 2},
    };
    // speed is passed by reference, so each case checks both the returned text and the value left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        double speed = c.speedBefore;
        EXPECT_EQ(downloads::ProgressText(c.bytes, c.size, c.elapsed, speed), c.text);
        EXPECT_DOUBLE_EQ(speed, c.speedAfter);
    }
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
    // Milliseconds count, so 4500 ms gives 4.5 s.
    EXPECT_DOUBLE_EQ(downloads::ElapsedSeconds(start, start.addMSecs(4500)), 4.5);
}

// A post-code table as the host serves it: an SQLite file in the program's own format.
QByteArray ZipcodeFile(const QList<QStringList>& rows, int zipcodeWidth = 7)
{
    // The database is built in a temporary folder, and its inner scope closes it before the file
    // bytes are read.
    QTemporaryDir dir;
    {
        db::Database database;
        database.Open(dir.path());
        db::TableDef def = *FindTableDef("Zipcode");
        // Field 1's width is overridden so the import test can show that the imported table takes
        // the width from the downloaded file.
        def.fields[1].size = zipcodeWidth;
        database.CreateTable(def);
        for (const QStringList& r : rows)
            database.Exec("INSERT INTO Zipcode (Zipcode, Sido, Gugun, Dong, Ri, Bunji, iland, abulk) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6), r.value(7)});
    }
    return readFile(QDir(dir.path()).filePath(db::Database::FileName()));
}

QByteArray OtherDatabaseFile()
{
    // A valid database that holds only the Gomast table, used as a file that is not post-code
    // data.
    QTemporaryDir dir;
    {
        db::Database database;
        database.Open(dir.path());
        database.CreateTable(*FindTableDef("Gomast"));
    }
    return readFile(QDir(dir.path()).filePath(db::Database::FileName()));
}

// Each test gets its own loopback server, scripted dialogs and pinned test key.
class Downloads : public DataModuleTest {
protected:
    PinnedTestKey key;
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // LoggedIn starts true because a successful post-code import clears it.
        downloads::DownloadHost = QString("127.0.0.1:%1").arg(server.port());
        LoggedIn = true;
    }
    void TearDown() override
    {
        // The default host is restored so later tests do not reach the closed loopback port.
        downloads::DownloadHost = downloads::DefaultDownloadHost();
        DataModuleTest::TearDown();
        LoggedIn = false;
    }

    QString program(const QString& name) const { return QDir(folder.programPath()).filePath(name); }
    QString data(const QString& name) const { return QDir(folder.dataPath()).filePath(name); }
    QStringList dataFiles() const { return QDir(folder.dataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // The maker's release with one file, as the host serves it.
    void serve(const QString& path, const QByteArray& body) { server.serveRelease({{path, body}}); }
    // True when any request asked for "/" followed by path.
    bool fetched(const QString& path) const
    {
        return std::any_of(server.requests().begin(), server.requests().end(),
                           [&](const LoopbackHttpServer::Request& r) { return r.path == "/" + path; });
    }

    // Reads the post-code rows through a fresh table on the data module's database, each as
    // "zipcode dong".
    QStringList zipRows()
    {
        QStringList r;
        db::Table t(dm->Database, "Zipcode.DB");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName("Zipcode").AsString() + " " + t.FieldByName("Dong").AsString();
        return r;
    }

    // The bad answers that every download meets, each with the text the form shows and the number
    // of requests it takes: the manifest, its signature and the file, whose body a manifest that
    // refuses it is never asked for.
    struct BadCase {
        const char* what;
        std::function<void()> serve;
        QString message;
        int requests = 3;
    };
    // Each case's serve sets up the server before the form runs. requests is 3 for manifest,
    // signature and file; 2 when the signature or listing check stops before the file; 1 when the
    // manifest request itself is redirected. Redirects are not followed, so the message is the raw
    // status line.
    QList<BadCase> badCases(const QString& path, const QByteArray& good, const QString& partMessage)
    {
        const QString file = "/" + path;
        const QString manifest = "/" + TestManifestPath();
        QByteArray other = good;
        // Flipping the low bit of the first byte keeps the size but changes the digest.
        other[0] = char(other[0] ^ 1);
        const QString badSignature = "받은 배포 목록의 서명이 이 프로그램 제작사의 것이 아니어서 받지 않았습니다.";
        return {
            {"not found", [=, this] { serve(path, good); server.respond(file, {404, "Not Found", {}, "no such file"}); }, partMessage},
            {"body cut short", [=, this] { serve(path, good); server.answer(file).cutAfter = good.size() / 2; }, partMessage},
            {"another digest", [=, this] { serve(path, good); server.answer(file).body = other; }, partMessage},
            {"another size", [=, this] { serve(path, good); server.answer(file).body = good + "tail"; }, partMessage},
            {"redirect", [=, this] { serve(path, good); server.respond(file, LoopbackHttpServer::redirect(302, "Found", server.url("/x"))); },
             "HTTP/1.1 302 Found"},
            {"another key's manifest", [=, this] { server.serveRelease({{path, good}}, TestProgramPath(), TestSigner::Other); },
             badSignature, 2},
            {"a broken signature", [=, this] { serve(path, good); server.answer(manifest + ".sig").body[0] ^= 1; }, badSignature, 2},
            {"a manifest that moved", [=, this] { serve(path, good); server.respond(manifest, LoopbackHttpServer::redirect(302, "Found", server.url("/x"))); },
             "HTTP/1.1 302 Found", 1},
            {"not listed", [=, this] { serve("upfile/other.exe", good); server.respond(file, LoopbackHttpServer::ok(good)); },
             "배포 목록에 없는 파일이라 받지 않았습니다: " + path, 2},
        };
    }
};

TEST_F(Downloads, HelpFileReplacesTheOldOneWithTheRequestTheHostsExpect)
{
    writeFile(program("velona.chm"), "old help");
    const QByteArray help(48 * 1024, 'h');
    serve("help/velona.chm", help);
    // The 48 KB body arrives in six 8 KB chunks 40 ms apart, about 240 ms in all, so the 10 ms
    // timer samples the status panel mid-transfer.
    server.answer("/help/velona.chm").chunkSize = 8 * 1024;
    server.answer("/help/velona.chm").chunkDelayMs = 40;
    TFrmHelpDown form;
    EXPECT_EQ(form.windowTitle(), "도움말 다운로드");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QStringList panels;
    form.show();
    // The status panel while the body arrives slowly.
    auto* watch = new QTimer(&form);
    QObject::connect(watch, &QTimer::timeout, [&] { panels << form.StatusText->text(); });
    watch->start(10);
    // btnDownClick returns only when the download has ended, so the results can be checked right
    // after it.
    form.btnDownClick();
    watch->stop();

    EXPECT_EQ(readFile(program("velona.chm")), help);
    EXPECT_EQ(dialogs.texts(), QStringList{"받기가  완료 되었습니다."});
    // A successful download closes the form.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [](const QString& p) { return p.startsWith("Download Speed "); }));
    EXPECT_EQ(form.StatusText->text(), "Transfer Complete.");
    QStringList lines;
    for (int i = 0; i < form.DebugListBox->count(); ++i)
        lines << form.DebugListBox->item(i)->text();
    EXPECT_EQ(lines, (QStringList{QString("Connecting to 127.0.0.1."), "Connected.", "Disconnected."}));

    // The signed manifest first, then the file.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0].path, "/" + TestManifestPath());
    EXPECT_EQ(server.requests()[1].path, "/" + TestManifestPath() + ".sig");
    const LoopbackHttpServer::Request& request = server.requests().last();
    EXPECT_EQ(request.path, "/help/velona.chm");
    EXPECT_EQ(request.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(request.headers.value("accept"), "text/html, */*");
    EXPECT_EQ(request.headers.value("content-type"), "text/html");
}

TEST_F(Downloads, EachBadAnswerLeavesTheOldHelpFileAndTheFormOpen)
{
    writeFile(program("velona.chm"), "old help");
    for (const BadCase& c : badCases("help/velona.chm", "new help file", "서버에 파일이 없거나, 서버에 연결할 수 없습니다.")) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        c.serve();
        // Requests are counted before each case, so each case measures only its own.
        const qsizetype asked = server.requests().size();
        TFrmHelpDown form;
        form.show();
        form.btnDownClick();
        EXPECT_EQ(readFile(program("velona.chm")), "old help");
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(server.requests().size() - asked, c.requests);
        const QListWidgetItem* cause = form.DebugListBox->item(form.DebugListBox->count() - 1);
        EXPECT_TRUE(cause->text().startsWith(" >> "));
        EXPECT_EQ(cause->foreground().color(), QColor(Qt::red));
        // The first log line is blue only when the download got as far as asking for the file.
        if (c.requests == 3)
            EXPECT_EQ(form.DebugListBox->item(0)->foreground().color(), QColor(Qt::blue));
        // No partial or hidden temporary file is left next to the old one.
        EXPECT_EQ(QDir(folder.programPath()).entryList(QDir::Files | QDir::Hidden), (QStringList{"velona.chm"}));
    }
}

TEST_F(Downloads, UtilityIsTakenOnlyAsListedAndIsExecutableWhenItTakesThePlace)
{
    const QByteArray utility = "#!/bin/sh\necho update\n";
    writeFile(program("vlutil.exe"), "old utility");
    TFrmDownload form;
    EXPECT_EQ(form.windowTitle(), "유틸리티 다운로드");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    // One form is reused across all cases, so a failed download must leave it ready for the next.
    for (const BadCase& c : badCases("upfile/vlutil.exe", utility, "서버에 파일이 없거나, 서버에 연결할 수 없습니다.")) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        c.serve();
        form.btnDownClick();
        EXPECT_EQ(readFile(program("vlutil.exe")), "old utility");
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // The old file is neither replaced nor made executable; only a successful download sets
        // the executable bit.
        EXPECT_FALSE(QFileInfo(program("vlutil.exe")).isExecutable());
    }

    dialogs.clear();
    serve("upfile/vlutil.exe", utility);
    form.btnDownClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"받기가  완료 되었습니다."});
    EXPECT_EQ(readFile(program("vlutil.exe")), utility);
    EXPECT_TRUE(QFileInfo(program("vlutil.exe")).isExecutable());
}

TEST_F(Downloads, ACopyWithoutTheMakersKeySaysSoAndAsksNothing)
{
    // With no maker key, no form may contact the host or show a dialog.
    release::MakerKey().clear();
    serve("help/velona.chm", "help");
    TFrmHelpDown help;
    TFrmDownload utility;
    TFrmZipcodeDownload zipcode;
    // Each form shows the no-key text, disables its button, and ignores a direct call to
    // btnDownClick.
    for (TDownloadForm* form : std::initializer_list<TDownloadForm*>{&help, &utility, &zipcode}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        EXPECT_TRUE(form->Image1->text().contains(release::NoKeyText)) << form->Image1->text().toStdString();
        EXPECT_FALSE(form->btnDown->isEnabled());
        form->btnDownClick();
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Whatever the status lines say, a download form keeps its place and size.
TEST_F(Downloads, LongStatusLinesKeepEveryDownloadFormsSize)
{
    const QString longLine = " >> 서버에 연결할 수 없습니다: http://www.velona.co.kr/update/velonainf (Host www.velona.co.kr not found)";
    TFrmHelpDown help;
    TFrmDownload utility;
    TFrmZipcodeDownload zipcode;
    // The upgrade form is never asked to download here; only its status handler is driven.
    TFrmUpgrade upgrade(MakeUpgradeSettings("127.0.0.1:9", folder.programPath(), "velona"), {});
    for (TDownloadForm* form : std::initializer_list<TDownloadForm*>{&help, &utility, &zipcode, &upgrade}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        form->show();
        QApplication::processEvents();
        const QRect before = form->geometry();
        // Twenty long status lines are sent in a row to try to widen the form.
        for (int i = 0; i < 20; ++i)
            form->IdHTTP1Status(longLine + QString::number(i));
        // The status bar, then the form, are laid out anew.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(form->geometry(), before);
        form->hide();
    }
}

// A copy built without the maker's key, started as the program starts: every item of its menus that
// offers a download says that this copy cannot download, and nothing is asked of the host.
TEST(CopyWithoutTheKey, EveryDownloadItsMenusOfferSaysItCannotDownload)
{
    const PinnedTestKey restored;
    release::MakerKey().clear();
    ShopProgram program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.logIn());
    LoopbackHttpServer server;
    server.serveRelease({{"upfile/vlutil.exe", "utility"}, {"help/velona.chm", "help"}});
    downloads::DownloadHost = QString("127.0.0.1:%1").arg(server.port());
    ScriptedDialogs dialogs;
    const struct {
        const char* item;
        const char* question;  // asked before the form opens, and answered Yes
        const char* form;
    } cases[] = {
        {"도움말", "도움말 파일이 없습니다. \r다운로드 할까요?", "FrmHelpDown"},
        {"프로그램 업데이트", "업데이트 유틸리티가 없습니다.\r\r유틸리티를 다운로드 할까요?", "FrmDownload"},
        {"유틸리티 다운로드", nullptr, "FrmDownload"},
        {"우편번호 다운로드", nullptr, "FrmZipcodeDownload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.clear();
        // Yes is queued only for items that ask before opening their form.
        if (c.question)
            dialogs.answer(Dialogs::Answer::Yes);
        QString shown, explanation;
        bool offered = true;
        // Records what the form shows as it appears and then tries a download, which must do
        // nothing.
        WhenShown<TDownloadForm>([&](TDownloadForm& form) {
            shown = form.objectName();
            explanation = form.Image1->text();
            offered = form.btnDown->isEnabled();
            form.btnDownClick();
        });
        program.menuItem(c.item)->trigger();
        EXPECT_EQ(shown, c.form);
        EXPECT_TRUE(explanation.endsWith(QString("\n") + release::NoKeyText)) << explanation.toStdString();
        EXPECT_FALSE(offered);
        EXPECT_EQ(dialogs.texts(), c.question ? QStringList{c.question} : QStringList{});
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // This is a plain TEST with no fixture TearDown, so it restores the host itself.
    downloads::DownloadHost = downloads::DefaultDownloadHost();
}

// A server that sends a byte now and then: 취소 and the close box end the download, and the old file stays.
TEST_F(Downloads, ASlowDownloadIsStoppedByItsButtonOrItsCloseBox)
{
    writeFile(program("velona.chm"), "old help");
    const QByteArray help(64, 'h');
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "button");
        serve("help/velona.chm", help);
        // One byte every 2 s would take about 128 s for the 64-byte body, so the download is still
        // running when the stop comes.
        server.answer("/help/velona.chm").chunkSize = 1;
        server.answer("/help/velona.chm").chunkDelayMs = 2000;
        dialogs.clear();
        TFrmHelpDown form;
        form.show();
        QString caption;
        auto* poll = new QTimer(&form);
        // Waits until the progress bar moves, then records the button caption and stops either
        // through the button or through the close box.
        QObject::connect(poll, &QTimer::timeout, &form, [&] {
            if (form.ProgressBar1->value() <= 0)
                return;
            poll->stop();
            caption = form.btnDown->text();
            if (byCloseBox)
                form.close();
            else
                form.btnDown->click();
        });
        poll->start(10);
        QElapsedTimer timer;
        timer.start();
        form.btnDownClick();
        // Finishing well under 10 s shows that the stop ended the transfer rather than letting it
        // run to completion.
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(caption, "취소");
        EXPECT_EQ(form.btnDown->text(), "다운로드");
        EXPECT_EQ(readFile(program("velona.chm")), "old help");
        EXPECT_EQ(QDir(folder.programPath()).entryList(QDir::Files | QDir::Hidden), (QStringList{"velona.chm"}));
        EXPECT_TRUE(dialogs.shown().isEmpty());
        // The close box hides the form; the button leaves it open.
        EXPECT_EQ(form.isVisible(), !byCloseBox);
        EXPECT_EQ(form.DebugListBox->item(form.DebugListBox->count() - 1)->text(), QString(" >> ") + http::StoppedText);
    }
}

TEST_F(Downloads, PostCodeTableReplacesTheRowsAndTheOldIndexFiles)
{
    dm->Database.Exec("INSERT INTO Zipcode (Zipcode, Dong) VALUES ('100-01', '옛동')");
    const QByteArray table = ZipcodeFile({{"135-080", "서울", "강남구", "역삼동", "", "", "", ""},
                                          {"612-020", "부산", "해운대구", "우동", "", "", "", "센텀빌딩"}});
    serve("zipcode/Zipcode.DB", table);
    // Old index files in the data folder, in any letter case, are removed, while keep.px stays and
    // the copy in the program folder is untouched.
    for (const char* name : {"ZIPCODE.PX", "zipcode.Xg0", "post.db", "POST.YG0", "keep.px"})
        writeFile(data(name), "old");
    writeFile(program("zipcode.px"), "outside the data folder");
    // The database bytes are taken before the import so they can be compared afterwards.
    const QByteArray database = readFile(dm->Database.FilePath());

    TFrmZipcodeDownload form;
    form.btnDownClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"받기가 완료 되었습니다.프로그램을 다시 실행하세요"});
    // A successful import logs the user out, and the message asks for a restart.
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(zipRows(), (QStringList{"135-080 역삼동", "612-020 우동"}));
    // The table takes the field widths of the file it came in.
    EXPECT_EQ(dm->Database.Columns("Zipcode")[1].size, 7);
    EXPECT_TRUE(dm->Database.IndexesExist(*FindTableDef("Zipcode")));
    EXPECT_EQ(dataFiles(), (QStringList{"Beauty.sqlite", "keep.px"}));
    EXPECT_EQ(readFile(program("zipcode.px")), "outside the data folder");
    EXPECT_NE(readFile(dm->Database.FilePath()), database);  // taken in, not laid over it
    // The import must not add the downloaded file's tables to the database.
    EXPECT_EQ(dm->Database.TableNames().size(), TableSet().size());
}

TEST_F(Downloads, PostCodeFileThatIsNoTableChangesNothing)
{
    dm->Database.Exec("INSERT INTO Zipcode (Zipcode, Dong) VALUES ('100-01', '옛동')");
    writeFile(data("zipcode.px"), "old");
    const QString partMessage = "서버에 파일[Zipcode.DB]이 없거나, 서버에 연결할 수 없습니다.";
    const QString notATable = "받은 파일[Zipcode.DB]이 우편번호 자료가 아닙니다.";
    QByteArray corrupt = ZipcodeFile({{"135-080", "서울", "강남구", "역삼동"}});
    // Cutting the file in half makes it a broken database.
    corrupt.truncate(corrupt.size() / 2);
    // Serves a body that is correctly listed and signed, so only the content check can refuse it.
    const auto listed = [this](const QByteArray& body) { return [this, body] { serve("zipcode/Zipcode.DB", body); }; };
    QList<BadCase> cases = badCases("zipcode/Zipcode.DB", ZipcodeFile({{"135-080"}}), partMessage);
    cases += {{"a web page", listed("<html>점검 중입니다</html>"), notATable},
              {"a broken database", listed(corrupt), notATable},
              {"a database of other tables", listed(OtherDatabaseFile()), notATable},
              {"an empty table", listed(ZipcodeFile({})), "받은 우편번호 자료에 주소가 없습니다."}};
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        c.serve();
        TFrmZipcodeDownload form;
        form.btnDownClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // On every failure the user stays logged in and the rows and data files are unchanged.
        EXPECT_TRUE(LoggedIn);
        EXPECT_EQ(zipRows(), QStringList{"100-01 옛동"});
        EXPECT_EQ(dataFiles(), (QStringList{"Beauty.sqlite", "zipcode.px"}));
    }
}

TEST_F(Downloads, MenuOffersTheHelpDownloadWhenTheFileIsMissing)
{
    dialogs.answer(Dialogs::Answer::Yes);
    WhenShown<TFrmHelpDown>([](TFrmHelpDown& f) { EXPECT_EQ(f.windowTitle(), "도움말 다운로드"); });
    // With no help file, OpenHelpFile asks first; the queued Yes then opens the help download
    // form.
    OpenHelpFile(nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{"도움말 파일이 없습니다. \r다운로드 할까요?"});
}

}
