#pragma once
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

// A real SMTP relay on loopback for one test (Debian's aiosmtpd, run by Debian's python3): it takes
// AUTH LOGIN, can refuse, cut off or delay chosen recipients as the script says (see
// smtp_peer.py), and records every session with the messages it delivered, each parsed by Python's
// email package.
class SmtpPeer {
public:
    explicit SmtpPeer(const QJsonObject& script);
    ~SmtpPeer();

    quint16 port() const { return port_; }
    // Every session that ended, in the order they ended.
    QList<QJsonObject> sessions() const;
    // Every message delivered.
    QList<QJsonObject> messages() const;
    // Waits until the peer has recorded `count` messages: it records a session when it sees the
    // client close it, which may be after the client has told its own end.
    void awaitMessages(int count) const;
    // The most sessions that were open at once.
    int peak() const;

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};
