#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class QObject;

// The records and the calls the rewritable-card terminal's driver and its callers share. Texts are
// code page 949 bytes of at most TP3XXTextWidth bytes; the driver converts them to Johab on the wire.

inline constexpr int TP3XXTextWidth = 50;
inline constexpr int TP3XXIssueLines = 6;
inline constexpr std::uint32_t TP3XXMaxSum = 99'999'999;

// The terminal settings given by SetInitial.
struct TP3XXInitRec {
    int IdMode = 0;  // 0: customer ids of 7 digits, 1: of 9 digits
    int PrintMode = 0;  // 1 or 2: how print lines are numbered and laid out
    int DownloadId = 0;  // 1 to 999
    QDateTime DateTime;  // kept, sent by no command
};

// The card to issue.
struct TP3XXIssueRec {
    int CardType = 0;  // 1: normal card; 3: mark card, not supported
    int IssueCount = 0;  // 0 to 9
    std::uint32_t CustomerId = 0;
    std::uint32_t Sum = 0;  // the balance, at most TP3XXMaxSum
    std::array<QByteArray, TP3XXIssueLines> Lines;
};

// One print line.
struct TP3XXPrintRec {
    int LineNo = 0;  // at least 6; the driver writes the adjusted number back
    std::uint32_t Sum = 0;
    QByteArray Text;
};

// What card data tells of a card.
struct TP3XXCardInfo {
    int CardType = 0;  // 1 or 3
    int IssueCount = 0;
    std::uint32_t CustomerId = 0;
    int LineNo = 0;  // the card's line value minus 4
    std::uint32_t Sum = 0;
};

// Result codes of the driver's calls.
namespace TP3XXResult {
inline constexpr int Done = 0;
inline constexpr int PortFailed = -1;
inline constexpr int NotInitialized = 65;  // print mode neither 1 nor 2
inline constexpr int CustomerIdRange = 66;
inline constexpr int BuzzerRange = 68;
inline constexpr int SumRange = 69;
inline constexpr int ReadDataSize = 70;
inline constexpr int UnknownCardType = 71;
inline constexpr int MarkCard = 72;
inline constexpr int PrintLineNo = 74;
inline constexpr int PortRange = 75;
inline constexpr int IssueCountRange = 76;
}

// What the terminal's frames tell the window that opened the port (wParam of the event).
namespace TP3XXCode {
inline constexpr int Error = 101;  // lParam: the error letter
inline constexpr int CardData = 103;  // an issued card with no line left
inline constexpr int TerminalIds = 105;  // lParam: terminal id (2 digits) and download id (3 digits)
inline constexpr int BlankCard = 106;
inline constexpr int Status = 111;  // lParam: the status letter
inline constexpr int Keypad = 113;  // lParam: length of the keypad value
inline constexpr int IssuedCard = 114;
inline constexpr int NeedSetup = 115;
inline constexpr int IssueComplete = 116;
inline constexpr int PrintComplete = 117;
}

// One message of the driver to the window that opened the port, with copies of the records it is about.
struct TP3XXMessage {
    TP3XXMessage(int wParam = 0, int lParam = 0) : WParam(wParam), LParam(lParam) {}

    int WParam;
    int LParam;
    TP3XXCardInfo CardInfo;
    TP3XXIssueRec IssueRec;
    TP3XXPrintRec PrintRec;
};

// The message as it is posted, so that it is handled after the receive handler returns.
class TP3XXEvent : public QEvent {
public:
    static constexpr QEvent::Type WM_TP3XX = static_cast<QEvent::Type>(QEvent::User + 3700);

    explicit TP3XXEvent(TP3XXMessage message) : QEvent(WM_TP3XX), Message(std::move(message)) {}

    TP3XXMessage Message;
};

// The rewritable-card terminal as the customer screen calls it. Each call returns the driver's result
// code (TP3XXResult); nothing is sent unless it is Done. The terminal's frames reach the window given
// to PortOpen as posted TP3XXEvents.
class TP3XXApi {
public:
    virtual ~TP3XXApi() = default;

    // Port n is "COMn"; 0 gives PortRange, an open port Done.
    virtual int PortOpen(QObject* eventWindow, int port) = 0;
    // Why the port did not open, in Korean.
    virtual QString PortErrorText() const = 0;
    virtual int PortClose() = 0;
    // False before the port was opened and once its device went away.
    virtual bool PortIsOpen() const = 0;
    // Keeps the settings; sends nothing.
    virtual int SetInitial(const TP3XXInitRec& init) = 0;
    // The terminal answers with its ids.
    virtual int CheckTerminal() = 0;
    // The terminal gives the card back.
    virtual int Eject() = 0;
    virtual int Buzzer(int count) = 0;
    // Lines of code page 949 bytes, the caller's Hangul already in Johab.
    virtual int ShowLCD(const QByteArray& line1, const QByteArray& line2) = 0;
    virtual int IssueCard(const TP3XXIssueRec& issue) = 0;
    // Prints PrintRec(), which the caller fills first; card type 1 (3, the mark card, is refused).
    virtual int PrintCard(int cardType) = 0;
    // The first count bytes of the last keypad input.
    virtual QByteArray GetInputValue(int count) = 0;
    virtual void ClearIssueLines() = 0;
    virtual void ClearPrintLine() = 0;
    virtual TP3XXPrintRec& PrintRec() = 0;

    // Where the driver writes each frame it receives, for the trace box.
    std::function<void(const QString&)> TraceSink;
};
