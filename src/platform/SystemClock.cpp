/*
 * Reads and sets the machine's clock through one process-wide object: Clock returns the clock a
 * test installed with SetClock, or else a real one that reads Qt's current time and sets the
 * system time.
 */
#include "platform/SystemClock.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#endif

namespace {

class RealClock : public SystemClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }

    bool Set(const QDateTime& moment) override
    {
        if (!moment.isValid())
            return false;
#ifdef Q_OS_WIN
        // Windows sets its clock from UTC fields.
        const QDateTime utc = moment.toUTC();
        SYSTEMTIME st{};
        st.wYear = WORD(utc.date().year());
        st.wMonth = WORD(utc.date().month());
        st.wDay = WORD(utc.date().day());
        st.wHour = WORD(utc.time().hour());
        st.wMinute = WORD(utc.time().minute());
        st.wSecond = WORD(utc.time().second());
        st.wMilliseconds = WORD(utc.time().msec());
        return SetSystemTime(&st) != 0;
#else
        const qint64 ms = moment.toMSecsSinceEpoch();
        timespec ts{};
        // Milliseconds since the epoch split into seconds and nanoseconds: 1500 ms gives 1 s and
        // 500000000 ns.
        ts.tv_sec = time_t(ms / 1000);
        ts.tv_nsec = long(ms % 1000) * 1000000;
        return clock_settime(CLOCK_REALTIME, &ts) == 0;
#endif
    }
};

RealClock realClock;
SystemClock* installed = nullptr;

}

SystemClock& Clock()
{
    return installed ? *installed : realClock;
}

void SetClock(SystemClock* clock)
{
    installed = clock;
}
