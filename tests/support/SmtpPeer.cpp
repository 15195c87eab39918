/*
 * Runs a Python SMTP peer as a child process, then reads what it wrote to the temporary folder:
 * sessions.jsonl holds one JSON object per ended session, messages() flattens their "messages"
 * arrays, and the peak file holds a single number.
 */
#include "support/SmtpPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

SmtpPeer::SmtpPeer(const QJsonObject& script)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("/usr/bin/python3", {VELONA_SMTP_PEER, folder_.path(),
                                        QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact))});
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the SMTP peer did not start";
        return;
    }
    // Only an exact "ready <port>" line sets the port; otherwise port_ stays 0 and the test is
    // marked failed rather than stopped.
    const QList<QByteArray> ready = process_.readLine().trimmed().split(' ');
    if (ready.size() == 2 && ready[0] == "ready")
        port_ = quint16(ready[1].toUInt());
    else
        ADD_FAILURE() << "the SMTP peer said " << ready.join(' ').toStdString();
}

SmtpPeer::~SmtpPeer()
{
    process_.closeWriteChannel();
    // Closing standard input first gives the peer 5 seconds to end by itself before it is killed.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpPeer::sessions() const
{
    QList<QJsonObject> found;
    QFile file(folder_.filePath("sessions.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            found << QJsonDocument::fromJson(line).object();
    return found;
}

QList<QJsonObject> SmtpPeer::messages() const
{
    QList<QJsonObject> found;
    for (const QJsonObject& s : sessions())
        for (const QJsonValue m : s["messages"].toArray())
            found << m.toObject();
    return found;
}

void SmtpPeer::awaitMessages(int count) const
{
    // qWaitFor keeps the event loop running while it rereads the file; after 10 seconds it returns
    // without failing, leaving the test's own checks to report a shortfall.
    QTest::qWaitFor([&] { return messages().size() >= count; }, 10000);
}

int SmtpPeer::peak() const
{
    QFile file(folder_.filePath("peak"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : 0;
}
