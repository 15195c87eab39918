#pragma once
#include "common/calendar_unit.h"

#include <QObject>
#include <QString>

// Converts between solar and lunar dates ("YYYY-MM-DD" texts) with the lunar calendar of
// calendar_unit. Writing one date computes the other; every conversion also sets the leap-month
// and 30-day flags of the lunar date.
class TSolarLunar : public QObject {
public:
    // Starts at today's solar date.
    explicit TSolarLunar(QObject* parent = nullptr);

    QString SolarDate() const { return solarDate_; }
    QString LunarDate() const { return lunarDate_; }
    bool IntercalaryMoon() const { return intercalaryMoon_; }
    bool LargeMonthBool() const { return largeMonth_; }

    // A text that is not 10 characters long only empties the lunar date. A text of the
    // "YYYY-MM-DD" length whose year, month or day is no number, or whose month is not 1 to 12,
    // is kept and empties the lunar date.
    void SetSolarDate(const QString& text);
    // Converts with the current leap-month flag and writes the result to SolarDate, which
    // recomputes the lunar date and its flags. A text that is not 10 characters long only empties
    // the solar date; a text that cannot be read, or a lunar month that does not exist, is kept
    // and empties the solar date.
    void SetLunarDate(const QString& text);
    // Converts the current lunar date again with the new flag.
    void SetIntercalaryMoon(bool leap);

private:
    static std::optional<CalendarDate> take(const QString& text, QString& date, QString& other);

    QString solarDate_;
    QString lunarDate_;
    bool intercalaryMoon_ = false;
    bool largeMonth_ = false;
};
