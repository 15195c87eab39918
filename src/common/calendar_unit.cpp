/*
 * Does calendar arithmetic by numbering days and minutes from a fixed origin, on a leap rule that
 * also drops multiples of 4000. It finds new and full moons by stepping a moon–sun elongation
 * formula by days, hours and then minutes, and places solar terms as minute offsets from a yearly
 * base. Solar-to-lunar conversion numbers a lunation by the major term inside it and checks the
 * month before; lunar-to-solar conversion locates the month's new moon and confirms it through the
 * solar-to-lunar side. Both searches are memoized per date.
 */
#include "common/calendar_unit.h"

#include <cmath>
#include <unordered_map>

namespace {

constexpr long double OneHour = 0.04166666666L;
constexpr long double OneMinute = 0.000694444L;
constexpr long double KoreanTimeOffset = 0.375L;
constexpr long double Radians = 3.14159265358979323846264338327950288L / 180;

// Rounds toward minus infinity for positive b: floorDiv(-1, 4) first gives q 0, and 0 > -1 turns
// it into -1.
long long floorDiv(long long a, long long b)
{
    const long long q = a / b;
    return q * b > a ? q - 1 : q;
}

bool isLeapYear(long long y)
{
    // Example: 2000 is a leap year, 1900 is not, and 4000 is not either.
    return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) && y % 4000 != 0;
}

// Leap years from year 1 to year y, or less the leap years from y + 1 to 0 when y < 0.
long long leapYearsTo(long long y)
{
    // Example: leapYearsTo(2023) = 505 - 20 + 5 - 0 = 490.
    return floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - floorDiv(y, 4000);
}

