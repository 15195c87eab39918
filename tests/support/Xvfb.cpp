/*
 * Reruns the current test alone in a child copy of this executable under a private Xvfb server,
 * unless it is already on the xcb platform.
 */
#include "support/Xvfb.h"

#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

bool RerunUnderXvfb(QSize screen)
{
    if (QGuiApplication::platformName() == "xcb")
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString("%1.%2").arg(test->test_suite_name(), test->name());

    const XvfbServer server(screen);
    const QString display = server.display();
    if (display.isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << server.error().toStdString();
        return true;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child sees xcb, so its own RerunUnderXvfb call returns false and it runs the test body.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name});
    // The child gets up to 240 seconds; its merged output is shown only when it fails, times out
    // or crashes, and the server, a local, is torn down after the child has ended.
    const bool finished = child.waitForStarted(10000) && child.waitForFinished(240000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "under Xvfb " << display.toStdString() << ":\n"
        << output.toStdString();
    return true;
}
