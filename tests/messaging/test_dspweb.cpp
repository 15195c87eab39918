/*
 * Opens TFrmDspWeb, the web view window, against a loopback HTTP server and checks its buttons,
 * the hover text, printing and closing. Every page is served with a title, so loaded waits for the
 * view's title to show that a page is in. Request counts on the server show whether a reload went
 * out, and its abandoned count shows whether a load was stopped.
 */
#include "messaging/ServicePages.h"
#include "messaging/uDspWeb.h"
#include "support/LoopbackHttpServer.h"
#include "support/Modal.h"
#include "support/PdfWords.h"
#include "support/ScriptedDialogs.h"
#include "support/Xvfb.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Each wait on the engine allows up to 30 seconds.
constexpr int LoadMs = 30000;

QByteArray page(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><meta charset='utf-8'><title>" + title + "</title></head><body style='margin:0'>" + body +
           "</body></html>";
}

LoopbackHttpServer::Response html(const QByteArray& body)
{
    LoopbackHttpServer::Response r = LoopbackHttpServer::ok(body);
    // Replaces the ok response's headers so the engine reads the page as UTF-8 HTML.
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return r;
}

int requestsOf(const LoopbackHttpServer& server, const QByteArray& path)
{
    int n = 0;
    for (const LoopbackHttpServer::Request& r : server.requests())
        n += r.path == path;
    return n;
}

bool loaded(TFrmDspWeb& window, const QString& title)
{
    return QTest::qWaitFor([&] { return window.xWeb->title() == title; }, LoadMs);
}

TEST(DspWeb, TheWindowsButtonsOnAPageWithAHistory)
{
    // When the test is started again under a 1024x768 virtual display, this run returns without
    // checking anything.
    if (RerunUnderXvfb({1024, 768}))
        return;
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;
    // The link is a 400-pixel-high block, so the point (60, 100) used below lies on it.
    server.respond("/first",
                   html(page("첫 페이지", "<a id='next' href='/second' style='display:block;height:400px'>다음</a>")));
    server.respond("/second", html(page("둘째 페이지", "두 번째")));
    LoopbackHttpServer::Response slow = html(page("늦은 페이지", "늦다"));
    // The headers are held back for 60 seconds, so the load is still in progress when it is
    // stopped.
    slow.headerDelayMs = 60000;
    server.respond("/slow", slow);

    QWidget owner;
    owner.setGeometry(60, 60, 900, 640);
    owner.show();
    TFrmDspWeb window(&owner);
    window.Post(server.url("/first"), XroshotFormType, "a=1");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window's size is fixed regardless of its owner's size.
    EXPECT_EQ(window.size(), QSize(851, 675));
    // Centred on the owner, less the frame that Qt allows for when no window manager tells it.
    EXPECT_LE((window.geometry().center() - owner.geometry().center() + QPoint(10, 40)).manhattanLength(), 2);
    EXPECT_EQ(window.windowTitle(), "");
    ASSERT_TRUE(loaded(window, "첫 페이지"));

    // Back on the first page does nothing and says nothing.
    window.BitBtn5->click();
    // After a short wait the view is still on the first page, since there is no history to go back
    // to.
    QTest::qWait(300);
    EXPECT_EQ(window.xWeb->url(), server.url("/first"));

    // The hovered link shows in the status bar; following it gives a page to come back from.
    QWidget* content = window.xWeb->focusProxy();
    ASSERT_NE(content, nullptr);
    QTest::mouseMove(content, {60, 100});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusBar1->currentMessage() == server.url("/second").toString(); },
                                LoadMs))
        << window.StatusBar1->currentMessage().toStdString();
    QTest::mouseClick(content, Qt::LeftButton, {}, {60, 100});
    ASSERT_TRUE(loaded(window, "둘째 페이지"));
    window.BitBtn3->click();
    // The reload button makes a second request for the same page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsOf(server, "/second") == 2; }, LoadMs));
    ASSERT_TRUE(loaded(window, "둘째 페이지"));
    // Back now has a page to return to.
    window.BitBtn5->click();
    EXPECT_TRUE(loaded(window, "첫 페이지"));

    // Stop leaves a slow page unloaded.
    window.xWeb->load(server.url("/slow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf(server, "/slow") == 1; }, LoadMs));
    // Stop makes the engine drop the connection, which the server counts as abandoned.
    window.BitBtn2->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandoned() == 1; }, LoadMs));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(DspWeb, PrintAsksForThePrinterAndPrintsThePage)
{
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;
    server.respond("/charge", html(page("요금", "<p>VELONA CHARGE PAGE</p>")));
    TFrmDspWeb window;
    window.Post(server.url("/charge"), XroshotFormType, "a=1");
    window.show();
    ASSERT_TRUE(loaded(window, "요금"));

    // Cancelled: nothing printed, nothing said.
    bool asked = false;
    // Rejecting the next print dialog must leave nothing printed and no message.
    OnModal<QPrintDialog>([&](QPrintDialog* d) {
        asked = true;
        d->reject();
    });
    window.BitBtn4->click();
    EXPECT_TRUE(asked);

    // Printed to a file at a low resolution: the engine draws each page as a picture.
    const QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    const auto printTo = [](const QString& file) {
        return [file](QPrintDialog* d) {
            d->accept();
            d->printer()->setOutputFormat(QPrinter::PdfFormat);
            d->printer()->setOutputFileName(file);
            // At 100 dpi the page drawn as a picture stays small, and the PDF read back has one
            // page.
            d->printer()->setResolution(100);
        };
    };
    OnModal<QPrintDialog>(printTo(pdf));
    QSignalSpy printed(window.xWeb, &QWebEngineView::printFinished);
    window.BitBtn4->click();
    ASSERT_TRUE(printed.wait(LoadMs));
    EXPECT_TRUE(printed[0][0].toBool());
    EXPECT_EQ(pdf::readPdf(pdf).size(), 1);

    // A print that fails is not reported.
    OnModal<QPrintDialog>(printTo(dir.filePath("no/such/folder/page.pdf")));
    // The folder does not exist, so printFinished reports false but the window shows no message.
    window.BitBtn4->click();
    ASSERT_TRUE(printed.wait(LoadMs));
    EXPECT_FALSE(printed[1][0].toBool());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(DspWeb, ClosingDuringASlowLoadStopsTheLoadBeforeTheWindowGoes)
{
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response slow = html(page("늦은 페이지", "늦다"));
    slow.headerDelayMs = 60000;
    server.respond("/slow", slow);
    auto* window = new TFrmDspWeb;
    // The constructor sets the FrmDspWeb global to the new window, and deleting the window sets it
    // back to null.
    EXPECT_EQ(FrmDspWeb, window);
    window->Post(server.url("/slow"), XroshotFormType, "a=1");
    window->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf(server, "/slow") == 1; }, LoadMs));
    // Closing hides the window but does not delete it.
    window->BitBtn1->click();
    EXPECT_FALSE(window->isVisible());
    // Still there, and the engine has let go of the request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandoned() == 1; }, LoadMs));
    delete window;
    EXPECT_EQ(FrmDspWeb, nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

}
