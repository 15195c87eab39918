#include "platform/Sntp.h"

#include "platform/SystemClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace {

constexpr int PacketSize = 48;
constexpr int OriginateAt = 24;
constexpr int TransmitAt = 40;
// More than any reply of a server; the bytes beyond a packet are not read.
constexpr int ReceiveLimit = 1024;
// Seconds from 1900 (the NTP epoch) to 1970.
constexpr qint64 NtpToUnix = 2208988800LL;
// The host name look-up has its own bound, so that a missing name server never holds the login.
constexpr int LookupLimitMs = 2000;

QByteArray NtpTimestamp(const QDateTime& t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    const quint32 seconds = quint32(ms / 1000 + NtpToUnix);
    // The fraction's low bits are random, so that a reply must have seen our request to echo it.
    const quint32 fraction = quint32((quint64(ms % 1000) << 32) / 1000) ^ (QRandomGenerator::global()->generate() & 0xFFFF);
    QByteArray out(8, '\0');
    qToBigEndian(seconds, out.data());
    qToBigEndian(fraction, out.data() + 4);
    return out;
}

QDateTime FromNtpTimestamp(const char* p)
{
    const quint32 seconds = qFromBigEndian<quint32>(p);
    const quint32 fraction = qFromBigEndian<quint32>(p + 4);
    // Seconds without the top bit belong to the era that begins in 2036.
    const qint64 since1900 = (seconds & 0x80000000u) ? qint64(seconds) : qint64(seconds) + (1LL << 32);
    const qint64 ms = (since1900 - NtpToUnix) * 1000 + qint64((quint64(fraction) * 1000) >> 32);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

bool AnswersRequest(const QByteArray& reply, const QByteArray& transmitted)
{
    if (reply.size() < PacketSize)
        return false;
    const auto first = quint8(reply[0]);
    const int leap = first >> 6;
    const int mode = first & 0x7;
    const int stratum = quint8(reply[1]);
    const QByteArray transmit = reply.mid(TransmitAt, 8);
    return mode == 4 && leap != 3 && stratum >= 1 && stratum <= 15 && reply.mid(OriginateAt, 8) == transmitted
           && transmit != QByteArray(8, '\0');
}

QHostAddress Resolve(const QString& host)
{
    if (QHostAddress literal; literal.setAddress(host))
        return literal;
    QEventLoop loop;
    QHostAddress found;
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        for (const QHostAddress& a : info.addresses())
            if (found.isNull() || (a.protocol() == QAbstractSocket::IPv4Protocol
                                   && found.protocol() != QAbstractSocket::IPv4Protocol))
                found = a;
        loop.quit();
    });
    QTimer::singleShot(LookupLimitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (found.isNull())
        QHostInfo::abortHostLookup(id);
    return found;
}

}

std::optional<QDateTime> SntpTime(const TimeServer& server)
{
    const QHostAddress address = Resolve(server.host);
    if (address.isNull())
        return std::nullopt;

    // Connected, so that a host with nothing on the port says so at once instead of letting the
    // whole wait run out; only the asked server's datagrams reach the socket.
    QUdpSocket socket;
    socket.connectToHost(address, server.port);
    if (!socket.waitForConnected(LookupLimitMs))
        return std::nullopt;

    QByteArray request(PacketSize, '\0');
    request[0] = char(0x23);  // no leap warning, version 4, client
    const QByteArray transmitted = NtpTimestamp(QDateTime::currentDateTimeUtc());
    request.replace(TransmitAt, 8, transmitted);

    QEventLoop loop;
    std::optional<QDateTime> answer;
    QElapsedTimer roundTrip;
    QObject::connect(&socket, &QUdpSocket::readyRead, &loop, [&] {
        // A refusal wakes the socket as a datagram does; only receiving reports it (asking the size
        // first would swallow it).
        do {
            const QNetworkDatagram d = socket.receiveDatagram(ReceiveLimit);
            if (!d.isValid())
                break;
            if (d.senderAddress().isEqual(address, QHostAddress::TolerantConversion) && d.senderPort() == server.port
                && AnswersRequest(d.data(), transmitted)) {
                // The server's time when it sent, moved on by half the round trip.
                answer = FromNtpTimestamp(d.data().constData() + TransmitAt).addMSecs(roundTrip.elapsed() / 2);
                loop.quit();
            }
        } while (!answer && socket.hasPendingDatagrams());
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::TemporaryError)
            loop.quit();
    });
    QTimer::singleShot(server.timeoutMs, &loop, &QEventLoop::quit);
    roundTrip.start();
    if (socket.write(request) != request.size())
        return std::nullopt;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

bool SetClockFromTimeServer(const TimeServer& server)
{
    const std::optional<QDateTime> time = SntpTime(server);
    return time && Clock().Set(*time);
}
