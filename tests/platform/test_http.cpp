/*
 * Checks http::DownloadFile, http::DownloadBytes and http::AsyncGet against a LoopbackHttpServer
 * whose answers each test scripts by path. The server can delay headers, send chunks at a set
 * pace, use chunked encoding, cut the connection, redirect or fail. The HttpTest fixture gives
 * each test a fresh server and temporary folder, with the target file velona.chm inside it. Most
 * failure checks assert that the old file keeps its bytes and that nothing else is left in the
 * folder.
 */
#include "platform/Http.h"
#include "support/LoopbackHttpServer.h"
#include "FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

class HttpTest : public ::testing::Test {
protected:
    // A body of `size` bytes sent `chunk` bytes at a time, `delayMs` apart.
    void serveSlowly(const QString& path, int size, int chunk, int delayMs)
    {
        Response r = LoopbackHttpServer::ok(QByteArray(size, 's'));
        r.chunkSize = chunk;
        r.chunkDelayMs = delayMs;
        server.respond(path, r);
    }
    void expectTheOldFileAlone()
    {
        // The target must still hold exactly what the test wrote before the download.
        EXPECT_EQ(readFile(target), "old help file");
        EXPECT_EQ(folderFiles(), QStringList{"velona.chm"});
    }

    // Hidden entries are listed too, so any leftover partial or temporary file would make the list
    // longer than the target alone.
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    LoopbackHttpServer server;
    QTemporaryDir dir;
    // dir is declared before target, so it is already built when target takes its path from it;
    // swapping the two members would break this.
    QString target = dir.filePath("velona.chm");
};

