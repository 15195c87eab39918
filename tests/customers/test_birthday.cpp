/*
 * Tests the yearly recalculation of birthdays and anniversaries and the greeting for the current
 * customer. ThisYearDate maps a stored date and its solar or lunar flag onto a given year through
 * TSolarLunar. RecalculateBirthdays writes the results for every customer in batches and reports
 * progress through a callback. The form runs that update and reports done through the scripted
 * dialogs. GreetingLines and GreetCustomer decide, within the day windows from the settings row,
 * whether a greeting box shows.
 */
#include "CustomerFixture.h"

#include "common/SolarLunar.h"
#include "customers/uBirthDayCalcu.h"
#include "customers/uMessage.h"
#include "platform/db/DbError.h"
#include "support/RecordingClock.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

using BirthdayTest = CustomerTest;

TEST(ThisYearDate, SolarLunarAndOtherFlags)
{
    const struct {
        const char* date;
        const char* flag;
        int year;
        // std::nullopt means the stored date yields no date for that year.
        std::optional<QString> expected;
    } cases[] = {
        {"1975-03-02", "양", 2025, "2025-03-02"},
        {"1980-05-05", "양", 2025, "2025-05-05"},
        {"1980-05-05", "", 2025, std::nullopt},
        {"1980-05-05", "x", 2025, std::nullopt},
        // A solar 29 February is kept on the last day of February.
        {"1992-02-29", "양", 2026, "2026-02-28"},
        {"1992-02-29", "양", 2028, "2028-02-29"},
        {"1992-02-29", "양", 2100, "2100-02-28"},
        {"1992-02-29", "양", 2000, "2000-02-29"},
        {"1992-02-28", "양", 2028, "2028-02-28"},
        // Lunar 2025-01-01 is solar 2025-01-29.
        {"1980-01-01", "음", 2025, "2025-01-29"},
        // Lunar 2025-12-20 falls in 2026: the lunar 2024-12-20 of this January is taken.
        {"1980-12-20", "음", 2025, "2025-01-19"},
        {"1980-13-40", "음", 2025, std::nullopt},
    };
    TSolarLunar calendar;
    for (const auto& c : cases)
        EXPECT_EQ(ThisYearDate(calendar, c.date, c.flag, c.year), c.expected) << c.date << " " << c.flag << " " << c.year;
    // The age counts the birth year as one: 2025 - 1975 + 1 = 51.
    EXPECT_EQ(KoreanAge("1975-03-02", 2025), 51);
}

TEST_F(BirthdayTest, YearlyUpdateBringsEveryCustomerToThisYear)
{
    addCustomer("1", "a", {{"BirthDay", "1980-05-05"}, {"bEm", "양"}, {"MarryDay", "2001-10-03"}, {"mEm", "양"}});
    // Customer 2 has an unknown marriage flag "x", and customer 3 has an empty birthday; both must
    // leave the matching yearly field empty.
    addCustomer("2", "b", {{"BirthDay", "1980-12-20"}, {"bEm", "음"}, {"MarryDay", "2001-10-03"}, {"mEm", "x"}});
    addCustomer("3", "c", {{"BirthDay", ""}, {"bEm", "양"}, {"MarryDay", "2010-06-01"}, {"mEm", "양"}});
    RecalculateBirthdays(Dm->Database, 2025);
    db::Table& g = *Dm->DbGomast;
    g.First();
    EXPECT_EQ(g.FieldByName("ybirthDay").AsString(), "2025-05-05");
    // 46 is 2025 - 1980 + 1.
    EXPECT_EQ(g.FieldByName("Nai").AsInteger(), 46);
    EXPECT_EQ(g.FieldByName("yMarryday").AsString(), "2025-10-03");
    g.Next();
    EXPECT_EQ(g.FieldByName("ybirthDay").AsString(), "2025-01-19");
    EXPECT_EQ(g.FieldByName("yMarryday").AsString(), "");
    g.Next();
    EXPECT_EQ(g.FieldByName("ybirthDay").AsString(), "");
    // With no birthday, the age stays 0 rather than being computed from an empty date.
    EXPECT_EQ(g.FieldByName("Nai").AsInteger(), 0);
    EXPECT_EQ(g.FieldByName("yMarryday").AsString(), "2025-06-01");
}

