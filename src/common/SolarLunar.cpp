/*
 * Keeps a solar and a lunar date text in step. Each setter stores its own text, empties the other
 * and, when the text reads as a date, fills the other through SolarToLunar or LunarToSolar. The
 * lunar setter goes round through SetSolarDate, so the lunar text and its flags are always
 * rewritten from the solar side.
 */
#include "common/SolarLunar.h"

#include "platform/SystemClock.h"

#include <QDate>

#include <optional>

namespace {

// Accepts only ASCII digits, so a sign, blank or separator within the slice makes the whole date
// unreadable.
std::optional<int> number(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

// Year, month and day of a ten-character "YYYY-MM-DD" text, whatever its separators.
std::optional<CalendarDate> readDate(const QString& text)
{
    const auto year = number(text.mid(0, 4));
    const auto month = number(text.mid(5, 2));
    const auto day = number(text.mid(8, 2));
    // Only the month is range-checked here; a day such as 31 in February goes to the conversion as
    // written.
    if (!year || !month || !day || *month < 1 || *month > 12)
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

QString dateText(int year, int month, int day)
{
    // Zero-pads to the field widths, e.g. year 987, month 3, day 5 gives "0987-03-05".
    return QString::asprintf("%.4d-%.2d-%.2d", year, month, day);
}

}

TSolarLunar::TSolarLunar(QObject* parent) : QObject(parent)
{
    SetSolarDate(Clock().Now().date().toString("yyyy-MM-dd"));
}

// Empties the other date, keeps a text of the date's length and reads it.
std::optional<CalendarDate> TSolarLunar::take(const QString& text, QString& date, QString& other)
{
    other.clear();
    if (text.size() != 10)
        return std::nullopt;
    date = text;
    return readDate(text);
}

void TSolarLunar::SetSolarDate(const QString& text)
{
    const auto date = take(text, solarDate_, lunarDate_);
    if (!date)
        return;
    const LunarDay lunar = SolarToLunar(date->Year, date->Month, date->Day);
    lunarDate_ = dateText(lunar.Year, lunar.Month, lunar.Day);
    intercalaryMoon_ = lunar.Leap;
    // The 30-day flag keeps its previous value when the conversion gives a month length other than
    // 29 or 30.
    if (lunar.MonthDays == 29 || lunar.MonthDays == 30)
        largeMonth_ = lunar.MonthDays == 30;
}

void TSolarLunar::SetLunarDate(const QString& text)
{
    const auto date = take(text, lunarDate_, solarDate_);
    if (!date)
        return;
    if (const auto solar = LunarToSolar(date->Year, date->Month, date->Day, intercalaryMoon_))
        SetSolarDate(dateText(solar->Year, solar->Month, solar->Day));
}

void TSolarLunar::SetIntercalaryMoon(bool leap)
{
    intercalaryMoon_ = leap;
    SetLunarDate(lunarDate_);
}
