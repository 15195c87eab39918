#pragma once
#include "devices/CardHandover.h"
#include "devices/uTw2000.h"

#include <QObject>

#include <functional>

class QTimer;
class SerialPort;

// The ZP2000 card reader-printer on the customer screen: a machine driven by the device's replies,
// a poll that notices an inserted card, the issue of a new card, the read of a card for a sale, the
// write of the sale after the visit (or package, payment or deposit) and the re-issue of a full card.
// The current customer is the customer table's current row; the card state it shares with the
// customer screen is in CardHandover.h.
class Zp2000 : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<void(const QString&)> trace;   // a line for the trace box
        std::function<bool()> dialogOpen;            // a dialog opened from the customer screen is up
        std::function<void()> moveUsedRegistry;
    };

    Zp2000(Host host, QObject* parent);

    void Close();
    // Poll on, state 0, start frame sent.
    void Start();

    void btnReadClick();
    void btnIssueClick();
    void btnInitClick();
    void Timer2Timer();
    void Timer3Timer();
    // The sale write after a committed visit, package, payment or deposit.
    void UpdateZP2000Card();
    // No sale was committed: the card is given back.
    void EjectCard();

    SerialPort* ApdComPort1;
    QTimer* Timer2;  // card poll
    QTimer* Timer3;  // removal poll
    // Whether a card is in the device: its DSR line, unless a test answers for it.
    std::function<bool()> CardPresent;

    int ReaderState = 0;
    int HandshakePhase = 1;

private:
    struct Package {
        QString name;
        int left = 0;
    };

    // "초기화" and "읽기" start from state 0 and an empty receive buffer.
    void restart();
    void ApdComPort1TriggerAvail(const QByteArray& bytes);
    void handleUnit(const QByteArray& unit);
    void deviceError(const QByteArray& unit);
    void onDone(const QByteArray& frame);
    void issueRead(const QByteArray& frame);
    void issuePrint();
    void saleRead(const QByteArray& frame);
    void salePrint();
    void send(const QByteArray& frame);
    void trace(const QString& line) const;
    void endIssue();
    void takePackages();
    const Package& package() const { return packages_.at(PackageIndex - 1); }

    Host host_;
    Tw2000ReplyCollector collector_;
    QList<QByteArray> pending_;
    bool handling_ = false;

    int PrintStep = 0;
    int CardLineNo = 0;
    QByteArray TrackBuffer;
    QString TrackPrefix;
    QString CardName;
    QString CardTitle;
    QByteArray DeviceErrorCode;
    // The issue count written by the issue under way: it reaches the customer row when the device
    // confirms the write.
    int issueCount_ = 0;
    bool issueWritten_ = false;
    // The packages of the card job, as they were when it started.
    QList<Package> packages_;
};