TEST_F(HttpTest, DownloadReplacesTheOldFileWithTheWholeBodyAndReportsProgress)
{
    writeFile(target, "old help file");
    const QByteArray body = randomBytes(256 * 1024);
    Response r = LoopbackHttpServer::ok(body);
    // 256 KiB in 64 KiB chunks, 20 ms apart, gives at least four pieces, so several progress
    // reports can arrive before the end.
    r.chunkSize = 64 * 1024;
    r.chunkDelayMs = 20;
    server.respond("/help/velona.chm", r);

    QList<QPair<qint64, qint64>> reports;
    QString error;
    http::Options options;
    options.headers = {{"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}, {"Accept", "text/html, */*"}};
    QStringList statuses;
    options.onStatus = [&](const QString& text) { statuses << text; };
    ASSERT_TRUE(http::DownloadFile(server.url("/help/velona.chm"), target,
                                   [&](qint64 received, qint64 total) { reports.append({received, total}); }, &error,
                                   options))
        << error.toStdString();
    EXPECT_EQ(readFile(target), body);
    EXPECT_EQ(folderFiles(), QStringList{"velona.chm"});

    EXPECT_EQ(statuses, (QStringList{"Connecting to 127.0.0.1.", "Connected.", "Disconnected."}));
    ASSERT_GE(reports.size(), 3);
    // The first report comes before any body byte arrives, and already carries the announced
    // total.
    EXPECT_EQ(reports.first(), (QPair<qint64, qint64>{0, body.size()}));
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
    EXPECT_EQ(reports.last(), (QPair<qint64, qint64>{body.size(), body.size()}));

    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/help/velona.chm");
    // The fixture's header map is read through lower-case names. No-cache and identity encoding
    // are added to the request, and the caller's User-Agent and Accept headers pass through
    // unchanged.
    EXPECT_EQ(request.headers.value("cache-control"), "no-cache");
    EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
    EXPECT_EQ(request.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(request.headers.value("accept"), "text/html, */*");
}

TEST_F(HttpTest, UnannouncedSizeReportsZeroTotal)
{
    Response r = LoopbackHttpServer::ok("chunked body");
    r.chunked = true;
    server.respond("/f", r);
    qint64 lastTotal = -1;
    QString error;
    ASSERT_TRUE(http::DownloadFile(server.url("/f"), target, [&](qint64, qint64 total) { lastTotal = total; }, &error))
        << error.toStdString();
    EXPECT_EQ(readFile(target), "chunked body");
    // With chunked encoding no length is announced, so the total is reported as 0.
    EXPECT_EQ(lastTotal, 0);
}

TEST_F(HttpTest, FailuresLeaveTheOldFileAsItWas)
{
    Response cut = LoopbackHttpServer::ok(randomBytes(100000));
    cut.cutAfter = 40000;
    Response cutChunked = cut;
    cutChunked.chunked = true;
    // Every chunk of the body but not the zero-length one that ends it.
    Response noLastChunk = LoopbackHttpServer::ok(randomBytes(4000));
    noLastChunk.chunked = true;
    noLastChunk.chunkSize = 1000;
    // A 1000-byte chunk takes its 5-byte size line, the 1000 bytes and a 2-byte CRLF, so 1007
    // bytes; four of them (4028 bytes) carry the whole body and stop just before the closing
    // zero-length chunk.
    noLastChunk.cutAfter = 4 * (QByteArray("3e8\r\n").size() + 1000 + 2);
    // These two never go on while the test lasts: only the time limit ends them.
    Response silent = LoopbackHttpServer::ok("late");
    // A delay of an hour means only the client's time limit can end these two.
    silent.headerDelayMs = 3600000;
    Response stalls = LoopbackHttpServer::ok(randomBytes(4000));
    stalls.chunkSize = 1000;
    stalls.chunkDelayMs = 3600000;
    Response error500 = LoopbackHttpServer::ok("oops");
    error500.status = 500;
    error500.reason = "Internal Server Error";
    server.respond("/cut", cut);
    server.respond("/cut-chunked", cutChunked);
    server.respond("/no-last-chunk", noLastChunk);
    server.respond("/silent", silent);
    server.respond("/stalls", stalls);
    server.respond("/error", error500);
    // The redirect target is itself cut short, so following it still fails, while the case with
    // redirects off fails at the 302 instead.
    server.respond("/moved", LoopbackHttpServer::redirect(302, "Found", server.url("/cut")));
    server.respond("/loop", LoopbackHttpServer::redirect(302, "Found", server.url("/loop")));
    server.respond("/to-https", LoopbackHttpServer::redirect(301, "Moved Permanently",
                                                             QUrl(QString("https://127.0.0.1:%1/x").arg(server.port()))));
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, so
        // connecting to that port is refused.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }

    struct Case {
        const char* what;
        QUrl url;
        bool followRedirects;
        QString errorHas;
        bool timesOut = false;
    };
    const QList<Case> cases{
        {"not found", server.url("/missing"), true, "HTTP/1.1 404 Not Found"},
        {"server error", server.url("/error"), true, "500 Internal Server Error"},
        {"body cut short", server.url("/cut"), true, "끝까지 받지 못했습니다"},
        {"chunked body cut short", server.url("/cut-chunked"), true, "끝까지 받지 못했습니다"},
        {"chunked body without its last chunk", server.url("/no-last-chunk"), true, "끝까지 받지 못했습니다"},
        {"no answer", server.url("/silent"), true, "응답이 없어", true},
        {"answer stalls", server.url("/stalls"), true, "응답이 없어", true},
        {"redirect not followed", server.url("/moved"), false, "302 Found"},
        {"endless redirects", server.url("/loop"), true, "넘기는 응답이 너무 많습니다"},
        {"redirect to another scheme", server.url("/to-https"), true, "https://127.0.0.1"},
        {"connection refused", QUrl(QString("http://127.0.0.1:%1/x").arg(closedPort)), true, "서버에 연결할 수 없습니다"},
        {"not a web address", QUrl("file:///etc/hostname"), true, "받을 수 없는 주소"},
    };
    writeFile(target, "old help file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http::Options options;
        // Short where only the limit can end the transfer; elsewhere far beyond what a busy machine
        // takes to answer, so that no slow answer is mistaken for none.
        options.timeoutMs = c.timesOut ? 300 : 60000;
        options.followRedirects = c.followRedirects;
        QString error;
        EXPECT_FALSE(http::DownloadFile(c.url, target, {}, &error, options));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.errorHas)) << error.toStdString();
        EXPECT_EQ(readFile(target), "old help file");
        EXPECT_EQ(folderFiles(), QStringList{"velona.chm"});
    }
}

