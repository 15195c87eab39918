/*
 * Starts Xvfb with -displayfd 1, so that it prints the display number it picks to standard output,
 * and turns that line into ":<n>"; if it never starts or prints no number, error_ holds the
 * process error or its standard error.
 */
#include "support/XvfbServer.h"

XvfbServer::XvfbServer(QSize screen)
{
    server_.setProgram("Xvfb");
    server_.setArguments({"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          "-nolisten", "tcp", "-noreset"});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(10000)) {
        error_ = server_.errorString();
        return;
    }
    QByteArray out;
    // Reads until a newline arrives, or stops after 10 seconds with no new output.
    while (!out.contains('\n') && server_.waitForReadyRead(10000))
        out += server_.readAllStandardOutput();
    const QString number = QString::fromLatin1(out).trimmed();
    if (!number.isEmpty())
        display_ = ':' + number;
    else
        error_ = QString::fromLocal8Bit(server_.readAllStandardError());
}

XvfbServer::~XvfbServer()
{
    server_.terminate();
    server_.waitForFinished(5000);
}
