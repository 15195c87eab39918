/*
 * Opens a raw pseudo-terminal pair, gives its slave path to the program and drives the master side
 * as the device. A socket notifier on the non-blocking master appends whatever the program writes
 * to received_ and emits it. send writes device bytes to the master. waitUntil and waitForBytes
 * run the event loop so that those reads happen while a test waits.
 */
#include "support/PtyDevice.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

PtyDevice::PtyDevice()
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    path_ = QString::fromLocal8Bit(name);
    // With the master non-blocking, the notifier's read returns when nothing is left instead of
    // stalling; a result of 0 or less is ignored.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            return;
        const QByteArray bytes(buf, int(n));
        received_ += bytes;
        emit bytesFromProgram(bytes);
    });
}

PtyDevice::~PtyDevice()
{
    // The notifier goes before the descriptor it watches is closed.
    delete notifier_;
    ::close(master_);
    ::close(slave_);
}

void PtyDevice::mapAs(const QString& portName) const
{
    IniFile(ProgramFile("Velona.ini")).WriteString("SerialPorts", portName, path_);
}

void PtyDevice::hangUp()
{
    if (::ioctl(slave_, TIOCVHANGUP) != 0)
        throw std::runtime_error("TIOCVHANGUP failed");
    // The hang-up took this side's own descriptor too.
    ::close(slave_);
    // O_NOCTTY keeps the reopened terminal from becoming the test process's controlling terminal.
    slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        throw std::runtime_error("reopening the pseudo-terminal failed");
}

void PtyDevice::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0)
            throw std::runtime_error("write to the pseudo-terminal failed");
        done += n;
    }
}

QByteArray PtyDevice::take()
{
    QByteArray all;
    all.swap(received_);
    return all;
}

bool PtyDevice::waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    // done is checked first, so the call returns true at once when it already holds. Each round
    // runs events for up to 20 ms, then sleeps 2 ms.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool PtyDevice::waitForBytes(int n, int ms)
{
    return waitUntil([&] { return received_.size() >= n; }, ms);
}