int monthDays(long long year, int month)
{
    constexpr int days[12]{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

long long dayNumber(const CalendarDate& d)
{
    const long long y = d.Year;
    // The origin is arbitrary, and callers only use differences; 1 January of year 1 is day 366.
    return 365 * y + leapYearsTo(y - 1) + DayOfYearEx(d.Year, d.Month, d.Day);
}

CalendarDate dateOfDayNumber(long long n)
{
    // The division only estimates the year, and the two loops correct it by whole years in either
    // direction.
    long long y = static_cast<long long>(std::floor(static_cast<long double>(n) / 365.2425L));
    while (dayNumber({static_cast<int>(y), 1, 1}) > n)
        --y;
    while (dayNumber({static_cast<int>(y + 1), 1, 1}) <= n)
        ++y;
    int day = static_cast<int>(n - dayNumber({static_cast<int>(y), 1, 1})) + 1;
    int month = 1;
    while (day > monthDays(y, month))
        day -= monthDays(y, month++);
    return {static_cast<int>(y), month, day};
}

long long minuteNumber(const CalendarDateTime& t)
{
    return dayNumber(t.Date) * 1440 + t.Hour * 60 + t.Minute;
}

CalendarDateTime dateTimeOfMinuteNumber(long long n)
{
    const long long day = floorDiv(n, 1440);
    // floorDiv keeps the minute of the day in 0 to 1439 even for negative counts.
    const int minute = static_cast<int>(n - day * 1440);
    return {dateOfDayNumber(day), minute / 60, minute % 60};
}

CalendarDateTime after(const CalendarDateTime& t, long long minutes)
{
    // MinutesToDateTime subtracts its count, so the sign is flipped: after(t, 60) is one hour
    // later.
    return MinutesToDateTime(t, -minutes);
}

// The Korean-time moment of day d of the day count.
CalendarDateTime dateTimeOfDay(long double d)
{
    // The fraction is truncated toward zero to whole minutes and counted from midnight of the
    // epoch.
    return after({DayCountEpoch, 0, 0}, static_cast<long long>(std::trunc((d + KoreanTimeOffset) * 1440)));
}

long double dayOf(const CalendarDate& date)
{
    return static_cast<long double>(DaysBetweenDates(date, DayCountEpoch));
}

bool sameDay(const CalendarDate& a, const CalendarDate& b)
{
    // Compares month and day only, ignoring the year.
    return a.Month == b.Month && a.Day == b.Day;
}

// The month-and-day comparisons by which a solar term is placed in the lunar month from the new
// moon `start` up to the new moon `end`.
bool onOrAfterInMonth(const CalendarDate& d, const CalendarDate& start)
{
    return d.Month == start.Month && d.Day >= start.Day;
}
bool beforeInMonth(const CalendarDate& d, const CalendarDate& end)
{
    return d.Month == end.Month && d.Day < end.Day;
}

// Steps from a day of the count toward the next new moon, from `nearElongation` on by hours and
// then by minutes until the elongation wraps past 0.
long double nextNewMoonFrom(long double m, long double nearElongation)
{
    // Each stage stops at the first step past its threshold, so the result lies within a minute
    // after the elongation wraps to near 0.
    while (MoonSunElongation(m) < nearElongation)
        m += 1;
    while (MoonSunElongation(m) < 359)
        m += OneHour;
    while (MoonSunElongation(m) > 0.01L)
        m += OneMinute;
    return m;
}

// The minute-stepping search is slow and a shop's lunar dates fall on a few hundred days of a
// year, so the results are kept per day.
template <class Value, class Compute>
Value rememberedFor(const CalendarDate& date, Compute compute)
{
    // thread_local gives each thread its own map, so no locking is needed. Every lambda type makes
    // a separate instantiation, so new moons and lunar days keep separate caches.
    thread_local std::unordered_map<long long, Value> cache;
    // By the date as written: a day past the month's end compares unlike its normal form.
    const long long key = (static_cast<long long>(date.Year) * 100 + date.Month) * 100 + date.Day;
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    const Value value = compute();
    // The whole cache is dropped at 100000 entries to bound its memory.
    if (cache.size() >= 100000)
        cache.clear();
    cache.emplace(key, value);
    return value;
}

MoonPhases searchNewMoons(const CalendarDate& date)
{
    const long double d0 = dayOf(date);
    long double u = d0;
    // Steps back by days, then hours, then minutes until the elongation is just below the wrap,
    // i.e. at the last new moon before the date's day count.
    while (MoonSunElongation(u) > 13.5L)
        u -= 1;
    while (MoonSunElongation(u) > 1)
        u -= OneHour;
    while (MoonSunElongation(u) < 359.99L)
        u -= OneMinute;
    MoonPhases phases;
    phases.NewMoon = dateTimeOfDay(u);

    // The forward search starts at the date's day count with a day-step threshold of 346.5.
    long double m = nextNewMoonFrom(d0, 346.5L);
    phases.NextNewMoon = dateTimeOfDay(m);
    // A new moon later on the date itself starts the date's lunar month.
    if (sameDay(phases.NextNewMoon.Date, date)) {
        phases.NewMoon = phases.NextNewMoon;
        m = nextNewMoonFrom(m, 347);
        phases.NextNewMoon = dateTimeOfDay(m);
    }
    return phases;
}

// The new moons of FindMoonPhases, without the full moon that the month's numbering never needs.
MoonPhases newMoonsAround(const CalendarDate& date)
{
    // Memoized by the date as written, like SolarToLunar.
    return rememberedFor<MoonPhases>(date, [&] { return searchNewMoons(date); });
}

int previousMonth(int month)
{
    return month == 1 ? 12 : month - 1;
}

}

int DayOfYearEx(int year, int month, int day)
{
    // Adds the lengths of the full months before `month`, counting no further than December. The
    // day is added as given, even past its month's end: (2024, 3, 1) gives 31 + 29 + 1 = 61.
    for (int m = 1; m < month && m <= 12; ++m)
        day += monthDays(year, m);
    return day;
}

long long DaysBetweenDates(const CalendarDate& date1, const CalendarDate& date2)
{
    // Positive when date1 is the later date.
    return dayNumber(date1) - dayNumber(date2);
}

long long MinutesBetween(const CalendarDateTime& dateTime1, const CalendarDateTime& dateTime2)
{
    return minuteNumber(dateTime1) - minuteNumber(dateTime2);
}

CalendarDateTime MinutesToDateTime(const CalendarDateTime& reference, long long n)
{
    // A positive n moves earlier in time.
    return dateTimeOfMinuteNumber(minuteNumber(reference) - n);
}

long double NormalizeDegrees(long double x)
{
    // fmod keeps the sign of x, so -30 becomes 330 here.
    x = std::fmod(x, 360.0L);
    return x < 0 ? x + 360 : x;
}

// t is a day count from DayCountEpoch, as given by dayOf. The result is the moon's longitude less
// the sun's, normalized to [0, 360): near 0 at a new moon and near 180 at a full moon.
long double MoonSunElongation(long double t)
{
    const long double l = 278.956807L + 0.98564736L * t;
    const long double p = 282.869498L + 0.00004708L * t;
    const long double ms = (l - p) * Radians;
    const long double sun = NormalizeDegrees(l + 1.919L * std::sin(ms) + 0.02L * std::sin(2 * ms));

    const long double lm = 27.836584L + 13.17639648L * t;
    const long double pm = 280.425774L + 0.11140356L * t;
    const long double mm = (lm - pm) * Radians;
    const long double n = 202.489407L - 0.05295377L * t;
    const long double f2 = 2 * (lm - n) * Radians;
    const long double moon = lm + 5.068889L * std::sin(mm) + 0.146111L * std::sin(2 * mm) + 0.01L * std::sin(3 * mm) -
                             0.238056L * std::sin(ms) - 0.087778L * std::sin(mm + ms) + 0.048889L * std::sin(mm - ms) -
                             0.129722L * std::sin(f2) - 0.011111L * std::sin(f2 - mm) - 0.012778L * std::sin(f2 + mm);
    return NormalizeDegrees(NormalizeDegrees(moon) - sun);
}

MoonPhases FindMoonPhases(const CalendarDate& date)
{
    MoonPhases phases = newMoonsAround(date);
    // The full-moon search starts 12 days after the new moon's date and closes in on an elongation
    // of 179.99.
    long double f = dayOf(phases.NewMoon.Date) + 12;
    while (MoonSunElongation(f) < 166.5L)
        f += 1;
    while (MoonSunElongation(f) < 179)
        f += OneHour;
    while (MoonSunElongation(f) < 179.99L)
        f += OneMinute;
    phases.FullMoon = dateTimeOfDay(f);
    return phases;
}

MonthTerms MonthSolarTerms(const CalendarDateTime& dateTime)
{
    const long long sinceBase = MinutesBetween(dateTime, BaseIpchun);
    // floorDiv makes moments before BaseIpchun fall into negative years, so k always lies in [0,
    // TropicalYearMinutes).
    const long long years = floorDiv(sinceBase, TropicalYearMinutes);
    const long long k = sinceBase - years * TropicalYearMinutes;
    const CalendarDateTime ipchun = after(BaseIpchun, years * TropicalYearMinutes);
    int i = 0;
    // Advances i while k has reached term 2i + 2, then returns terms 2i, 2i + 1 and 2i + 2 of that
    // year in the struct's field order.
    while (k >= SolarTermMinutes[2 * i + 2])
        ++i;
    const auto term = [&](int index) { return SolarTerm{after(ipchun, SolarTermMinutes[index]), index}; };
    return {term(2 * i), term(2 * i + 1), term(2 * i + 2)};
}

namespace {

LunarDay solarToLunar(const CalendarDate& date)
{
    const MoonPhases phases = newMoonsAround(date);
    const CalendarDate p = phases.NewMoon.Date;
    const CalendarDate q = phases.NextNewMoon.Date;
    LunarDay lunar;
    // The new moon's date is day 1 of the lunar month.
    lunar.Day = static_cast<int>(DaysBetweenDates(date, p)) + 1;
    lunar.MonthDays = static_cast<int>(DaysBetweenDates(q, p));

    const SolarTerm major = MonthSolarTerms(phases.NewMoon).Major;
    const int j = major.Index;
    // j2 is the next major term, wrapping past index 24 to 1; a negative gap is moved forward by
    // one tropical year.
    const int j2 = j + 2 > 24 ? 1 : j + 2;
    long long gap = SolarTermMinutes[j2] - SolarTermMinutes[j];
    if (gap < 0)
        gap += TropicalYearMinutes;
    const CalendarDate termDate = major.Moment.Date;
    const CalendarDate nextTermDate = after(major.Moment, gap).Date;

    // When the major term falls within the month from p to q by month and day, the month takes
    // that term's number, e.g. j 5 gives month 3.
    if (onOrAfterInMonth(termDate, p) || beforeInMonth(termDate, q)) {
        lunar.Month = (j + 1) / 2;
    } else if (beforeInMonth(nextTermDate, q) || onOrAfterInMonth(nextTermDate, p) ||
               (p.Month < nextTermDate.Month && nextTermDate.Month < q.Month)) {
        lunar.Month = (j2 + 1) / 2;
    } else {
        // Without its own major term and without the next one, the lunation becomes a leap month
        // numbered after j.
        lunar.Month = (j + 1) / 2;
        lunar.Leap = true;
    }
    // A twelfth month that begins in January belongs to the previous lunar year.
    lunar.Year = lunar.Month == 12 && p.Month == 1 ? p.Year - 1 : p.Year;

    // A month without a major term may still be a regular month, and the one after a leap month
    // may take its number; the month before decides.
    if (lunar.Month == 12 || lunar.Month < 6 || (lunar.Month == 11 && lunar.Leap)) {
        // 2880 minutes before the new moon gives a date inside the previous lunation, whose number
        // is found through the cached conversion.
        const CalendarDate before = after(phases.NewMoon, -2880).Date;
        const int previous = SolarToLunar(before.Year, before.Month, before.Day).Month;
        const auto stepBack = [&] {
            if (lunar.Month == 1) {
                lunar.Month = 12;
                --lunar.Year;
            } else {
                --lunar.Month;
            }
        };
        // Keeps the numbering continuous. A month whose predecessor has the expected number loses
        // any leap flag. A leap month after a different month is stepped back and made regular. A
        // regular month that repeats its predecessor's number becomes a leap month. Any other
        // month is stepped back.
        if (previous != previousMonth(lunar.Month)) {
            if (lunar.Leap) {
                if (previous != lunar.Month) {
                    stepBack();
                    lunar.Leap = false;
                }
            } else if (previous == lunar.Month) {
                lunar.Leap = true;
            } else {
                stepBack();
            }
        } else if (lunar.Leap) {
            lunar.Leap = false;
        }
    }
    return lunar;
}

}

LunarDay SolarToLunar(int year, int month, int day)
{
    const CalendarDate date{year, month, day};
    return rememberedFor<LunarDay>(date, [&] { return solarToLunar(date); });
}

std::optional<CalendarDate> LunarToSolar(int year, int month, int day, bool leap)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    // The yearly base is the section term of the terms around 15 February of `year`; the month's
    // major term lies SolarTermMinutes[2 * month - 1] after it.
    const CalendarDateTime ipchun = MonthSolarTerms({{year, 2, 15}, 0, 0}).Section.Moment;
    const CalendarDateTime namingTerm = after(ipchun, SolarTermMinutes[2 * month - 1]);
    const MoonPhases phases = newMoonsAround(namingTerm.Date);
    const auto dayOfMonth = [&](const CalendarDateTime& newMoon) -> std::optional<CalendarDate> {
        const CalendarDate start = newMoon.Date;
        const LunarDay lunar = SolarToLunar(start.Year, start.Month, start.Day);
        if (lunar.Year != year || lunar.Month != month)
            return std::nullopt;
        // Adding day * 1440 - 10 minutes to the start's midnight lands at 23:50 on day - 1 days
        // later, so day 1 gives the start itself.
        return after({start, 0, 0}, static_cast<long long>(day) * 1440 - 10).Date;
    };
    std::optional<CalendarDate> solar = dayOfMonth(phases.NewMoon);
    // A regular month returns its first candidate. A leap request, or a first candidate that
    // fails, tries the following lunation and keeps it when it carries the same year and month;
    // otherwise the first candidate, or nothing, is returned.
    if (solar && !leap)
        return solar;
    if (const auto following = dayOfMonth(phases.NextNewMoon))
        return following;
    return solar;
}
