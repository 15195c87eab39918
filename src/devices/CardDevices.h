#pragma once
#include "platform/SerialPort.h"

#include <QObject>

#include <functional>
#include <optional>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;
class TP3700Workflow;
class Zp2000;

// What the card devices use of the customer screen that hosts them.
struct CardScreen {
    QWidget* screen = nullptr;
    QAbstractButton* btnRead = nullptr;
    QAbstractButton* btnIssue = nullptr;
    QAbstractButton* btnInit = nullptr;
    QPlainTextEdit* Memo = nullptr;                            // the trace box
    std::function<void()> visit;                               // the visit of the current customer
    std::function<void(const QString&)> newCustomerWithNumber;  // a card number of no customer
    std::function<void()> moveUsedRegistry;
    std::function<void()> forceForeground = nullptr;  // brings the screen to the front
};

// The line settings of the plain readers; none for any other kind.
std::optional<SerialSettings> PlainReaderSettings(const QString& reader);

// The card device the settings choose, hosted by the customer screen for as long as it is open:
// prepared once when the screen is created, closed when it closes. A child of the screen.
class CardDevices : public QObject {
    Q_OBJECT
public:
    explicit CardDevices(CardScreen screen);
    ~CardDevices() override;
    // The devices of a customer screen, if any.
    static CardDevices* Of(QWidget* screen);

    void SetupReader();
    // Opens the port of the settings' `Port` ("COM1" to "COM6"); false, with the message shown, when
    // it is not one of them or the port cannot be opened.
    bool OpenReaderPort(SerialPort& port, const SerialSettings& settings);
    // After a visit, package, deposit or payment.
    void CardStep();
    // After a package edit: the terminal's card write.
    void TerminalCardUpdate();
    void CloseDevices();

    SerialPort* ApdComPort2;   // the plain readers
    Zp2000* zp2000 = nullptr;  // the reader-printer, when chosen
    TP3700Workflow* tp3700 = nullptr;  // the rewritable-card terminal, when chosen

private:
    void ApdComPort2TriggerAvail(const QByteArray& bytes);
    void trace(const QString& line) const;
    bool dialogOpen() const;
    void SetupTP3700();

    CardScreen screen_;
};
