#pragma once
#include <QDateTime>

// The PC's clock, as the program reads and sets it.
class SystemClock {
public:
    virtual ~SystemClock() = default;
    // The current local date and time.
    virtual QDateTime Now() const = 0;
    // Sets the clock to the moment given; false when the system refused (no right to set it).
    virtual bool Set(const QDateTime& moment) = 0;
};

// The clock in use: the real one, or the one a test installed.
SystemClock& Clock();
// Installs a clock (not owned); nullptr restores the real one.
void SetClock(SystemClock* clock);
