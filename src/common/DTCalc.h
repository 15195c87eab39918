#pragma once
#include <QDateTime>
#include <QObject>

// The time from StartTime to EndTime as whole years, months, days, hours, minutes, seconds and
// milliseconds. Each result is a total of its own unit (36 hours give 1 day and 36 hours),
// truncated toward zero, so an EndTime before StartTime gives negative results. Times count as
// the clock shows them, without time-zone shifts.
class TDTCalc : public QObject {
public:
    explicit TDTCalc(QObject* parent = nullptr);

    QDateTime StartTime() const { return startTime_; }
    QDateTime EndTime() const { return endTime_; }
    void SetStartTime(const QDateTime& time);
    void SetEndTime(const QDateTime& time);

    qint64 Years() const { return years_; }
    qint64 Months() const { return months_; }
    qint64 Days() const { return days_; }
    qint64 Hours() const { return hours_; }
    qint64 Minutes() const { return minutes_; }
    qint64 Seconds() const { return seconds_; }
    // One more when the count's last digit is 9.
    qint64 Milliseconds() const { return milliseconds_; }

private:
    void recompute();

    QDateTime startTime_;
    QDateTime endTime_;
    qint64 years_ = 0;
    qint64 months_ = 0;
    qint64 days_ = 0;
    qint64 hours_ = 0;
    qint64 minutes_ = 0;
    qint64 seconds_ = 0;
    qint64 milliseconds_ = 0;
};
