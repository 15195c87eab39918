/*
 * Brings each customer's birthday, Korean age and anniversary to the current year. ThisYearDate
 * turns a stored solar or lunar date into this year's solar date, and ThisYearDates applies it to
 * one customer row. RecalculateBirthdays walks Gomast in key-ordered batches, converting and
 * writing each batch in one transaction and reporting progress afterwards. The dialog runs the
 * walk for the clock's year, drives its progress bar from the callback and refreshes the open
 * customer table at the end.
 */
#include "customers/uBirthDayCalcu.h"

#include "common/SolarLunar.h"
#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> ThisYearDate(TSolarLunar& calendar, const QString& date, const QString& flag, int year)
{
    const QString monthDay = date.mid(4, 6);  // "-MM-DD"
    const QString y = QString::number(year);
    if (flag == "양")
        return y + (monthDay == "-02-29" && !QDate::isLeapYear(year) ? QStringLiteral("-02-28") : monthDay);
    if (flag != "음")
        return std::nullopt;
    // The calendar object is shared across rows, so the ordinary-month setting is made again
    // before each conversion.
    calendar.SetIntercalaryMoon(false);
    calendar.SetLunarDate(y + monthDay);
    // A lunar date near the lunar year's end can convert to a solar date in the next year, which
    // sorts after "-12-31" as text. The previous lunar year's same day then lands in this solar
    // year.
    if (calendar.SolarDate() > y + "-12-31")
        calendar.SetLunarDate(QString::number(year - 1) + monthDay);
    // The result must be a date string and also a real calendar date; a lunar day the calendar
    // cannot map fails here.
    if (!IsDateString(calendar.SolarDate()) || !QDate::fromString(calendar.SolarDate(), "yyyy-MM-dd").isValid())
        return std::nullopt;
    return calendar.SolarDate();
}

int KoreanAge(const QString& birthDay, int year)
{
    // Counts 1 at birth and adds one each calendar year. Example: born in 1990, the age in 2025 is
    // 2025 − 1990 + 1 = 36.
    return year - birthDay.left(4).toInt() + 1;
}

BirthdayUpdate ThisYearDates(TSolarLunar& calendar, const BirthdayRow& row, int year)
{
    BirthdayUpdate update;
    // Only a birthday with the flag 양 or 음 is converted. Any other flag leaves ybirthDay and Nai
    // unset, so the UPDATE keeps the stored values.
    const bool birthDue = IsDateString(row.BirthDay) && (row.bEm == "양" || row.bEm == "음");
    if (birthDue) {
        update.ybirthDay = ThisYearDate(calendar, row.BirthDay, row.bEm, year);
        // A date that the calendar cannot convert skips the rest of the row.
        if (!update.ybirthDay)
            return {};
        update.Nai = KoreanAge(row.BirthDay, year);
    }
    // The anniversary uses its own flag mEm; a flag that gives nothing leaves yMarryday unset and
    // the stored value stays.
    if (IsDateString(row.MarryDay))
        update.yMarryday = ThisYearDate(calendar, row.MarryDay, row.mEm, year);
    return update;
}

void RecalculateBirthdays(db::Database& database, int year, const std::function<void(int, int)>& progress)
{
    constexpr int Batch = 1000;
    // The total is counted once before the walk. Rows added during the walk could push `done` past
    // it, hence the std::min at the progress call.
    db::Statement count(database.Handle(), "SELECT COUNT(*) FROM Gomast");
    count.Step();
    const int total = int(count.ColumnInt64(0));
    // Keyset paging: each batch starts after the last No read, so the updates never shift which
    // rows the next page returns.
    db::Statement read(database.Handle(), "SELECT No, BirthDay, bEm, MarryDay, mEm FROM Gomast WHERE No > ?1 "
                                          "ORDER BY No LIMIT ?2");
    db::Statement write(database.Handle(), "UPDATE Gomast SET ybirthDay = COALESCE(?1, ybirthDay), "
                                           "Nai = COALESCE(?2, Nai), yMarryday = COALESCE(?3, yMarryday) WHERE No = ?4");
    TSolarLunar calendar;
    qint64 after = 0;
    for (int done = 0;;) {
        // The whole batch is read into memory before any UPDATE runs, so the read statement has
        // finished stepping when the writes on the same table begin.
        QList<std::pair<qint64, BirthdayRow>> rows;
        read.Reset();
        read.Bind(1, after);
        read.Bind(2, Batch);
        while (read.Step())
            rows.append({read.ColumnInt64(0), BirthdayRow{read.Column(1).toString(), read.Column(2).toString(),
                                                          read.Column(3).toString(), read.Column(4).toString()}});
        if (rows.isEmpty())
            break;
        {
            db::Transaction transaction(database);
            for (const auto& [no, row] : rows) {
                const BirthdayUpdate u = ThisYearDates(calendar, row, year);
                // A row that gives nothing is not written at all; Nai is only ever set together
                // with ybirthDay.
                if (!u.ybirthDay && !u.yMarryday)
                    continue;
                write.Reset();
                // An empty QVariant binds NULL, and COALESCE then keeps the column's current
                // value.
                write.Bind(1, u.ybirthDay ? QVariant(*u.ybirthDay) : QVariant());
                write.Bind(2, u.Nai ? QVariant(*u.Nai) : QVariant());
                write.Bind(3, u.yMarryday ? QVariant(*u.yMarryday) : QVariant());
                write.Bind(4, no);
                write.Step();
            }
            transaction.Commit();
        }
        // The open customer table re-reads once a batch, not once a row.
        database.NotifyChanges();
        // Rows come ordered by No, so the last key is the next batch's lower bound. The loop ends
        // when a read returns no rows.
        after = rows.last().first;
        done += int(rows.size());
        if (progress)
            progress(std::min(done, total), total);
    }
}

TFrmBirthDayCalcu::TFrmBirthDayCalcu(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("금년 생일 정리");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("금년 생일과 기념일을 양력으로 정리합니다."));
    Gauge = new QProgressBar;
    Gauge->setVisible(false);
    layout->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    auto* run = new QPushButton("정리");
    auto* close = new QPushButton("닫기");
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, &TFrmBirthDayCalcu::btnRunClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBirthDayCalcu::btnRunClick()
{
    // The gauge maximum comes from the open table's row count; the walk's own total, the
    // callback's second value, is not used.
    db::Table& customers = *Dm->DbGomast;
    if (!customers.IsEmpty()) {
        Gauge->setVisible(true);
        Gauge->setMaximum(customers.RecordCount());
    }
    // The whole dialog is disabled, so the run button cannot start a second walk while
    // processEvents runs between batches.
    setEnabled(false);
    // Between batches the window paints; what the user types waits until the end.
    const bool done = Dialogs::Guarded([this] {
        RecalculateBirthdays(Dm->Database, Clock().Now().date().year(), [this](int rows, int) {
            Gauge->setValue(rows);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    setEnabled(true);
    // The open table is refreshed even when the walk failed, because batches committed before the
    // error are kept.
    Dialogs::Guarded([&customers] { customers.Refresh(); });
    if (done)
        Dialogs::ShowMessage("완료 되었습니다.");
}
