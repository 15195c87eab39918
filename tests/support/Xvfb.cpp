#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Starts Xvfb on a display number of its own choosing (no race between parallel tests) and gives it.
QString startServer(QProcess& server, QSize screen)
{
    server.setProgram("Xvfb");
    server.setArguments({"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(screen.width()).arg(screen.height()),
                         "-nolisten", "tcp", "-noreset"});
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start();
    if (!server.waitForStarted(10000))
        return {};
    QByteArray out;
    while (!out.contains('\n') && server.waitForReadyRead(10000))
        out += server.readAllStandardOutput();
    const QString number = QString::fromLatin1(out).trimmed();
    return number.isEmpty() ? QString() : ':' + number;
}

}

bool RerunUnderXvfb(QSize screen)
{
    if (QGuiApplication::platformName() == "xcb")
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString("%1.%2").arg(test->test_suite_name(), test->name());

    QProcess server;
    const QString display = startServer(server, screen);
    if (display.isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << server.readAllStandardError().toStdString();
        return true;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name});
    const bool finished = child.waitForStarted(10000) && child.waitForFinished(240000);
    const QByteArray output = child.readAll();
    server.terminate();
    server.waitForFinished(5000);
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "under Xvfb " << display.toStdString() << ":\n"
        << output.toStdString();
    return true;
}
