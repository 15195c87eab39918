#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

enum class SerialParity { None, Even };

// The line settings a card device needs; the rest (no flow control) is fixed.
struct SerialSettings {
    int baud = 9600;
    int dataBits = 8;  // 7 or 8
    SerialParity parity = SerialParity::None;
    int stopBits = 1;  // 1 or 2
    bool operator==(const SerialSettings&) const = default;
};

// A serial port as the card devices use it: opened by the port name of the settings ("COM1" ...),
// written to, and delivering what arrives on the thread that owns it (the GUI thread), also while a
// receiver of an earlier delivery runs a dialog.
//
// A device that goes away (a USB adapter pulled out: the line hangs up) closes the port and says so
// once; opening it again is the user's step.
//
// Which device file a port name means is a setting of the PC: key "COMn" of section "SerialPorts"
// in Velona.ini beside the program (for example COM3=/dev/ttyUSB0); without it COMn is /dev/ttyS(n-1)
// (on Windows the name itself).
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // The device a port name stands for; empty when the name is not "COM" and a number from 1.
    static QString DeviceOf(const QString& portName);

    // Opens the port with the settings (an open port is closed first). False when it cannot be opened,
    // with ErrorText() saying why in Korean; nothing is thrown.
    bool Open(const QString& portName, const SerialSettings& settings);
    void Close();
    bool IsOpen() const;
    // Sends the bytes; false when the port is not open or refuses them.
    bool Write(const QByteArray& bytes);
    // The data-set-ready line; false on a line without one (a pseudo-terminal).
    bool Dsr() const;

    const QString& PortName() const { return portName_; }
    // The settings of the last Open, whether or not the device could show them.
    const SerialSettings& Settings() const { return settings_; }
    const QString& ErrorText() const { return error_; }
    // What the warning of a lost device tells the user to do to take it up again.
    void SetReconnectStep(const QString& step) { reconnect_ = step; }

signals:
    void Received(const QByteArray& bytes);
    // The device went away; the port is closed and ErrorText() says so.
    void Disconnected();

private:
    void deliver();
    void lost();

    QSerialPort* port_;
    QString portName_;
    SerialSettings settings_;
    QString error_;
    QString reconnect_ = QStringLiteral("장치를 다시 연결한 뒤 [초기화]를 누르거나 고객관리 화면을 다시 여세요.");
    bool losing_ = false;
};
