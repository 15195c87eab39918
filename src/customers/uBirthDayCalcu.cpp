#include "customers/uBirthDayCalcu.h"

#include "common/SolarLunar.h"
#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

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
        return y + monthDay;
    if (flag != "음")
        return std::nullopt;
    calendar.SetIntercalaryMoon(false);
    calendar.SetLunarDate(y + monthDay);
    if (calendar.SolarDate() > y + "-12-31")
        calendar.SetLunarDate(QString::number(year - 1) + monthDay);
    if (!IsDateString(calendar.SolarDate()) || !QDate::fromString(calendar.SolarDate(), "yyyy-MM-dd").isValid())
        return std::nullopt;
    return calendar.SolarDate();
}

int KoreanAge(const QString& birthDay, int year)
{
    return year - birthDay.left(4).toInt() + 1;
}

void RecalculateBirthdays(db::Table& customers, int year, const std::function<void(int, int)>& progress)
{
    TSolarLunar calendar;
    const int count = customers.RecordCount();
    int row = 0;
    for (customers.First(); !customers.Eof(); customers.Next()) {
        ++row;
        if (progress)
            progress(row, count);
        const QString birthDay = customers.FieldByName("BirthDay").AsString();
        const QString bEm = customers.FieldByName("bEm").AsString();
        const bool birthDue = IsDateString(birthDay) && (bEm == "양" || bEm == "음");
        const auto birth = birthDue ? ThisYearDate(calendar, birthDay, bEm, year) : std::nullopt;
        if (birthDue && !birth)
            continue;  // a date the calendar cannot convert skips the rest of the row
        const QString marryDay = customers.FieldByName("MarryDay").AsString();
        const auto marry = IsDateString(marryDay)
            ? ThisYearDate(calendar, marryDay, customers.FieldByName("mEm").AsString(), year) : std::nullopt;
        if (!birth && !marry)
            continue;
        try {
            customers.Edit();
            if (birth) {
                customers.FieldByName("ybirthDay").SetAsString(*birth);
                customers.FieldByName("Nai").SetAsInteger(KoreanAge(birthDay, year));
            }
            if (marry)
                customers.FieldByName("yMarryday").SetAsString(*marry);
            customers.Post();
        } catch (const db::DbError&) {
            customers.Cancel();
        }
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
    db::Table& customers = *Dm->DbGomast;
    if (!customers.IsEmpty()) {
        Gauge->setVisible(true);
        Gauge->setMaximum(customers.RecordCount());
    }
    RecalculateBirthdays(customers, Clock().now().date().year(), [this](int row, int) { Gauge->setValue(row); });
    Dialogs::ShowMessage("완료 되었습니다.");
}
