#include "common/DateBox.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

#include <gtest/gtest.h>

// The calendar comes with its first opening by the arrow, its weeks from Sunday, on the box's date.
TEST(DateBox, TheCalendarIsMadeWhenTheArrowOpensItWithWeeksFromSunday)
{
    QDateEdit box(QDate(2025, 3, 14));
    UseCalendarPopup(box);
    box.resize(140, 26);
    box.show();
    EXPECT_EQ(box.text(), "2025-03-14");
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.findChild<QCalendarWidget*>(), nullptr);

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 6, box.height() / 2));
    QCalendarWidget* calendar = box.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->selectedDate(), box.date());
}
