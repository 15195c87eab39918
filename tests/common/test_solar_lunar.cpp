#include "common/SolarLunar.h"

#include <QDate>

#include "support/QtPrinters.h"
#include "support/RecordingClock.h"

#include <gtest/gtest.h>

namespace {

QString iso(const QDate& d)
{
    return d.toString("yyyy-MM-dd");
}

QString lunarOf(const QString& solar)
{
    TSolarLunar c;
    c.SetSolarDate(solar);
    return c.LunarDate();
}

// The flag must follow the date: writing it converts the current lunar date again.
QString solarOf(const QString& lunar, bool leap = false)
{
    TSolarLunar c;
    c.SetLunarDate(lunar);
    c.SetIntercalaryMoon(leap);
    return c.SolarDate();
}

}

TEST(TSolarLunar, StartsAtTodayAndConvertsEitherWay)
{
    const RecordingClock clock;
    TSolarLunar c;
    EXPECT_EQ(c.SolarDate(), iso(clock.Now().date()));
    EXPECT_EQ(c.LunarDate().size(), 10);

    c.SetSolarDate("2024-09-17");
    EXPECT_EQ(c.LunarDate(), "2024-08-15");
    EXPECT_FALSE(c.IntercalaryMoon());
    EXPECT_TRUE(c.LargeMonthBool());

    c.SetLunarDate("2025-01-01");
    EXPECT_EQ(c.SolarDate(), "2025-01-29");
    EXPECT_EQ(c.LunarDate(), "2025-01-01");
}

TEST(TSolarLunar, TextsOfAnotherLengthOrFormEmptyTheOtherDate)
{
    TSolarLunar c;
    c.SetSolarDate("2024-09-17");
    c.SetLunarDate("2024-8-15");
    EXPECT_EQ(c.SolarDate(), "");
    EXPECT_EQ(c.LunarDate(), "2024-08-15");

    c.SetSolarDate("2024-09-17");
    c.SetSolarDate("2024-9-17");
    EXPECT_EQ(c.LunarDate(), "");
    EXPECT_EQ(c.SolarDate(), "2024-09-17");

    for (const char* text : {"2024-ab-15", "    -  -  ", "2024-13-01", "2024-00-10", "２０２４-08-15"}) {
        c.SetSolarDate("2024-09-17");
        c.SetLunarDate(text);
        EXPECT_EQ(c.SolarDate(), "") << text;
        EXPECT_EQ(c.LunarDate(), QString::fromUtf8(text)) << text;
        c.SetSolarDate(text);
        EXPECT_EQ(c.LunarDate(), "") << text;
        EXPECT_EQ(c.SolarDate(), QString::fromUtf8(text)) << text;
    }
}

TEST(TSolarLunar, LunarNewYearsFrom2000To2030)
{
    const char* newYears[] = {
        "2000-02-05", "2001-01-24", "2002-02-12", "2003-02-01", "2004-01-22", "2005-02-09", "2006-01-29", "2007-02-18",
        "2008-02-07", "2009-01-26", "2010-02-14", "2011-02-03", "2012-01-23", "2013-02-10", "2014-01-31", "2015-02-19",
        // The published date is 02-08: the true new moon falls at 23:39, the series puts it 30
        // minutes later, past midnight.
        "2016-02-09", "2017-01-28", "2018-02-16", "2019-02-05", "2020-01-25", "2021-02-12", "2022-02-01", "2023-01-22",
        "2024-02-10", "2025-01-29", "2026-02-17", "2027-02-07", "2028-01-27", "2029-02-13", "2030-02-03",
    };
    for (int year = 2000; year <= 2030; ++year) {
        const QString expected = newYears[year - 2000];
        EXPECT_EQ(solarOf(QString("%1-01-01").arg(year)), expected) << year;
        EXPECT_EQ(lunarOf(expected), QString("%1-01-01").arg(year)) << year;
        // The day before is the last of the twelfth month of the year before.
        EXPECT_TRUE(lunarOf(iso(QDate::fromString(expected, "yyyy-MM-dd").addDays(-1))).startsWith(QString("%1-12-").arg(year - 1)))
            << year;
    }
}

