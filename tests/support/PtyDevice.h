#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// A pseudo-terminal pair that plays a serial device: the program opens path(), the test speaks
// for the device on the other side. Both sides are raw; the test keeps the device side open,
// so the line never hangs up while the program closes and reopens its port.
class PtyDevice : public QObject {
    Q_OBJECT
public:
    PtyDevice();
    ~PtyDevice() override;
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The terminal the program opens.
    QString path() const { return path_; }
    // Points a port name ("COM3") at this terminal in Velona.ini beside the program.
    void mapAs(const QString& portName) const;

    // Hangs the line up, as a USB adapter pulled out does: the program's side reads end-of-file from
    // then on. The device stays there, so the program can open the line again.
    void hangUp();
    // Sends bytes as the device.
    void send(const QByteArray& bytes);
    // Everything the program has sent so far; take() also forgets it.
    const QByteArray& received() const { return received_; }
    QByteArray take();
    // Runs the event loop until `done` holds or the time is up; false on time-out.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000);
    // Runs the event loop until the program has sent at least n bytes.
    bool waitForBytes(int n, int ms = 5000);

signals:
    // Bytes from the program, as they arrive.
    void bytesFromProgram(const QByteArray& bytes);

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
};
