#include "common/DateBox.h"

#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The calendar comes with its first opening by the arrow, its weeks from Sunday, on the box's date.
TEST(DateBox, TheCalendarIsMadeWhenTheArrowOpensItWithWeeksFromSunday)
{
    DateBox box(QDate(2025, 3, 14), nullptr);
    box.resize(160, 26);
    box.show();
    EXPECT_EQ(box.text(), "2025-03-14");
    EXPECT_EQ(box.findChild<QCalendarWidget*>(), nullptr);

    auto* arrow = box.findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    QCalendarWidget* calendar = box.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar, box.Calendar());
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->selectedDate(), box.Date());
    calendar->hide();
}

TEST(DateBox, ItSettlesOnWholeDatesAndTheCalendarFillsIt)
{
    const RecordingClock clock;
    DateBox box;
    int changes = 0;
    QObject::connect(&box, &DateBox::DateChanged, [&] { ++changes; });
    EXPECT_EQ(box.TextWithoutBlanks(), "");
    EXPECT_FALSE(box.Date().isValid());
    for (const char* typed : {"2025", "2025-03-1", "2025-02-30"})
        box.setText(typed);
    EXPECT_EQ(changes, 0);
    box.setText("2025-03-14");
    EXPECT_EQ(box.Date(), QDate(2025, 3, 14));
    box.setText("");
    EXPECT_EQ(changes, 2);

    // An empty box opens its calendar on today; a click puts the day in the box.
    box.ShowCalendar();
    EXPECT_EQ(box.Calendar()->selectedDate(), clock.Now().date());
    emit box.Calendar()->clicked(QDate(2025, 2, 28));
    EXPECT_TRUE(box.Calendar()->isHidden());
    EXPECT_EQ(box.TextWithoutBlanks(), "2025-02-28");
    EXPECT_EQ(changes, 3);
    // Opened again, it starts on the day the box holds now.
    box.ShowCalendar();
    EXPECT_EQ(box.Calendar()->selectedDate(), QDate(2025, 2, 28));
    EXPECT_TRUE(box.Calendar()->isVisible());
    box.Calendar()->hide();
}

// Leaving a box with a text that is no date says so and shows the box's last date again (none, once
// emptied); a box that may be empty may be left empty, one made with a date takes its date back
// without a word.
TEST(DateBox, LeftWithNoDateItShowsItsLastDateAgain)
{
    struct Case {
        bool holdsDate;
        const char* typed;
        const char* whileTyped;  // date() before leaving
        const char* left;        // the text after leaving
        const char* message;
    };
    const Case cases[] = {
        {true, "2025-04-01", "2025-04-01", "2025-04-01", ""},
        {true, "2025-02-30", "2025-03-14", "2025-03-14", "'2025-02-30'은(는) 올바른 날짜가 아닙니다."},
        {true, "2025-04-1", "2025-03-14", "2025-03-14", "'2025-04-1'은(는) 올바른 날짜가 아닙니다."},
        {true, "", "2025-03-14", "2025-03-14", ""},
        {false, "", "", "", ""},
        {false, "2025-13-01", "", "", "'2025-13-01'은(는) 올바른 날짜가 아닙니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holdsDate ? "holds " : "may be empty ") + c.typed);
        ScriptedDialogs dialogs;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        DateBox* box = c.holdsDate ? new DateBox(QDate(2025, 3, 14), &window) : new DateBox(&window);
        if (!c.holdsDate)
            box->SetDate(QDate(2025, 3, 14));
        auto* next = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString(c.typed).remove('-'));
        EXPECT_EQ(box->TextWithoutBlanks(), c.typed);
        EXPECT_EQ(box->Date().toString("yyyy-MM-dd"), c.whileTyped);

        next->setFocus();
        EXPECT_EQ(box->TextWithoutBlanks(), c.left);
        EXPECT_EQ(dialogs.last(), c.message);
        // What is typed next belongs where the user went, also after a refused date.
        EXPECT_TRUE(next->hasFocus());
    }
}

}
