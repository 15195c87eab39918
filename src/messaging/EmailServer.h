#pragma once
#include "messaging/EmailMessage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;
namespace db {
class DataSet;
}

// The SMTP sender of the bulk e-mail form: one session per recipient through the relay host, up to
// `Connections` sessions at once, AUTH LOGIN, STARTTLS whenever the relay offers it. It works on the
// GUI thread with non-blocking sockets (libcurl's multi interface driven by socket notifiers), and
// tells each connection's progress by signals, never from inside a transfer, so that their
// handlers may start the next send.
//
// Error codes of EMailProcessed: 0 for a message sent, the relay's reply code (550, 535, 421, …),
// a socket error above 10000 (10061 refused, 10060 timed out, 10054 cut off, 11001 host not found),
// or 1000 plus a transfer error of another kind.
class TEmailServer : public QObject {
    Q_OBJECT
public:
    explicit TEmailServer(QObject* parent = nullptr);
    ~TEmailServer() override;

    // What the form sets before a start. Content's attachments are read from Attachments by Start().
    QString Host;
    int Port = 25;  // "smtp"
    QString UserName;
    QString Password;
    QString DnsServer;  // relaying through the host needs none
    EmailContent Content;
    int TimeoutSeconds = 200;
    int Connections = 20;
    // The files attached to every message.
    QStringList Attachments;
    // The certificates trusted for STARTTLS instead of the system's (tests give their own authority).
    QString CaFile;
    // The address in each connection's slot.
    QStringList Recipients;

    // Starts a session on every connection that has an address; an error (a missing attachment) is
    // thrown before anything starts.
    void Start();
    // Stops every session and raises Finished.
    void Stop();
    bool Active() const { return active_; }

    // Sends to the address in the connection's slot now; a second send of the same address counts a retry.
    void Send(int connection);
    // Relaying has no other mail exchanger: there is never a next one to retry with.
    void RetryNextMx(int connection) { Q_UNUSED(connection); }
    void StopExchange(int connection);
    void ResetRetries(int connection);
    int SecondsSinceStart(int connection) const;

    // The text of a reply or error code.
    static QString ReplyText(int code);

signals:
    void EmailConnected(int connection);
    void EmailMailFrom(int connection);
    void EMailValid(int connection);
    void EmailSent(int connection);
    void EmailQuit(int connection);
    void EMailProcessed(int connection, const QString& address, int errorCode, int mxIndex, int retryIndex);
    void SendRetry(int connection, const QString& retryType);
    void DisplayMsg(int connection, const QString& text);
    void Finished();

private:
    struct Session;
    friend struct EmailServerCurl;

    void act(int socket, int events);
    void collectDone();
    void flush();
    void watch(int socket, int what);
    void line(Session& s, bool in, const QByteArray& text);
    void post(std::function<void()> event);
    void release(Session& s);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Session>> sessions_;
    QHash<int, std::pair<QSocketNotifier*, QSocketNotifier*>> notifiers_;
    QTimer timer_;
    QList<std::function<void()>> pending_;
    bool active_ = false;
    int depth_ = 0;
};

// A bulk run over the server: the queue of addresses, each connection's address, and what the
// server's events lead to. Each connection takes the queue's next address when its session quits
// or fails for good; a socket error is sent again on the same connection while the retry index is
// below 2 (three attempts in all), another error of a relay with a next mail exchanger is retried
// with it. The run tells its form what to show by the events; the form still shows the server's
// state texts itself.
class EmailRun : public QObject {
    Q_OBJECT
public:
    struct Events {
        std::function<void(int connection, const QString& address)> opened;  // before the start
        // The connection's next address; empty when the queue is done and the connection has none.
        std::function<void(int connection, const QString& address)> address;
        std::function<void(int connection, const QString& state)> state;
        std::function<void(int connection, const QString& retry)> retry;  // the retry index, or ">"
        std::function<void(const QString& address)> sent;
        std::function<void(const QString& failure)> failed;  // "address[code-text]"
        std::function<void()> finished;
    };
    EmailRun(TEmailServer& server, Events events, QObject* parent = nullptr);

    // Queues the addresses (trimmed; an empty one ends the queue) and opens a session on each of
    // the server's connections that takes one. What the server's start throws comes through, and
    // the run then counts as stopped.
    void Start(const QStringList& addresses);
    void Stop();
    // Whether no connection has an address left.
    bool Idle() const;
    // The closing message: all sent, or stopped or finished with the counts.
    QString Summary() const;
    int Sent() const { return sent_; }
    int Failed() const { return failed_; }

private:
    QString take();
    void next(int connection);
    void processed(int connection, const QString& address, int errorCode, int mxIndex, int retryIndex);

    TEmailServer& server_;
    Events events_;
    QStringList queue_;
    QStringList current_;
    bool aborted_ = false;
    int sent_ = 0;
    int failed_ = 0;
};

// A recipient of the bulk e-mail form's list.
struct EmailRecipient {
    QString name;  // "없음" when the list gives none
    QString address;
};

// The rows of the list (fields Name and Email) whose address is one.
QList<EmailRecipient> ReadEmailRecipients(db::DataSet& list);
