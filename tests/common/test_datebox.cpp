#include "common/DateBox.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

#include <gtest/gtest.h>

// The calendar comes with its first opening, by the arrow or by the keyboard, its weeks from Sunday.
TEST(DateBox, TheCalendarOpensFromSundayAndIsMadeOnlyThen)
{
    for (const bool byKey : {false, true}) {
        QDateEdit box(QDate(2025, 3, 14));
        UseCalendarPopup(box);
        box.resize(140, 26);
        box.show();
        EXPECT_EQ(box.text(), "2025-03-14");
        EXPECT_EQ(box.findChild<QCalendarWidget*>(), nullptr);

        if (byKey)
            QTest::keyClick(&box, Qt::Key_F4);
        else
            QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 6, box.height() / 2));
        QCalendarWidget* calendar = box.findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr) << byKey;
        EXPECT_TRUE(calendar->isVisible()) << byKey;
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday) << byKey;
        EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 14)) << byKey;
        calendar->window()->hide();
    }
}
