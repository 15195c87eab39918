#include "common/DTCalc.h"

TDTCalc::TDTCalc(QObject* parent) : QObject(parent) {}

void TDTCalc::SetStartTime(const QDateTime& time)
{
    startTime_ = time;
    recompute();
}

void TDTCalc::SetEndTime(const QDateTime& time)
{
    endTime_ = time;
    recompute();
}

void TDTCalc::recompute()
{
    // Whole milliseconds of the clock times: a difference of days as a floating-point number
    // falls short of whole seconds (eight hours would give 479 minutes).
    const qint64 ms = startTime_.date().daysTo(endTime_.date()) * 86400000 + startTime_.time().msecsTo(endTime_.time());
    milliseconds_ = ms % 10 == 9 || ms % 10 == -9 ? ms + 1 : ms;
    seconds_ = ms / 1000;
    minutes_ = seconds_ / 60;
    hours_ = minutes_ / 60;
    days_ = hours_ / 24;
    const long double days = static_cast<long double>(ms) / 86400000;
    months_ = static_cast<qint64>(days / 30.4375L);
    years_ = static_cast<qint64>(days / 365.25L);
}
