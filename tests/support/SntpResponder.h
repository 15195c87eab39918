#pragma once
#include <QDateTime>
#include <QObject>
#include <QUdpSocket>

// A time server on 127.0.0.1 (port chosen by the system) that answers each request as scripted.
class SntpResponder : public QObject {
public:
    enum class Reply {
        Good,            // a proper server reply
        WrongOriginate,  // echoes another transmit time than the request's
        WrongMode,       // mode 3 (a client's packet) instead of 4
        KissOfDeath,     // stratum 0, "RATE"
        Alarm,           // leap indicator 3: the server is not synchronised
        NoTransmitTime,  // transmit time left zero
        OtherPort,       // a good reply, but from another port than the one asked
        Late,            // a good reply after 600 ms
        Silent,          // no reply at all
    };

    SntpResponder(Reply reply, const QDateTime& serverTime);

    quint16 port() const { return socket_.localPort(); }
    int requests() const { return requests_; }

private:
    void answer();
    QByteArray replyTo(const QByteArray& request) const;

    Reply reply_;
    QDateTime serverTime_;
    QUdpSocket socket_;
    QUdpSocket otherSocket_;
    int requests_ = 0;
};
