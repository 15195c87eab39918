#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QProgressBar;
class TSolarLunar;
namespace db { class Database; }

// This year's date of a date "YYYY-MM-DD" kept with the flag "양" (solar) or "음" (lunar, ordinary
// month); nothing for any other flag or a date the calendar cannot convert. A solar 29 February
// falls on 28 February in a year without one.
std::optional<QString> ThisYearDate(TSolarLunar& calendar, const QString& date, const QString& flag, int year);
// Korean age in `year` of someone born on the date.
int KoreanAge(const QString& birthDay, int year);

// What a customer's birthday and anniversary give for `year`: nothing where a date or its flag gives
// none, and nothing at all when the birthday cannot be converted.
struct BirthdayRow {
    QString BirthDay, bEm, MarryDay, mEm;
};
struct BirthdayUpdate {
    std::optional<QString> ybirthDay;
    std::optional<int> Nai;
    std::optional<QString> yMarryday;
};
BirthdayUpdate ThisYearDates(TSolarLunar& calendar, const BirthdayRow& row, int year);

// Brings ybirthDay, Nai and yMarryday of every customer to `year`, a batch of customers in each
// transaction. After each batch (outside the transaction) `progress` gets the customers done and the
// total. A database error ends the walk and goes to the caller; the batches before it are kept.
void RecalculateBirthdays(db::Database& database, int year, const std::function<void(int, int)>& progress = {});

// "금년 생일 정리": the yearly update of this year's birthdays and anniversaries.
class TFrmBirthDayCalcu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBirthDayCalcu(QWidget* parent = nullptr);

    void btnRunClick();

private:
    QProgressBar* Gauge;
};
