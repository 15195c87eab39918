/*
 * Tests the attendance rules on their own, with no data module: check-in status, check-out
 * judgement of work minutes, out status and overtime, choosing a day's shift from the working
 * hours, the time-of-day format, report month bounds and the greeting countdown text. Most tests
 * are tables of cases run under SCOPED_TRACE, with moments built by At from "yyyy-MM-dd hh:mm:ss"
 * text.
 */
#include "staff/Attendance.h"
#include "staff/InoutChkReport.h"
#include "staff/uInoutChkMessage.h"

#include "StaffFixture.h"

#include <gtest/gtest.h>

namespace {

using attendance::Entry;
using attendance::Shift;

const Shift Weekday{"09:00", "18:00", false};
const Shift Saturday{"09:00", "13:00", true};

std::string Str(const QString& s) { return s.toStdString(); }

TEST(AttendanceRules, CheckInIsLateFromTheStartMinuteLiveAndAfterItWhenTyped)
{
    struct Case {
        const char* in;
        Entry entry;
        const char* status;
    };
    // Live check-ins are late from 09:00:00 on, while 08:59:59 is on time. Typed check-ins are
    // only late from the next minute: 09:00:00 is on time and 09:01:00 is late.
    for (const Case& c : {Case{"2024-03-06 08:59:59", Entry::Live, "정상"}, {"2024-03-06 09:00:00", Entry::Live, "지각"},
                          {"2024-03-06 09:00:30", Entry::Live, "지각"}, {"2024-03-06 09:00:00", Entry::Typed, "정상"},
                          {"2024-03-06 09:01:00", Entry::Typed, "지각"}, {"2024-03-06 08:30:00", Entry::Typed, "정상"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Str(attendance::InStatus(At(c.in), Weekday, c.entry)), c.status);
    }
}

TEST(AttendanceRules, CheckOutByTheDaysRule)
{
    struct Case {
        const char* name;
        const char* in;
        const char* out;
        std::optional<Shift> shift;
        Entry entry;
        qint64 workTime;
        const char* outStatus;
        std::optional<qint64> overTime;
    };
    // Work counts whole elapsed minutes with leftover seconds dropped: 09:10:00 to 18:40:59 is
    // 34259 s, giving 570, with 40 minutes past 18:00 as overtime, and 59 seconds across 10:00
    // gives 0. Without a shift, as on Sunday, the out status is empty and there is no overtime.
    const Case cases[] = {
        {"early leave on a weekday", "2024-03-06 09:00:00", "2024-03-06 17:30:00", Weekday, Entry::Live, 510, "조퇴", 0},
        {"one second before the end", "2024-03-06 09:00:00", "2024-03-06 17:59:59", Weekday, Entry::Live, 539, "조퇴", 0},
        {"at the end", "2024-03-06 09:00:00", "2024-03-06 18:00:00", Weekday, Entry::Live, 540, "정상", 0},
        {"overtime", "2024-03-06 09:00:00", "2024-03-06 19:45:30", Weekday, Entry::Live, 645, "정상", 105},
        {"work across the hour", "2024-03-06 09:10:00", "2024-03-06 18:40:59", Weekday, Entry::Live, 570, "정상", 40},
        {"less than a minute", "2024-03-06 09:59:30", "2024-03-06 10:00:29", Weekday, Entry::Live, 0, "조퇴", 0},
        {"early leave on Saturday keeps the overtime", "2024-03-09 09:00:00", "2024-03-09 12:00:00", Saturday,
         Entry::Live, 180, "조퇴", std::nullopt},
        {"Saturday overtime", "2024-03-09 09:00:00", "2024-03-09 14:15:00", Saturday, Entry::Live, 315, "정상", 75},
        {"Sunday", "2024-03-10 10:00:00", "2024-03-10 20:00:00", std::nullopt, Entry::Live, 600, "", std::nullopt},
        {"typed, overtime from the check-in's day", "2024-03-04 09:05:12", "2024-03-04 19:30:00", Weekday,
         Entry::Typed, 624, "정상", 90},
        {"typed at the end", "2024-03-04 09:00:00", "2024-03-04 18:00:00", Weekday, Entry::Typed, 540, "정상", 0},
        {"typed the next morning", "2024-03-04 09:00:00", "2024-03-05 01:00:00", Weekday, Entry::Typed, 960, "조퇴", 0},
        {"typed on Sunday", "2024-03-10 10:00:00", "2024-03-10 20:00:00", std::nullopt, Entry::Typed, 600, "",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const attendance::CheckOutValues v = attendance::JudgeCheckOut(At(c.in), At(c.out), c.shift, c.entry);
        EXPECT_EQ(v.workTime, c.workTime);
        EXPECT_EQ(Str(v.outStatus), c.outStatus);
        EXPECT_EQ(v.overTime, c.overTime);
    }
}

TEST(AttendanceRules, EachDayUsesItsHoursAndRefusesWhileTheyAreNotSet)
{
    const attendance::WorkingHours hours{"09:00", "18:00", "10:00", "14:00"};
    struct Case {
        const char* weekday;
        const char* start;
    };
    // Weekdays take the full-day start and Saturday the half-day start, 10:00.
    for (const Case& c : {Case{"월", "09:00"}, {"금", "09:00"}, {"토", "10:00"}}) {
        SCOPED_TRACE(c.weekday);
        EXPECT_EQ(Str(attendance::ShiftOf(hours, c.weekday)->start), c.start);
    }
    // Sunday has no shift, even when no hours are set at all.
    EXPECT_FALSE(attendance::ShiftOf(hours, "일"));
    EXPECT_FALSE(attendance::ShiftOf({}, "일"));
    // A weekday refuses when its hours are missing or blank, and Saturday refuses when the
    // half-day hours are empty.
    EXPECT_THROW(attendance::ShiftOf({}, "수"), attendance::Refused);
    EXPECT_THROW(attendance::ShiftOf({"  :  ", "18:00", "", ""}, "수"), attendance::Refused);
    EXPECT_THROW(attendance::ShiftOf({"09:00", "18:00", "", ""}, "토"), attendance::Refused);
}

TEST(AttendanceRules, TimesOfDay)
{
    // Only two-digit hours 00–23 and two-digit minutes 00–59 joined by one colon are accepted;
    // "24:00", "09:60", seconds and single digits are all rejected.
    for (const char* good : {"00:00", "09:00", "12:30", "23:59"})
        EXPECT_TRUE(attendance::IsTimeOfDay(good)) << good;
    for (const char* bad : {"", "  :  ", "9:00", " 9:00", "09:0", "24:00", "09:60", "09-00", "09:00:00", "ab:cd"})
        EXPECT_FALSE(attendance::IsTimeOfDay(bad)) << bad;
}

TEST(AttendanceRules, ReportMonths)
{
    struct Case {
        QDate reference;
        const char* first;
        const char* last;
    };
    // Each month runs from its first day to its last: 29 in a leap February, 28 otherwise, 31 in
    // December and 30 in April.
    for (const Case& c : {Case{{2024, 2, 10}, "2024-02-01", "2024-02-29"}, {{2023, 2, 28}, "2023-02-01", "2023-02-28"},
                          {{2024, 12, 31}, "2024-12-01", "2024-12-31"}, {{2024, 4, 1}, "2024-04-01", "2024-04-30"}}) {
        const ReportPeriod period = MonthOf(c.reference);
        EXPECT_EQ(Str(period.first), c.first);
        EXPECT_EQ(Str(period.last), c.last);
    }
    EXPECT_EQ(MonthText("2024-02-10"), "02");
}

TEST(AttendanceRules, GreetingCountdown)
{
    // The text counts down from three seconds: 0 → 3 and 2 → 1.
    EXPECT_EQ(CountdownText(0), "3초후에 자동으로 사라집니다.");
    EXPECT_EQ(CountdownText(2), "1초후에 자동으로 사라집니다.");
}

}
