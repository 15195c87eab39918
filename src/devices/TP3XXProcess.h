#pragma once
#include "devices/TP3XXCommon.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class SerialPort;

// The rewritable-card terminal's protocol: the command frames the host sends and the frames the
// terminal answers with. Every frame is STX, a letter, its parameters, ETX and a check byte (the
// exclusive or of STX through ETX); the host acknowledges each frame of the terminal with a lone ACK.
namespace TP3XX {
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char SI = 0x0F;
}

// What the driver keeps between calls.
struct TP3XXState {
    TP3XXInitRec InitRec;
    TP3XXIssueRec IssueRec;
    TP3XXPrintRec PrintRec;
    TP3XXCardInfo CardInfo;
    QByteArray LcdText;  // 30 bytes, as the last ShowLCD built it
    int BuzzerCount = 0;
    QByteArray KeypadValue;  // at most TP3XXKeypadWidth bytes
    QString LastOp;  // "ISSUE", "NORMALPRINT" or empty: what a completion confirms
    QByteArray RxBuffer;  // a frame of the terminal received in part
};

inline constexpr int TP3XXLcdWidth = 30;
inline constexpr int TP3XXKeypadWidth = 15;

QByteArray TP3XXFrame(char command, const QByteArray& parameters);

// The text padded with blanks or cut to exactly `width` bytes; a cut that would split a two-byte
// character stops one byte earlier and ends with ">".
QByteArray TP3XXFitText(const QByteArray& text, int width);

// The display's 30 bytes: line 1 in the first 15, line 2 in the rest; both empty give the default title.
QByteArray TP3XXLcdText(const QByteArray& line1, const QByteArray& line2);

struct TP3XXCommand {
    int Result = TP3XXResult::Done;
    QByteArray Frame;  // empty unless the result is Done
};

// Builds the frame of a command letter from the state: "O", "X", "F" (BuzzerCount), "C" (LcdText),
// "I" (IssueRec) or "P" (PrintRec, whose line number is adjusted in place). A frame to send empties
// the receive buffer and sets LastOp for an issue or a print.
TP3XXCommand TP3XXSendCommand(TP3XXState& state, char command);

// What the bytes that arrived make the driver do.
struct TP3XXReceived {
    QList<QByteArray> Sent;  // ACKs and ejects, in order
    QStringList Trace;  // "mData" lines for the trace box
    QList<TP3XXMessage> Messages;  // for the window that opened the port
};

// Takes bytes from the terminal; complete frames are acknowledged and dispatched at once.
void TP3XXReceiveData(TP3XXState& state, const QByteArray& bytes, TP3XXReceived& out);

// The terminal's driver on its serial port (9600 baud, 8 data bits, no parity, 1 stop bit): each call
// sends one command frame; each frame of the terminal is acknowledged and posted to the event window.
class TDumyClass : public QObject, public TP3XXApi {
    Q_OBJECT
public:
    explicit TDumyClass(QObject* owner = nullptr);
    ~TDumyClass() override;

    int PortOpen(QObject* eventWindow, int port) override;
    QString PortErrorText() const override;
    int PortClose() override;
    bool PortIsOpen() const override;
    int SetInitial(const TP3XXInitRec& init) override;
    int CheckTerminal() override;
    int Eject() override;
    int Buzzer(int count) override;
    int ShowLCD(const QByteArray& line1, const QByteArray& line2) override;
    int IssueCard(const TP3XXIssueRec& issue) override;
    int PrintCard(int cardType) override;
    QByteArray GetInputValue(int count) override;
    void ClearIssueLines() override;
    void ClearPrintLine() override;
    TP3XXPrintRec& PrintRec() override { return state_.PrintRec; }

private:
    int send(char command);
    void TP3XXReceiveData(const QByteArray& bytes);

    SerialPort* port_;
    QPointer<QObject> eventWindow_;
    TP3XXState state_;
};
