#include "platform/SerialPort.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QRegularExpression>
#include <QSerialPort>

namespace {

QString reason(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return "장치가 없습니다.";
    case QSerialPort::PermissionError: return "다른 프로그램이 사용 중이거나 사용 권한이 없습니다.";
    case QSerialPort::OpenError: return "이미 열려 있습니다.";
    case QSerialPort::UnsupportedOperationError: return "장치가 이 통신 설정을 지원하지 않습니다.";
    default: return "통신 설정을 할 수 없습니다.";
    }
}

}

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    // QSerialPort signals no bytes while a receiver of its signal still runs (a dialog it opened):
    // taken from the event loop, the bytes reach the receiver under its dialog too.
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::deliver, Qt::QueuedConnection);
    // A hung-up line reads end-of-file for ever: without closing, every turn of the event loop would
    // read it again.
    // The port is closed from the event loop, not inside the port's own notification.
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (losing_ || !port_->isOpen()
            || (error != QSerialPort::ReadError && error != QSerialPort::WriteError && error != QSerialPort::ResourceError))
            return;
        losing_ = true;
        QMetaObject::invokeMethod(this, &SerialPort::lost, Qt::QueuedConnection);
    });
}

void SerialPort::deliver()
{
    while (port_->isOpen() && port_->bytesAvailable() > 0)
        emit Received(port_->readAll());
}

void SerialPort::lost()
{
    // Opened again in the meantime: the new line is not the lost one.
    if (!losing_ || !port_->isOpen())
        return;
    losing_ = false;
    port_->clearError();
    port_->close();
    error_ = QString("%1 포트(%2)의 카드 장치 연결이 끊어졌습니다.\r\r%3").arg(portName_, DeviceOf(portName_), reconnect_);
    emit Disconnected();
    Dialogs::Warning(error_);
}

SerialPort::~SerialPort() = default;

QString SerialPort::DeviceOf(const QString& portName)
{
    static const QRegularExpression com("^COM([1-9][0-9]*)$");
    const QRegularExpressionMatch m = com.match(portName);
    if (!m.hasMatch())
        return {};
    const QString mapped = IniFile(PcSettingsFile()).ReadString("SerialPorts", portName, QString()).trimmed();
    if (!mapped.isEmpty())
        return mapped;
#ifdef Q_OS_WIN
    return portName;
#else
    return QString("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
}

bool SerialPort::Open(const QString& portName, const SerialSettings& settings)
{
    Close();
    losing_ = false;
    portName_ = portName;
    settings_ = settings;
    error_.clear();
    const QString device = DeviceOf(portName);
    if (device.isEmpty()) {
        error_ = QString("포트 이름이 올바르지 않습니다: %1").arg(portName);
        return false;
    }
    port_->setPortName(device);
    port_->setBaudRate(settings.baud);
    port_->setDataBits(settings.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port_->setParity(settings.parity == SerialParity::Even ? QSerialPort::EvenParity : QSerialPort::NoParity);
    port_->setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = QString("%1 포트(%2)를 열 수 없습니다.\r\r%3").arg(portName, device, reason(port_->error()));
        port_->clearError();
        return false;
    }
    return true;
}

void SerialPort::Close()
{
    if (port_->isOpen())
        port_->close();
}

bool SerialPort::IsOpen() const { return port_->isOpen(); }

bool SerialPort::Write(const QByteArray& bytes)
{
    if (!port_->isOpen() || port_->write(bytes) != bytes.size())
        return false;
    port_->flush();
    return true;
}

bool SerialPort::Dsr() const
{
    if (!port_->isOpen())
        return false;
    const bool on = port_->pinoutSignals().testFlag(QSerialPort::DataSetReadySignal);
    // A line without modem signals reports an error; it only means "no card seen".
    port_->clearError();
    return on;
}