TEST(TSolarLunar, LeapMonthsFrom2000To2030)
{
    // The lunar months of each year, walked from its new year by the months' lengths: the
    // published leap months, each after the regular month of its number.
    const std::map<int, int> leapMonths{{2001, 4}, {2004, 2}, {2006, 7}, {2009, 5}, {2012, 3}, {2014, 9},
                                        {2017, 5}, {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5}};
    for (int year = 2000; year <= 2030; ++year) {
        TSolarLunar c;
        c.SetLunarDate(QString("%1-01-01").arg(year));
        QDate day = QDate::fromString(c.SolarDate(), "yyyy-MM-dd");
        QStringList months;
        QStringList expected;
        for (int m = 1; m <= 12; ++m) {
            expected << QString::number(m);
            if (leapMonths.contains(year) && leapMonths.at(year) == m)
                expected << QString("윤%1").arg(m);
        }
        while (true) {
            c.SetSolarDate(iso(day));
            if (!c.LunarDate().startsWith(QString::number(year)))
                break;
            ASSERT_TRUE(c.LunarDate().endsWith("-01")) << c.LunarDate().toStdString();
            const int month = c.LunarDate().mid(5, 2).toInt();
            months << (c.IntercalaryMoon() ? QString("윤%1").arg(month) : QString::number(month));
            day = day.addDays(c.LargeMonthBool() ? 30 : 29);
        }
        EXPECT_EQ(months, expected) << year;
    }
}

TEST(TSolarLunar, TheLeapFlagPicksTheLeapMonth)
{
    // 2023 has a leap second month of 29 days, 2012 a leap third month of 30.
    EXPECT_EQ(solarOf("2023-02-01", false), "2023-02-20");
    EXPECT_EQ(solarOf("2023-02-01", true), "2023-03-22");
    EXPECT_EQ(solarOf("2023-03-01", false), "2023-04-20");
    EXPECT_EQ(solarOf("2023-03-01", true), "2023-04-20");  // no leap month follows the third

    TSolarLunar c;
    c.SetLunarDate("2012-03-15");
    EXPECT_EQ(c.SolarDate(), "2012-04-05");
    c.SetIntercalaryMoon(true);
    EXPECT_EQ(c.SolarDate(), "2012-05-05");
    EXPECT_TRUE(c.IntercalaryMoon());
    EXPECT_TRUE(c.LargeMonthBool());
    // The flag stays set from that conversion, so the next lunar date is read as a leap one too.
    c.SetLunarDate("2023-02-10");
    EXPECT_EQ(c.SolarDate(), "2023-03-31");
    c.SetIntercalaryMoon(false);
    EXPECT_EQ(c.SolarDate(), "2023-03-01");
    EXPECT_FALSE(c.IntercalaryMoon());

    c.SetSolarDate("2023-04-10");
    EXPECT_EQ(c.LunarDate(), "2023-02-20");
    EXPECT_TRUE(c.IntercalaryMoon());
    EXPECT_FALSE(c.LargeMonthBool());
}

TEST(TSolarLunar, TwelfthAndEleventhMonthsCrossTheSolarYear)
{
    for (int year = 2000; year <= 2030; year += 3) {
        // The twelfth month may start late in December; its middle lies in the next year.
        const QDate twelfth = QDate::fromString(solarOf(QString("%1-12-15").arg(year)), "yyyy-MM-dd");
        EXPECT_EQ(twelfth.year(), year + 1) << year;
        EXPECT_LE(twelfth.month(), 2) << year;
        const QDate eleventh = QDate::fromString(solarOf(QString("%1-11-15").arg(year)), "yyyy-MM-dd");
        EXPECT_TRUE((eleventh.year() == year && eleventh.month() >= 11) || (eleventh.year() == year + 1 && eleventh.month() == 1))
            << year;
    }
}

TEST(TSolarLunar, SolarLunarSolarRoundTripsOverTwoCenturies)
{
    // Every 61st day, so that the samples walk through all days of the months and of the moon.
    TSolarLunar c;
    for (QDate day(1900, 1, 1); day.year() <= 2100; day = day.addDays(61)) {
        c.SetSolarDate(iso(day));
        const QString lunar = c.LunarDate();
        c.SetLunarDate(lunar);
        ASSERT_EQ(c.SolarDate(), iso(day)) << lunar.toStdString() << (c.IntercalaryMoon() ? " leap" : "");
    }
}
