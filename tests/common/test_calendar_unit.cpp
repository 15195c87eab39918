#include "common/calendar_unit.h"

#include <QDate>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

// Where gtest's messages find them: beside the types.
static std::ostream& operator<<(std::ostream& os, const CalendarDate& d)
{
    return os << d.Year << '-' << d.Month << '-' << d.Day;
}

static std::ostream& operator<<(std::ostream& os, const CalendarDateTime& t)
{
    return os << t.Date << ' ' << t.Hour << ':' << t.Minute;
}

TEST(CalendarUnit, DayOfYearFollowsTheLeapRules)
{
    struct Case {
        int year, month, day, expected;
    };
    const Case cases[] = {
        {2023, 1, 1, 1},   {2023, 3, 1, 60},    {2024, 3, 1, 61},    {2024, 12, 31, 366},
        {1900, 12, 31, 365}, {2000, 12, 31, 366}, {4000, 12, 31, 365}, {8000, 3, 1, 60},
        {-4, 12, 31, 366},  {0, 12, 31, 365},    {-100, 3, 1, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayOfYearEx(c.year, c.month, c.day), c.expected) << c.year << '-' << c.month << '-' << c.day;
}

TEST(CalendarUnit, DaysBetweenDatesIsSignedAndAgreesWithTheGregorianCalendar)
{
    EXPECT_EQ(DaysBetweenDates({1996, 1, 1}, {1995, 12, 31}), 1);
    EXPECT_EQ(DaysBetweenDates({1995, 12, 31}, {1996, 1, 1}), -1);
    EXPECT_EQ(DaysBetweenDates({2024, 5, 5}, {2024, 5, 5}), 0);
    // Years divisible by 4000 lose their leap day, so the span over 4000 is one day shorter.
    EXPECT_EQ(DaysBetweenDates({4001, 1, 1}, {4000, 1, 1}), 365);
    EXPECT_EQ(DaysBetweenDates({4401, 1, 1}, {4001, 1, 1}), 146097);
    // The years -9000 to 0, with the multiples of 4, less those of 100, plus those of 400, less
    // those of 4000 as leap years.
    EXPECT_EQ(DaysBetweenDates({1, 1, 1}, {-9000, 1, 1}), 9001 * 365 + 2251 - 91 + 23 - 3);
    for (const auto& [a, b] : {std::pair{QDate(1600, 2, 29), QDate(2100, 3, 1)}, {QDate(1995, 12, 31), QDate(1995, 12, 31)},
                               {QDate(2030, 7, 4), QDate(1901, 11, 30)}, {QDate(1, 1, 1), QDate(3999, 12, 31)}}) {
        EXPECT_EQ(DaysBetweenDates({b.year(), b.month(), b.day()}, {a.year(), a.month(), a.day()}), a.daysTo(b))
            << a.toString().toStdString() << " " << b.toString().toStdString();
    }
}

TEST(CalendarUnit, MinutesBetweenAndMinutesToDateTimeAreInverse)
{
    const CalendarDateTime t{{1999, 12, 31}, 23, 50};
    EXPECT_EQ(MinutesToDateTime(t, -10), (CalendarDateTime{{2000, 1, 1}, 0, 0}));
    EXPECT_EQ(MinutesToDateTime(t, 1440), (CalendarDateTime{{1999, 12, 30}, 23, 50}));
    EXPECT_EQ(MinutesToDateTime({{2024, 3, 1}, 0, 0}, 1), (CalendarDateTime{{2024, 2, 29}, 23, 59}));
    EXPECT_EQ(MinutesBetween({{2000, 1, 1}, 0, 0}, t), 10);
    EXPECT_EQ(MinutesBetween(t, {{2000, 1, 1}, 0, 0}), -10);
    for (const long long n : {0LL, 1LL, -1LL, 525949LL, -525949LL * 30, 1440LL * 366 * 400}) {
        EXPECT_EQ(MinutesBetween(t, MinutesToDateTime(t, n)), n) << n;
    }
}

TEST(CalendarUnit, NormalizeDegrees)
{
    const std::pair<long double, long double> cases[] = {{0, 0}, {359.5L, 359.5L}, {360, 0}, {720.25L, 0.25L}, {-30, 330}, {-720, 0}};
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR(static_cast<double>(NormalizeDegrees(x)), static_cast<double>(expected), 1e-12) << static_cast<double>(x);
}

TEST(CalendarUnit, MoonSunElongationOfTheSeries)
{
    // Reference values of the same series worked in double precision elsewhere.
    EXPECT_NEAR(static_cast<double>(MoonSunElongation(0)), 113.71266418730482, 1e-9);
    EXPECT_NEAR(static_cast<double>(MoonSunElongation(10000.25L)), 342.88089400588797, 1e-9);
    EXPECT_NEAR(static_cast<double>(MoonSunElongation(-3000.5L)), 255.27912272411777, 1e-9);
}

TEST(CalendarUnit, MonthSolarTermsFromTheBaseIpchun)
{
    const MonthTerms atBase = MonthSolarTerms(BaseIpchun);
    EXPECT_EQ(atBase.Section.Moment, BaseIpchun);
    EXPECT_EQ(atBase.Section.Index, 0);
    EXPECT_EQ(atBase.Major.Index, 1);
    EXPECT_EQ(atBase.Major.Moment, MinutesToDateTime(BaseIpchun, -21355));
    EXPECT_EQ(atBase.NextSection.Index, 2);
    EXPECT_EQ(atBase.NextSection.Moment, MinutesToDateTime(BaseIpchun, -42843));

    // A minute earlier lies in the last solar month of the year before.
    const MonthTerms before = MonthSolarTerms(MinutesToDateTime(BaseIpchun, 1));
    EXPECT_EQ(before.Section.Index, 22);
    EXPECT_EQ(before.Major.Index, 23);
    EXPECT_EQ(before.NextSection.Index, 24);
    EXPECT_EQ(before.NextSection.Moment, BaseIpchun);
    EXPECT_EQ(before.Section.Moment, MinutesToDateTime(BaseIpchun, 525949 - 483493));

    // Ipchun of a later year: a whole number of tropical years on.
    const MonthTerms y2024 = MonthSolarTerms({{2024, 2, 15}, 0, 0});
    EXPECT_EQ(y2024.Section.Index, 0);
    EXPECT_EQ(y2024.Section.Moment, MinutesToDateTime(BaseIpchun, -28 * TropicalYearMinutes));
    // The winter solstice's solar month.
    EXPECT_EQ(MonthSolarTerms({{2024, 12, 25}, 12, 0}).Major.Index, 21);
}

TEST(CalendarUnit, FindMoonPhases)
{
    // The new moon of the series falls at 22:01 on 2025-01-29: later the same day, so it starts
    // the date's lunar month rather than the next one.
    const MoonPhases sameDay = FindMoonPhases({2025, 1, 29});
    EXPECT_EQ(sameDay.NewMoon, (CalendarDateTime{{2025, 1, 29}, 22, 1}));
    EXPECT_EQ(sameDay.NextNewMoon.Date, (CalendarDate{2025, 2, 28}));
    EXPECT_EQ(sameDay.FullMoon.Date, (CalendarDate{2025, 2, 12}));
    const MoonPhases dayBefore = FindMoonPhases({2025, 1, 28});
    EXPECT_EQ(dayBefore.NextNewMoon, sameDay.NewMoon);

    // Every date of a lunar month finds the same new moons.
    const MoonPhases first = FindMoonPhases({2024, 2, 10});
    for (int day = 11; day <= 29; ++day) {
        const MoonPhases p = FindMoonPhases({2024, 2, day});
        EXPECT_EQ(p.NewMoon, first.NewMoon) << day;
        EXPECT_EQ(p.NextNewMoon, first.NextNewMoon) << day;
    }
    EXPECT_EQ(FindMoonPhases({2024, 3, 10}).NewMoon, first.NextNewMoon);
}

TEST(CalendarUnit, SolarToLunarOfKnownDays)
{
    struct Case {
        CalendarDate solar;
        int year, month, day;
        bool leap;
        int monthDays;
    };
    const Case cases[] = {
        {{2025, 1, 28}, 2024, 12, 29, false, 29},  // the day before the new moon at 22:01
        {{2025, 1, 29}, 2025, 1, 1, false, 30},
        {{2024, 9, 17}, 2024, 8, 15, false, 30},   // Chuseok
        {{2023, 3, 22}, 2023, 2, 1, true, 29},
        {{2023, 4, 19}, 2023, 2, 29, true, 29},
        {{2023, 4, 20}, 2023, 3, 1, false, 30},
        {{2012, 5, 20}, 2012, 3, 30, true, 30},    // a leap month of 30 days
        {{2000, 1, 1}, 1999, 11, 25, false, 30},
    };
    for (const auto& c : cases) {
        const LunarDay l = SolarToLunar(c.solar.Year, c.solar.Month, c.solar.Day);
        EXPECT_EQ(l.Year, c.year) << c.solar;
        EXPECT_EQ(l.Month, c.month) << c.solar;
        EXPECT_EQ(l.Day, c.day) << c.solar;
        EXPECT_EQ(l.Leap, c.leap) << c.solar;
        EXPECT_EQ(l.MonthDays, c.monthDays) << c.solar;
    }
}

TEST(CalendarUnit, LunarToSolarWithoutAMonthGivesNothing)
{
    EXPECT_FALSE(LunarToSolar(2024, 0, 1, false));
    EXPECT_FALSE(LunarToSolar(2024, 13, 1, false));
    // A day past the month's end runs on into the next month.
    EXPECT_EQ(LunarToSolar(2024, 1, 30, false), (CalendarDate{2024, 3, 10}));
    EXPECT_EQ(LunarToSolar(2024, 2, 1, false), (CalendarDate{2024, 3, 10}));
}
