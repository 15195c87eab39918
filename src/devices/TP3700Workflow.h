#pragma once
#include "devices/uTP3700.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>

// The card lines of the rewritable-card terminal, in code page 949.
// The six lines of a new card: number and issue count, name, the shop's title, the table head.
std::array<QByteArray, TP3XXIssueLines> TP3700IssueLines(std::uint32_t customerId, int issueCount,
                                                         const QString& name, const QString& title);
// " MMDD" and the total, the points and the balance in columns of 10.
QByteArray TP3700AmountLine(const QString& date, double total, double points, double balance);
// " MMDD", the treatment in 33 bytes and the treatments left.
QByteArray TP3700PackageLine(const QString& date, const QString& name, int left);
// The balance as the card keeps it: whole, never below zero.
std::uint32_t TP3700CardSum(double balance);
// The trace box's text of a result code, and the message of a terminal error letter.
QString TP3XXResultText(int code);
QString TP3XXErrorText(int letter);

// What the terminal's workflow needs of the customer screen.
struct TP3700Screen {
    std::function<bool()> TraceVisible;
    std::function<void(const QString&)> Trace;  // adds a line to the trace box
    std::function<void()> ForceForeground;
    // True while a dialog opened from the screen is up: a card inserted meanwhile waits for it to
    // close, so that the visit or payment under way keeps its customer.
    std::function<bool()> DialogOpen;
};

// The terminal's workflow on the customer screen: it opens the terminal, recognises an inserted card,
// issues a blank one and writes the card after a sale, driven by the terminal's events, which it
// receives as the window that opened the port.
class TP3700Workflow : public QObject {
    Q_OBJECT
public:
    TP3700Workflow(TP3XXApi& api, TP3700Screen screen, QObject* parent = nullptr);

    // False, after a message, when the port did not open.
    bool OpenTP3700(int port);
    void EjectTP3700();
    bool CheckTerminalId();
    int IssueTP3700Card(int issueCount, std::uint32_t customerId, const QString& name, std::uint32_t sum);
    int PrintTP3700Amount(const QString& date, double total, double points, double balance);
    int PrintTP3700Package(const QString& date, const QString& name, int left);
    // The card write after a visit, package, payment or deposit.
    void UpdateTP3700Card();
    void WMTP3XXEvent(const TP3XXMessage& message);
    void LogTP3XXResult(const QString& name, int code);
    // When the screen closes.
    void CloseTP3700();

    // "초기화", "읽기", "발급". "초기화" also opens a port whose terminal went away.
    void btnInitClick();
    void btnReadClick();
    void btnIssueClick();

    // The download id the terminal last reported; 0 until it has.
    int TerminalDownloadId = 0;

protected:
    bool event(QEvent* e) override;

private:
    void trace(const QString& line);
    int logged(const QString& name, int code);
    void setInitial();
    void clearFlags();
    void printNextPackage();
    // A print that the terminal refused: a message, and the card comes back.
    void refusedPrint(int code);
    void issuedCardIn(const TP3XXCardInfo& card);

    TP3XXApi& api_;
    TP3700Screen screen_;
    TP3XXCardInfo cardInfo_;
    // The package lines of the sale being written, taken when the write starts.
    QList<QPair<QString, int>> packages_;
    // The customer whose card is being issued: the issue counts once the terminal confirms it.
    QString issueGono_;
    // The port the screen opened, 0 before.
    int port_ = 0;
};
