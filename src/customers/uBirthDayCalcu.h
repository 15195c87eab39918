#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QProgressBar;
class TSolarLunar;
namespace db { class Table; }

// This year's date of a date "YYYY-MM-DD" kept with the flag "양" (solar) or "음" (lunar, ordinary
// month); nothing for any other flag or a date the calendar cannot convert.
std::optional<QString> ThisYearDate(TSolarLunar& calendar, const QString& date, const QString& flag, int year);
// Korean age in `year` of someone born on the date.
int KoreanAge(const QString& birthDay, int year);

// Brings ybirthDay, Nai and yMarryday of every customer to `year`; `progress` gets each row's number.
void RecalculateBirthdays(db::Table& customers, int year, const std::function<void(int, int)>& progress = {});

// "금년 생일 정리": the yearly update of this year's birthdays and anniversaries.
class TFrmBirthDayCalcu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBirthDayCalcu(QWidget* parent = nullptr);

    void btnRunClick();

private:
    QProgressBar* Gauge;
};
