#pragma once
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// Check-ins and check-outs of the staff member current in Dm->DbDamdang, judged by the shop's
// working hours (Basic.DB), and the attendance rows they write (InoutChk.DB).
namespace attendance {

inline const QString Late = QStringLiteral("지각");
inline const QString EarlyLeave = QStringLiteral("조퇴");
inline const QString OnTime = QStringLiteral("정상");

// A check that the rules refuse, with the Korean text that says why; nothing was written.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The four "HH:MM" texts of Basic.DB; empty before they were first saved.
struct WorkingHours {
    QString FulltimeIn, FulltimeOut, HalfTimeIn, HalfTimeOut;
};
WorkingHours LoadWorkingHours();
// Edits the one row of Basic.DB, or appends it when there is none; the texts must be times of day.
void SaveWorkingHours(const WorkingHours& hours);

// "HH:MM" with an hour 00 to 23 and a minute 00 to 59.
bool IsTimeOfDay(const QString& text);

// The start and end of work on a day.
struct Shift {
    QString start, end;
    // An early leave on Saturday leaves the overtime fields as they are.
    bool saturday = false;
};
// The shift of a day by its weekday letter: Monday to Friday the weekday hours, Saturday the
// Saturday hours, Sunday none (no status, no overtime). Refused when the day's hours are not set.
std::optional<Shift> ShiftOf(const WorkingHours& hours, const QString& weekday);

// A check made at the moment (Live) or typed afterwards (Typed). A live time "hh:mm:ss" is compared
// with the setting's "HH:MM", so a check-in at the start minute itself is late; a typed time
// "HH:MM:00" is compared with the setting followed by ":00", so one at the start minute is on time.
enum class Entry { Live, Typed };

// "지각" when the check-in's time text is greater than the start, otherwise "정상".
QString InStatus(const QDateTime& in, const Shift& shift, Entry entry);

// What a check-out writes on its attendance row.
struct CheckOutValues {
    qint64 workTime = 0;             // whole minutes from check-in to check-out
    QString outStatus;               // "조퇴", "정상", or empty on Sunday
    std::optional<qint64> overTime;  // empty: the row keeps the overtime it has
};
// Overtime counts from the end of work on the check-out's day (live) or the check-in's day (typed).
CheckOutValues JudgeCheckOut(const QDateTime& in, const QDateTime& out, const std::optional<Shift>& shift,
                             Entry entry);

// Whether the current staff member is in: checked in, with the attendance row to complete.
bool IsIn();

// Appends the current staff member's attendance row for a check-in at `in` and marks them in;
// both rows or neither are written. Refused when the day's working hours are not set.
void CheckIn(const QDateTime& in, Entry entry);
// Completes the current staff member's last attendance row with a check-out at `out` and marks
// them out; both rows or neither. Refused when the day's working hours are not set, and for a typed
// check-out earlier than its check-in.
void CheckOut(const QDateTime& out, Entry entry);

// Runs a check: a refusal is shown as a warning, any other failure as an error; false for either.
bool Attempt(const std::function<void()>& check);

}
