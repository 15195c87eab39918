#pragma once
#include "platform/SystemClock.h"

#include <QList>

// Stands in for the PC clock while it lives: Now() answers a fixed moment, and every moment set
// is kept (and refused when the test says so); the real clock is never touched.
class RecordingClock : public SystemClock {
public:
    explicit RecordingClock(const QDateTime& fixed = QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
        : fixed_(fixed)
    {
        SetClock(this);
    }
    ~RecordingClock() override { SetClock(nullptr); }
    RecordingClock(const RecordingClock&) = delete;
    RecordingClock& operator=(const RecordingClock&) = delete;

    QDateTime Now() const override { return fixed_; }
    // Time passes to the given moment.
    void moveTo(const QDateTime& moment) { fixed_ = moment; }
    bool Set(const QDateTime& moment) override
    {
        setTo << moment;
        return !refuse;
    }

    bool refuse = false;
    QList<QDateTime> setTo;

private:
    QDateTime fixed_;
};
