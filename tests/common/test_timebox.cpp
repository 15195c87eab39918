/*
 * Tests time-of-day reading and the masked TimeBox editor. TimeOfDay turns typed text into
 * zero-padded HH:MM, or into an empty string when the shape or range is wrong. The box is driven
 * by real key clicks to check the text it shows, blanks included, and the time it yields.
 */
#include "common/TimeBox.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(TimeBox, ATypedTimeReadsAsZeroPaddedHoursAndMinutes)
{
    // Hours may have one digit or a leading blank, but minutes need two digits. "9:5", "1230"
    // without a colon and the out-of-range 24:00 and 12:60 all read as empty.
    const QList<QPair<QString, QString>> cases = {
        {"09:30", "09:30"}, {"9:30", "09:30"}, {" 9:05", "09:05"}, {"23:59", "23:59"}, {"00:00", "00:00"},
        {"24:00", ""},      {"12:60", ""},     {"  :  ", ""},       {":", ""},         {"", ""},
        {"9:5", ""},        {"1230", ""},      {"ab:cd", ""},
    };
    for (const auto& [typed, read] : cases)
        EXPECT_EQ(TimeOfDay(typed), read) << typed.toStdString();
}

// The first hour digit may be left blank, every other one must be typed.
TEST(TimeBox, TheFirstHourDigitIsOptionalAndTheOthersRequired)
{
    const struct {
        const char* typed;
        const char* shown;
        const char* time;
    } cases[] = {
        {"0930", "09:30", "09:30"}, {" 930", " 9:30", "09:30"}, {"1845", "18:45", "18:45"},
        {"930", "93:0 ", ""},       {"9", "9 :  ", ""},         {"", "  :  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TimeBox box;
        box.show();
        box.setFocus();
        // Typing starts at the first mask slot, so "930" puts 9 in the first hour digit and gives
        // "93:0 ", which is no valid time.
        box.setCursorPosition(0);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.TextWithBlanks(), c.shown);
        EXPECT_EQ(box.Time(), c.time);
    }
}