TEST_F(HttpTest, RedirectWithinTheSameSchemeIsFollowed)
{
    // The redirect stays on http, so it is followed, and the server sees two requests.
    server.respond("/upfile/vlutil.exe", LoopbackHttpServer::redirect(302, "Found", server.url("/mirror/vlutil.exe")));
    server.respond("/mirror/vlutil.exe", LoopbackHttpServer::ok("utility"));
    QString error;
    ASSERT_TRUE(http::DownloadFile(server.url("/upfile/vlutil.exe"), target, {}, &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), "utility");
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HttpTest, TimeLimitCountsSilenceNotTheWholeTransfer)
{
    // Thirty short pauses, together longer than the limit; each far below it, however busy the machine.
    Response slow = LoopbackHttpServer::ok(randomBytes(6000));
    // 6000 bytes in 200-byte chunks makes 30 pauses of 50 ms, about 1.5 s in all, past the 1000 ms
    // limit. The download still succeeds, since no single silence comes near the limit.
    slow.chunkSize = 200;
    slow.chunkDelayMs = 50;
    server.respond("/slow", slow);
    http::Options options;
    options.timeoutMs = 1000;
    QString error;
    EXPECT_TRUE(http::DownloadFile(server.url("/slow"), target, {}, &error, options)) << error.toStdString();
    EXPECT_EQ(readFile(target), slow.body);
}

TEST_F(HttpTest, EventsAreHandledWhileTheCallerWaits)
{
    Response slow = LoopbackHttpServer::ok("slow");
    slow.headerDelayMs = 300;
    server.respond("/slow", slow);
    bool timerFired = false;
    // The timer fires at 50 ms while the headers are held back for 300 ms, so it can only fire
    // before the first progress report if events are handled during the wait.
    QTimer::singleShot(50, [&] { timerFired = true; });
    bool firedBeforeEnd = false;
    QString error;
    ASSERT_TRUE(http::DownloadFile(server.url("/slow"), target, [&](qint64, qint64) { firedBeforeEnd = timerFired; }, &error))
        << error.toStdString();
    EXPECT_TRUE(firedBeforeEnd);
}

TEST_F(HttpTest, MissingTargetFolderIsAFailureWithoutRequest)
{
    server.respond("/f", LoopbackHttpServer::ok("x"));
    QString error;
    // The folder does not exist, so the download fails before connecting, and the server records
    // no request.
    EXPECT_FALSE(http::DownloadFile(server.url("/f"), dir.filePath("no/such/folder/f"), {}, &error));
    EXPECT_TRUE(error.contains("저장할 수 없습니다")) << error.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpTest, DownloadBytesGivesTheBodyOrNothing)
{
    server.respond("/update/velona.inf", LoopbackHttpServer::ok("[Version]\r\nNumber=5\r\n"));
    QByteArray body = "unchanged";
    QString error;
    ASSERT_TRUE(http::DownloadBytes(server.url("/update/velona.inf"), &body, &error)) << error.toStdString();
    EXPECT_EQ(body, "[Version]\r\nNumber=5\r\n");

    body = "unchanged";
    EXPECT_FALSE(http::DownloadBytes(server.url("/update/missing.inf"), &body, &error));
    // On failure the caller's buffer keeps what it held.
    EXPECT_EQ(body, "unchanged");
    EXPECT_TRUE(error.contains("404"));
}

