/*
 * Answers SNTP requests on a loopback UDP socket, shaping each reply by the chosen Reply. answer()
 * drains every pending datagram, counts it, builds the 48-byte reply with replyTo(), and then
 * sends, delays, drops or routes that reply through the second socket.
 */
#include "support/SntpResponder.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QtEndian>

SntpResponder::SntpResponder(Reply reply, const QDateTime& serverTime) : reply_(reply), serverTime_(serverTime)
{
    socket_.bind(QHostAddress::LocalHost, 0);
    otherSocket_.bind(QHostAddress::LocalHost, 0);
    connect(&socket_, &QUdpSocket::readyRead, this, &SntpResponder::answer);
}

QByteArray SntpResponder::replyTo(const QByteArray& request) const
{
    QByteArray r(48, '\0');
    const int leap = reply_ == Reply::Alarm ? 3 : 0;
    const int mode = reply_ == Reply::WrongMode ? 3 : 4;
    // Byte 0 packs the leap indicator (2 bits), version 4 and mode; byte 1 is the stratum, 0 only
    // for the kiss-of-death reply.
    r[0] = char(leap << 6 | 4 << 3 | mode);
    r[1] = char(reply_ == Reply::KissOfDeath ? 0 : 2);
    if (reply_ == Reply::KissOfDeath)
        r.replace(12, 4, "RATE");
    QByteArray originate = request.mid(40, 8);
    if (reply_ == Reply::WrongOriginate)
        originate[7] = char(originate[7] ^ 0x01);
    r.replace(24, 8, originate);
    const qint64 ms = serverTime_.toMSecsSinceEpoch();
    char stamp[8];
    // NTP seconds count from 1900, hence the 2208988800-second shift from the Unix epoch; the
    // fraction scales milliseconds to units of 1/2^32 s, so 500 ms gives 0x80000000.
    qToBigEndian(quint32(ms / 1000 + 2208988800LL), stamp);
    qToBigEndian(quint32((quint64(ms % 1000) << 32) / 1000), stamp + 4);
    r.replace(32, 8, QByteArray(stamp, 8));
    if (reply_ != Reply::NoTransmitTime)
        r.replace(40, 8, QByteArray(stamp, 8));
    return r;
}

void SntpResponder::answer()
{
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram request = socket_.receiveDatagram();
        // Counted even when Silent sends nothing back.
        ++requests_;
        const QNetworkDatagram reply = request.makeReply(replyTo(request.data()));
        switch (reply_) {
        case Reply::Silent:
            break;
        case Reply::Late:
            QTimer::singleShot(600, this, [this, reply] { socket_.writeDatagram(reply); });
            break;
        case Reply::OtherPort:
            otherSocket_.writeDatagram(reply);
            break;
        default:
            socket_.writeDatagram(reply);
        }
    }
}