TEST_F(BirthdayTest, TheYearlyUpdateGoesInBatchesEachInOneTransaction)
{
    // All 2500 rows are committed before the update runs, so the callback's InTransaction check
    // sees only the update's own transactions.
    db::Transaction fill(Dm->Database);
    for (int i = 1; i <= 2500; ++i)
        Dm->Database.Exec("INSERT INTO Gomast (Gono, BirthDay, bEm) VALUES (?, '1980-05-05', '양')", {i});
    fill.Commit();
    QList<int> seen;
    bool outside = true;
    // The callback fires after each batch of 1000: 2500 rows give 1000, 2000 and then the
    // remainder at 2500. It must always run with no transaction open.
    RecalculateBirthdays(Dm->Database, 2025, [&](int done, int total) {
        seen << done;
        EXPECT_EQ(total, 2500);
        outside = outside && !Dm->Database.InTransaction();
    });
    EXPECT_EQ(seen, (QList<int>{1000, 2000, 2500}));
    EXPECT_TRUE(outside);

    // A failure in the second batch keeps the first and changes nothing of the second.
    Dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Gomast WHEN NEW.No = 1500 "
                      "BEGIN SELECT RAISE(ABORT, 'disk'); END");
    // The trigger aborts the update of row No 1500, which falls in the second batch (1001 to
    // 2000). The call throws, so the third batch never runs.
    EXPECT_THROW(RecalculateBirthdays(Dm->Database, 2026), db::DbError);
    const auto years = [] {
        db::Query q(Dm->Database);
        // Each distinct year is paired with whether No is past 1000. "2026:0,2025:1" means the
        // first thousand rows moved to 2026 and every later row kept 2025.
        q.SetSQL("SELECT GROUP_CONCAT(DISTINCT substr(ybirthDay, 1, 4) || ':' || (No > 1000)) FROM Gomast");
        q.Open();
        return q.Fields(0).AsString();
    };
    EXPECT_EQ(years(), "2026:0,2025:1");
}

TEST_F(BirthdayTest, TheFormShowsItsProgressAndSaysDone)
{
    for (int i = 1; i <= 1200; ++i)
        addCustomer(QString::number(i), "", {{"BirthDay", "1980-05-05"}, {"bEm", "양"}});
    TFrmBirthDayCalcu form;
    form.show();
    // 1200 rows span two batches; the bar ends at the full count and the form is enabled again
    // afterwards.
    form.btnRunClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"완료 되었습니다."});
    EXPECT_EQ(form.findChild<QProgressBar*>()->value(), 1200);
    EXPECT_TRUE(form.isEnabled());
    Dm->DbGomast->Last();
    // mid(4) drops the four-digit year, which this test does not fix, so only month and day are
    // checked.
    EXPECT_EQ(Dm->DbGomast->FieldByName("ybirthDay").AsString().mid(4), "-05-05");
}

// With no customers there is nothing to batch, yet the done message still shows.
TEST_F(BirthdayTest, UpdateOnAnEmptyTableOnlySaysDone)
{
    TFrmBirthDayCalcu form;
    form.btnRunClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"완료 되었습니다."});
}