TEST_F(HttpTest, ExpectedSizeAndDigestDecideWhetherTheBodyIsKept)
{
    server.respond("/upfile/vlutil.exe", LoopbackHttpServer::ok("abc"));
    Response unannounced = LoopbackHttpServer::ok("abcd");
    unannounced.chunked = true;
    server.respond("/longer", unannounced);
    // The digest that the body "abc" must match, written in upper-case hex.
    const QString abc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    writeFile(target, "old utility");
    struct Case {
        const char* what;
        const char* path;
        qint64 size;
        QString sha256;
        QString errorHas;
    };
    const QList<Case> cases{
        {"another digest", "/upfile/vlutil.exe", 3, QString(abc).replace("BA78", "BA79"), "SHA-256"},
        {"another announced size", "/upfile/vlutil.exe", 4, abc, "크기"},
        {"longer than expected", "/longer", 3, abc, "크기"},
        {"shorter than expected", "/longer", 5, {}, "크기"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http::Options options;
        options.expectedSize = c.size;
        options.sha256 = c.sha256;
        QString error;
        EXPECT_FALSE(http::DownloadFile(server.url(c.path), target, {}, &error, options));
        EXPECT_TRUE(error.contains(c.errorHas)) << error.toStdString();
        EXPECT_EQ(readFile(target), "old utility");
        EXPECT_EQ(folderFiles(), QStringList{"velona.chm"});
        QByteArray body = "unchanged";
        // DownloadBytes applies the same checks and leaves the buffer untouched.
        EXPECT_FALSE(http::DownloadBytes(server.url(c.path), &body, &error, options));
        EXPECT_EQ(body, "unchanged");
    }

    http::Options options;
    options.expectedSize = 3;
    options.sha256 = abc;  // hex digits in either case
    QString error;
    // The extra permission argument is applied to the kept file, which the last line checks.
    ASSERT_TRUE(http::DownloadFile(server.url("/upfile/vlutil.exe"), target, {}, &error, options,
                                   QFile::ExeOwner)) << error.toStdString();
    EXPECT_EQ(readFile(target), "abc");
    EXPECT_TRUE(QFileInfo(target).isExecutable());
}

// One byte now and then restarts the silence limit every time: the least rate ends it.
TEST_F(HttpTest, ATrickleEndsAtTheLeastRate)
{
    // One byte every 100 ms is about 10 bytes per second, so the whole 100 bytes would take about
    // 10 s.
    serveSlowly("/trickle", 100, 1, 100);
    writeFile(target, "old help file");
    http::Options options;
    options.leastBytesPerSecond = 100;
    // With at least 100 bytes per second required, measured over 500 ms windows, the trickle is
    // refused long before its end, well inside 5 s.
    options.rateWindowMs = 500;
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_FALSE(http::DownloadFile(server.url("/trickle"), target, {}, &error, options));
    EXPECT_TRUE(error.contains("너무 느려")) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
    expectTheOldFileAlone();
}

TEST_F(HttpTest, AStopperEndsTheTransferAtOnce)
{
    serveSlowly("/slow", 100, 10, 300);
    writeFile(target, "old help file");
    http::Stopper stopper;
    http::Options options;
    options.stopper = &stopper;
    QString error;
    // The callback stops the transfer at its first received bytes, and the 300 ms gaps leave the
    // stop to arrive before the rest.
    EXPECT_FALSE(http::DownloadFile(server.url("/slow"), target, [&](qint64 received, qint64) {
        if (received > 0)
            stopper.Stop();
    }, &error, options));
    EXPECT_EQ(error, http::StoppedText);
    expectTheOldFileAlone();
    // Stopped before it begins: nothing is received.
    EXPECT_FALSE(http::DownloadFile(server.url("/slow"), target, {}, &error, options));
    EXPECT_EQ(error, http::StoppedText);
}

TEST_F(HttpTest, AnAsyncGetReturnsAtOnceAndReportsLater)
{
    Response slow = LoopbackHttpServer::ok("manifest");
    // The manifest's headers are held back by 200 ms, so the 404 for /missing arrives first and
    // comes first in the results.
    slow.headerDelayMs = 200;
    server.respond("/update/velona.inf", slow);
    QStringList results;
    http::AsyncGet get(server.url("/update/velona.inf"), {}, [&](const QByteArray& body, const QString& error) {
        results << QString::fromLatin1(body) + "|" + error;
    });
    http::AsyncGet missing(server.url("/missing"), {}, [&](const QByteArray& body, const QString& error) {
        results << QString::fromLatin1(body) + "|" + error;
    });
    // The constructors return before any answer, so no callback has run yet.
    EXPECT_TRUE(results.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 10000));
    // A failure passes an empty body and the status line as the error; a success passes the body
    // and an empty error.
    EXPECT_EQ(results, (QStringList{"|HTTP/1.1 404 Not Found", "manifest|"}));
}

}
