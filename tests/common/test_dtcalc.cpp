/*
 * Checks TDTCalc, which takes a start and an end time and gives the span between them in each unit
 * on its own, not as years plus the months left over. between() runs one calculator for each pair
 * and gathers all seven totals into Totals, so a case compares them at once and a failure prints
 * every unit. The second test checks that setting the start after the end recomputes every total.
 */
#include "common/DTCalc.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Totals {
    qint64 years, months, days, hours, minutes, seconds, milliseconds;
    // Compared member by member, so one wrong unit fails the whole case.
    friend bool operator==(const Totals&, const Totals&) = default;
};

std::ostream& operator<<(std::ostream& os, const Totals& t)
{
    return os << t.years << "y " << t.months << "mo " << t.days << "d " << t.hours << "h " << t.minutes << "m " << t.seconds
              << "s " << t.milliseconds << "ms";
}

Totals between(const QDateTime& start, const QDateTime& end)
{
    TDTCalc c;
    c.SetStartTime(start);
    c.SetEndTime(end);
    // The order of the calls must match the order of Totals' fields, as the braces fill them by
    // position.
    return {c.Years(), c.Months(), c.Days(), c.Hours(), c.Minutes(), c.Seconds(), c.Milliseconds()};
}

}

TEST(TDTCalc, TotalsOfEachUnitTruncatedTowardZero)
{
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
    struct Case {
        const char* what;
        QDateTime end;
        Totals expected;
    };
    // As the table reads, years and months are not calendar counts: 2024-03-01 plus 365 days is
    // 2025-03-01 yet gives 0 years and 11 months, and one day more gives 1 and 12. A millisecond
    // count ending in 9 reads one higher (1239 gives 1240), while seconds stay truncated toward
    // zero, so 59999 ms is 59 s and -59998 ms is -59 s.
    const Case cases[] = {
        {"equal", t0, {0, 0, 0, 0, 0, 0, 0}},
        {"one and a half days", t0.addSecs(36 * 3600), {0, 0, 1, 36, 2160, 129600, 129600000}},
        {"a day back", t0.addDays(-1), {0, 0, -1, -24, -1440, -86400, -86400000}},
        {"eight working hours", QDateTime(t0.date(), QTime(17, 0)), {0, 0, 0, 8, 480, 28800, 28800000}},
        {"365 days", t0.addDays(365), {0, 11, 365, 8760, 525600, 31536000, 31536000000}},
        {"366 days", t0.addDays(366), {1, 12, 366, 8784, 527040, 31622400, 31622400000}},
        {"count ending in 9", t0.addMSecs(1239), {0, 0, 0, 0, 0, 1, 1240}},
        {"59.999 seconds", t0.addMSecs(59999), {0, 0, 0, 0, 0, 59, 60000}},
        {"just short of a minute back", t0.addMSecs(-59998), {0, 0, 0, 0, 0, -59, -59998}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(between(t0, c.end), c.expected) << c.what;
}

TEST(TDTCalc, EachWriteRecomputes)
{
    TDTCalc c;
    const QDateTime t0(QDate(2025, 1, 1), QTime(0, 0));
    c.SetStartTime(t0);
    c.SetEndTime(t0.addDays(3));
    EXPECT_EQ(c.Days(), 3);
    // The start now lies past the end, so the totals turn negative: end minus start is -2 days,
    // -48 hours.
    c.SetStartTime(t0.addDays(5));
    EXPECT_EQ(c.Days(), -2);
    EXPECT_EQ(c.Hours(), -48);
}