TEST(GreetingLines, InsideTheWindowsOnly)
{
    const QDate today(2025, 6, 10);
    const auto d = [&](int days) { return today.addDays(days).toString("yyyy-MM-dd"); };
    using Lines = std::optional<std::pair<QString, QString>>;
    // The two numbers are the day windows around today, birthday first. Five days ago lies inside
    // a window of 7 and greets; eight days ago does not.
    EXPECT_EQ(GreetingLines("김", d(-5), "", 7, 7, today), Lines({"김님의 " + d(-5) + "일", "생일을 축하드립니다."}));
    EXPECT_EQ(GreetingLines("김", d(-8), "", 7, 7, today), std::nullopt);
    EXPECT_EQ(GreetingLines("김", d(7), "", 7, 7, today).has_value(), true);
    EXPECT_EQ(GreetingLines("김", "", d(3), 7, 7, today), Lines({"김님의 " + d(3) + "일 ", "기념일을 축하드립니다."}));
    // When both dates are due, one line names the birthday and the other the anniversary.
    EXPECT_EQ(GreetingLines("김", d(1), d(-2), 7, 7, today),
              Lines({"김님의 " + d(1) + "일 생일과", d(-2) + "일 기념일를 축하드립니다."}));
    // A zero window greets only on the day itself, and a negative one never greets.
    EXPECT_EQ(GreetingLines("김", d(0), "", 0, 0, today).has_value(), true);
    EXPECT_EQ(GreetingLines("김", d(1), "", 0, 0, today), std::nullopt);
    EXPECT_EQ(GreetingLines("김", d(0), d(0), -1, -1, today), std::nullopt);
}

TEST_F(BirthdayTest, ASolarLeapDayBirthdayIsGreetedOnTheLastDayOfFebruary)
{
    // The clock is fixed on 2026-02-28, a year with no 29 February. BirthChk set to 0 limits
    // birthday greetings to today.
    const RecordingClock clock(QDateTime(QDate(2026, 2, 28), QTime(10, 0)));
    Dm->DbSetup->First();
    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("BirthChk").SetAsInteger(0);
    Dm->DbSetup->Post();
    addCustomer("00001", "윤윤달", {{"BirthDay", "1992-02-29"}, {"bEm", "양"}});
    addCustomer("00002", "김삼월", {{"BirthDay", "1990-03-01"}, {"bEm", "양"}});
    {
        TFrmBirthDayCalcu update;
        update.show();
        // The update is run by clicking the form's button with that caption.
        for (QPushButton* b : update.findChildren<QPushButton*>())
            if (b->text() == "정리")
                b->click();
    }
    EXPECT_EQ(dialogs.texts(), QStringList{"완료 되었습니다."});

    QStringList greeted;
    QTimer closer;
    // Every 5 ms, any greeting box that has become modal is read and accepted, so GreetCustomer
    // returns.
    closer.callOnTimeout([&] {
        if (auto* box = qobject_cast<TFrmMessage*>(QApplication::activeModalWidget())) {
            greeted << box->Label1->text() + "|" + box->Label2->text();
            box->accept();
        }
    });
    closer.start(5);
    for (const QString& gono : {"00001", "00002"}) {
        ASSERT_TRUE(Dm->DbGomast->Locate("Gono", {gono}));
        GreetCustomer();
    }
    // Only the leap-day customer is greeted, moved onto 28 February by the update. The 1 March
    // birthday is one day outside the zero window.
    EXPECT_EQ(greeted, QStringList{"윤윤달님의 2026-02-28일|생일을 축하드립니다."});
}

TEST_F(BirthdayTest, GreetingBoxShowsForTheCurrentCustomerWhenDue)
{
    const RecordingClock clock;
    const QString soon = clock.Now().date().addDays(2).toString("yyyy-MM-dd");
    // ybirthDay is set directly, two days ahead, inside the 7-day window of the fixture's settings
    // row.
    addCustomer("1", "김하나", {{"ybirthDay", soon}});
    QString shown;
    onModal<TFrmMessage>([&](TFrmMessage* box) {
        shown = box->Label1->text() + "|" + box->Label2->text();
        box->accept();
    });
    GreetCustomer();
    EXPECT_EQ(shown, "김하나님의 " + soon + "일|생일을 축하드립니다.");
}

}
