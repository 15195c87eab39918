/*
 * Implements the terminal's serial protocol as free functions over a TP3XXState, and TDumyClass,
 * the TP3XXApi that connects them to a SerialPort. Each call stores its record in the state;
 * TP3XXSendCommand then checks it and builds a framed command, which send() writes, and building a
 * command also empties the receive buffer. Bytes from the port go to TP3XXReceiveData, which
 * assembles frames, acknowledges each one and lets dispatch turn it into TP3XXMessages. The LastOp
 * set by an issue or print tells a 'W' status which record it completes. TDumyClass writes the
 * replies, passes trace lines to TraceSink and posts each message as a TP3XXEvent to the window
 * given to PortOpen.
 */
#include "devices/TP3XXProcess.h"

#include "common/Johab.h"
#include "platform/Cp949.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>

namespace {

// A partial frame longer than any the terminal sends is line noise.
constexpr int MaxFrameBytes = 512;

// The value is zero-padded but never cut, so callers keep it within the width through their range
// checks; for example, 42 at width 3 gives "042".
QByteArray digits(std::uint32_t value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray padded(const QByteArray& text, int width)
{
    // The text is padded with spaces up to width, never truncated.
    return text.leftJustified(width, ' ', false);
}

TP3XXCommand rejected(int result)
{
    return {result, {}};
}

TP3XXCommand issueCommand(TP3XXState& state)
{
    const TP3XXIssueRec& issue = state.IssueRec;
    if (issue.CardType != 1 && issue.CardType != 3)
        return rejected(TP3XXResult::UnknownCardType);
    if (issue.CardType == 3)
        return rejected(TP3XXResult::MarkCard);
    if (issue.IssueCount < 0 || issue.IssueCount > 9)
        return rejected(TP3XXResult::IssueCountRange);
    const int idMode = state.InitRec.IdMode;
    // The id limit follows the id mode: 7 digits for mode 0, 9 for mode 1.
    if ((idMode == 0 && issue.CustomerId > 9'999'999) || (idMode == 1 && issue.CustomerId > 999'999'999))
        return rejected(TP3XXResult::CustomerIdRange);
    if (issue.Sum > TP3XXMaxSum)
        return rejected(TP3XXResult::SumRange);
    // For example, count 3, download id 1, id 42 in mode 0 and sum 1500 give "1" "3" "001"
    // "0000042" "06" "00001500".
    QByteArray params = "1" + digits(issue.IssueCount, 1) + digits(state.InitRec.DownloadId, 3);
    if (idMode == 0 || idMode == 1)
        params += digits(issue.CustomerId, idMode == 0 ? 7 : 9);
    params += "06" + digits(issue.Sum, 8);
    QByteArray block;
    // Each line takes its own 50-byte slot: it is cut to 50 bytes, then the block is padded to 50
    // times (i + 1), so the six lines make 300 bytes.
    for (int i = 0; i < TP3XXIssueLines; ++i)
        block = padded(block + cp949::cutBytes(issue.Lines[i], TP3XXTextWidth), TP3XXTextWidth * (i + 1));
    state.LastOp = "ISSUE";
    // Only the text block is converted to Johab; the parameters are ASCII digits.
    return {TP3XXResult::Done, TP3XXFrame('I', params + WansungToJohab(block))};
}

TP3XXCommand printCommand(TP3XXState& state)
{
    TP3XXPrintRec& print = state.PrintRec;
    const int mode = state.InitRec.PrintMode;
    if (mode != 1 && mode != 2)
        return rejected(TP3XXResult::NotInitialized);
    if (print.LineNo < 6)
        return rejected(TP3XXResult::PrintLineNo);
    if (print.Sum > TP3XXMaxSum)
        return rejected(TP3XXResult::SumRange);
    // The new number is written back into state.PrintRec, which PrintComplete later reports. From
    // 6, mode 1 gives 8; mode 2 gives max(8, 7) = 8, and from 9 it gives 10.
    print.LineNo = mode == 1 ? print.LineNo + 2 : std::max(8, print.LineNo + 1);
    QByteArray text;
    if (mode == 1) {
        text = TP3XXFitText(print.Text, TP3XXTextWidth);
    } else {
        const QByteArray half = TP3XXFitText(print.Text, TP3XXTextWidth / 2);
        const QByteArray blanks(TP3XXTextWidth / 2, ' ');
        // In mode 2, an odd line number puts the text in the right half and an even one in the
        // left half.
        text = print.LineNo % 2 == 1 ? blanks + half : half + blanks;
    }
    state.LastOp = "NORMALPRINT";
    return {TP3XXResult::Done, TP3XXFrame('P', digits(print.LineNo, 2) + digits(print.Sum, 8) + WansungToJohab(text))};
}

std::uint32_t number(const QByteArray& text)
{
    // toUInt gives 0 for text that is not a number.
    return text.toUInt();
}

// Card data of an inserted card: card type, issue count, five unread characters, the customer id,
// the line value and the sum, with the id's width by the id mode.
void cardData(TP3XXState& state, int code, const QByteArray& data, TP3XXReceived& out)
{
    const int idWidth = state.InitRec.IdMode == 1 ? 9 : 7;
    auto refuse = [&](int error) {
        out.Messages.append(TP3XXMessage(TP3XXCode::Error, error));
        out.Sent.append(TP3XXSendCommand(state, 'X').Frame);
    };
    // The required length is 24 bytes with 7-digit ids and 26 bytes with 9-digit ids.
    if (data.size() != 7 + idWidth + 2 + 8) {
        refuse('F');
        return;
    }
    if (data[0] != '1' && data[0] != '3') {
        refuse('G');
        return;
    }
    TP3XXCardInfo& card = state.CardInfo;
    card.CardType = data[0] - '0';
    card.IssueCount = number(data.mid(1, 1));
    card.CustomerId = number(data.mid(7, idWidth));
    // For example, a line value "10" gives LineNo 6.
    card.LineNo = int(number(data.mid(7 + idWidth, 2))) - 4;
    card.Sum = number(data.mid(9 + idWidth, 8));
    TP3XXMessage message{code, 0};
    message.CardInfo = card;
    out.Messages.append(message);
}

void dispatch(TP3XXState& state, const QByteArray& reply, TP3XXReceived& out)
{
    if (reply.isEmpty())
        return;
    const char letter = reply[0];
    const QByteArray rest = reply.mid(1);
    const char first = rest.isEmpty() ? '\0' : rest[0];
    switch (letter) {
    case 'e':
        state.LastOp.clear();
        // After 'e', any other letter is dropped without a message.
        if ((first >= 'a' && first <= 'm') || first == 'q' || first == 'v')
            out.Messages.append(TP3XXMessage(TP3XXCode::Error, first));
        break;
    case 'g':
        cardData(state, TP3XXCode::CardData, rest, out);
        break;
    case 'r':
        cardData(state, TP3XXCode::IssuedCard, rest, out);
        break;
    case 'i':
        state.LastOp.clear();
        // The first five characters hold the two-digit terminal id and the three-digit download
        // id.
        out.Messages.append(TP3XXMessage(TP3XXCode::TerminalIds, int(number(rest.left(5)))));
        break;
    case 'j':
        out.Messages.append(TP3XXMessage(TP3XXCode::BlankCard, 0));
        break;
    case 'o':
        if (first == 'W') {
            TP3XXMessage message{TP3XXCode::Status, 'W'};
            // 'W' completes the last issue or print and carries a copy of its record; with no
            // pending operation it is a plain status.
            if (state.LastOp == "ISSUE") {
                message = {TP3XXCode::IssueComplete, 0};
                message.IssueRec = state.IssueRec;
            } else if (state.LastOp == "NORMALPRINT") {
                message = {TP3XXCode::PrintComplete, 0};
                message.PrintRec = state.PrintRec;
            }
            state.LastOp.clear();
            out.Messages.append(message);
        } else if (QByteArray("CPQRUVX").contains(first)) {
            out.Messages.append(TP3XXMessage(TP3XXCode::Status, first));
        }
        break;
    case 'q': {
        QByteArray value = rest;
        // Spaces are removed first; the message then carries the length that was kept.
        value.replace(' ', QByteArray());
        state.KeypadValue = value.left(TP3XXKeypadWidth);
        out.Messages.append(TP3XXMessage(TP3XXCode::Keypad, int(state.KeypadValue.size())));
        break;
    }
    case 's':
        out.Messages.append(TP3XXMessage(TP3XXCode::NeedSetup, 0));
        break;
    default:
        break;
    }
}

}

QByteArray TP3XXFrame(char command, const QByteArray& parameters)
{
    QByteArray frame = TP3XX::STX + (command + parameters) + TP3XX::ETX;
    char check = 0;
    // The check byte is the XOR of every byte, including STX and ETX.
    for (char c : frame)
        check ^= c;
    return frame + check;
}

QByteArray TP3XXFitText(const QByteArray& text, int width)
{
    if (text.size() <= width)
        return padded(text, width);
    const int whole = cp949::wholeCharPrefix(text, width);
    // When cp949::wholeCharPrefix gives fewer than width bytes, width - 1 bytes are kept and '>'
    // is appended, so the result is still exactly width bytes.
    return whole == width ? text.left(width) : text.left(width - 1) + '>';
}

QByteArray TP3XXLcdText(const QByteArray& line1, const QByteArray& line2)
{
    if (line1.isEmpty() && line2.isEmpty())
        return "  M E L D O R  T A L L Y B O X";
    constexpr int half = TP3XXLcdWidth / 2;
    return padded(padded(cp949::cutBytes(line1, half), half) + cp949::cutBytes(line2, half), TP3XXLcdWidth);
}

TP3XXCommand TP3XXSendCommand(TP3XXState& state, char command)
{
    TP3XXCommand built;
    switch (command) {
    case 'F':
        // A count outside 1 to 9 is refused before anything is framed.
        if (state.BuzzerCount < 1 || state.BuzzerCount > 9)
            return rejected(TP3XXResult::BuzzerRange);
        built.Frame = TP3XXFrame('F', digits(state.BuzzerCount, 1));
        break;
    case 'C':
        built.Frame = TP3XXFrame('C', state.LcdText);
        break;
    case 'I':
        built = issueCommand(state);
        break;
    case 'P':
        built = printCommand(state);
        break;
    default:
        // Other commands, such as 'O' and 'X', are sent as a bare frame.
        built.Frame = TP3XXFrame(command, {});
        break;
    }
    // Only a command that was actually built drops a partial reply; a refused one leaves the
    // buffer as it was.
    if (built.Result == TP3XXResult::Done)
        state.RxBuffer.clear();
    return built;
}

void TP3XXReceiveData(TP3XXState& state, const QByteArray& bytes, TP3XXReceived& out)
{
    QByteArray& buffer = state.RxBuffer;
    for (char byte : bytes) {
        // A buffer that has reached MaxFrameBytes with no end found is discarded.
        if (buffer.size() >= MaxFrameBytes)
            buffer.clear();
        // Outside a frame only an STX counts: a lone ACK or SI of the terminal, and noise, go.
        if (buffer.isEmpty() && byte != TP3XX::STX)
            continue;
        buffer += byte;
        // A frame ends when the byte before the last is ETX; the last byte is the check byte.
        if (buffer.size() < 3 || buffer[buffer.size() - 2] != TP3XX::ETX)
            continue;
        // The STX is dropped from the front, and the ETX and check byte from the end. For example,
        // STX "i01001" ETX plus the check byte, 9 bytes, gives "i01001".
        const QByteArray reply = buffer.mid(1, buffer.size() - 3);
        buffer.clear();
        // Every complete frame is answered with an ACK.
        out.Sent.append(QByteArray(1, TP3XX::ACK));
        // The reply is traced twice: once whole and once without its letter.
        out.Trace << "mData : " + QString::fromLatin1(reply) << "mData : " + QString::fromLatin1(reply.mid(1));
        dispatch(state, reply, out);
    }
}

TDumyClass::TDumyClass(QObject* owner) : QObject(owner), port_(new SerialPort(this))
{
    connect(port_, &SerialPort::Received, this, &TDumyClass::TP3XXReceiveData);
}

TDumyClass::~TDumyClass()
{
    port_->Close();
}

int TDumyClass::PortOpen(QObject* eventWindow, int port)
{
    eventWindow_ = eventWindow;
    // The event window is stored even when the port number is refused.
    if (port <= 0)
        return TP3XXResult::PortRange;
    // A port that is already open is kept as it is and not reopened.
    if (port_->IsOpen())
        return TP3XXResult::Done;
    return port_->Open(QString("COM%1").arg(port), SerialSettings{}) ? TP3XXResult::Done : TP3XXResult::PortFailed;
}

QString TDumyClass::PortErrorText() const
{
    return port_->ErrorText();
}

int TDumyClass::PortClose()
{
    port_->Close();
    // Done means the port really did close.
    return port_->IsOpen() ? TP3XXResult::PortFailed : TP3XXResult::Done;
}

bool TDumyClass::PortIsOpen() const
{
    return port_->IsOpen();
}

int TDumyClass::SetInitial(const TP3XXInitRec& init)
{
    state_.InitRec = init;
    return TP3XXResult::Done;
}

int TDumyClass::CheckTerminal()
{
    // 'O' asks the terminal for its ids.
    return send('O');
}

int TDumyClass::Eject()
{
    return send('X');
}

int TDumyClass::Buzzer(int count)
{
    state_.BuzzerCount = count;
    return send('F');
}

int TDumyClass::ShowLCD(const QByteArray& line1, const QByteArray& line2)
{
    state_.LcdText = TP3XXLcdText(line1, line2);
    return send('C');
}

int TDumyClass::IssueCard(const TP3XXIssueRec& issue)
{
    state_.IssueRec = issue;
    return send('I');
}

int TDumyClass::PrintCard(int cardType)
{
    // Only card type 1 reaches the port.
    if (cardType == 3)
        return TP3XXResult::MarkCard;
    if (cardType != 1)
        return TP3XXResult::UnknownCardType;
    return send('P');
}

QByteArray TDumyClass::GetInputValue(int count)
{
    // A negative count gives an empty value.
    return state_.KeypadValue.left(std::max(0, count));
}

void TDumyClass::ClearIssueLines()
{
    state_.IssueRec.Lines = {};
}

void TDumyClass::ClearPrintLine()
{
    state_.PrintRec.Text.clear();
}

int TDumyClass::send(char command)
{
    const TP3XXCommand built = TP3XXSendCommand(state_, command);
    if (built.Result != TP3XXResult::Done)
        return built.Result;
    // A failed write is reported as PortFailed, after the command has been built and the receive
    // buffer cleared.
    return port_->Write(built.Frame) ? TP3XXResult::Done : TP3XXResult::PortFailed;
}

void TDumyClass::TP3XXReceiveData(const QByteArray& bytes)
{
    TP3XXReceived out;
    ::TP3XXReceiveData(state_, bytes, out);
    for (const QByteArray& reply : out.Sent)
        port_->Write(reply);
    if (TraceSink)
        for (const QString& line : out.Trace)
            TraceSink(line);
    // Messages are posted rather than sent, so the window handles them after this handler returns;
    // Qt takes ownership of each posted event.
    if (eventWindow_)
        for (const TP3XXMessage& message : out.Messages)
            QCoreApplication::postEvent(eventWindow_, new TP3XXEvent(message));
}
