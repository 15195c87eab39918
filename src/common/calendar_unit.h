#pragma once
#include <array>
#include <optional>

// The astronomical lunar calendar: new moons from simplified sun and moon longitudes at minute
// resolution in Korean time, solar terms from a fixed table of minute offsets and a fixed
// tropical year, lunar months numbered by the major solar term inside them.
//
// Dates follow the Gregorian calendar extended without limit, except that a year divisible by
// 4000 is no leap year.

struct CalendarDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// A Korean-time moment to the minute.
struct CalendarDateTime {
    CalendarDate Date;
    int Hour = 0;
    int Minute = 0;
    friend bool operator==(const CalendarDateTime&, const CalendarDateTime&) = default;
};

// Ipchun, the start of spring, of 1996, and the tropical year in minutes.
inline constexpr CalendarDateTime BaseIpchun{{1996, 2, 4}, 22, 8};
inline constexpr long long TropicalYearMinutes = 525949;
// Minutes from Ipchun of the 24 solar terms (even: the section terms that start a solar month;
// odd: the major terms) and, last, of the next Ipchun.
inline constexpr std::array<long long, 25> SolarTermMinutes{
    0,      21355,  42843,  64498,  86335,  108366, 130578, 152958, 175471, 198077, 220728, 243370, 265955,
    288432, 310767, 332928, 354903, 376685, 398290, 419736, 441060, 462295, 483493, 504693, 525949};
// Day 0 of the astronomy's day count (days in Universal Time).
inline constexpr CalendarDate DayCountEpoch{1995, 12, 31};

// Day number within the year, 1 January being 1.
int DayOfYearEx(int year, int month, int day);
// Signed days from date2 to date1.
long long DaysBetweenDates(const CalendarDate& date1, const CalendarDate& date2);
// Signed minutes from dateTime2 to dateTime1.
long long MinutesBetween(const CalendarDateTime& dateTime1, const CalendarDateTime& dateTime2);
// The moment n minutes before the reference (n < 0: after it).
CalendarDateTime MinutesToDateTime(const CalendarDateTime& reference, long long n);

long double NormalizeDegrees(long double x);
// Moon longitude less sun longitude, 0 to 360 degrees, at day t of the day count.
long double MoonSunElongation(long double t);

struct MoonPhases {
    CalendarDateTime NewMoon;      // starts the lunar month holding the date
    CalendarDateTime FullMoon;
    CalendarDateTime NextNewMoon;
};
MoonPhases FindMoonPhases(const CalendarDate& date);

struct SolarTerm {
    CalendarDateTime Moment;
    int Index = 0;  // into SolarTermMinutes
};
struct MonthTerms {
    SolarTerm Section;      // starts the solar month holding the moment
    SolarTerm Major;        // of that month
    SolarTerm NextSection;
};
MonthTerms MonthSolarTerms(const CalendarDateTime& dateTime);

struct LunarDay {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool Leap = false;
    int MonthDays = 0;  // days from this month's new moon to the next: 29 or 30
};
LunarDay SolarToLunar(int year, int month, int day);
// leap asks for the leap month that follows the month of that number; where there is none, the
// regular month is given. Empty when no lunar month of that year and number is found, or the
// month is not 1 to 12. A day past the month's end runs on into the next month.
std::optional<CalendarDate> LunarToSolar(int year, int month, int day, bool leap);
