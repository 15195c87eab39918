/*
 * Records check-ins and check-outs for the staff row that is current in Dm->DbDamdang, as rows of
 * Dm->DbInoutChk. Each check is judged against the working hours kept in the first Dm->DbBasic
 * row. shiftFor reads those hours again for every check and picks the shift by weekday. CheckIn
 * appends a row with the date, weekday, month, time and status, and CheckOut completes the last
 * row with minutes worked, status and overtime. Both write the attendance row and the staff Status
 * flag under one transaction. Rule failures are Refused exceptions, which Attempt shows as
 * warnings.
 */
#include "staff/Attendance.h"

#include "common/DTCalc.h"
#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

#include <QRegularExpression>

#include <algorithm>

namespace attendance {

namespace {

const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

db::Table& staff() { return *Dm->DbDamdang; }
db::Table& rows() { return *Dm->DbInoutChk; }

// Used both for the time worked and for overtime, so the two are counted the same way.
qint64 wholeMinutes(const QDateTime& from, const QDateTime& to)
{
    TDTCalc calc;
    calc.SetStartTime(from);
    calc.SetEndTime(to);
    return calc.Minutes();
}

std::optional<Shift> shiftFor(const QDateTime& moment)
{
    // The hours are reloaded on every call, so a change saved in [기초] applies from the next check.
    // A Refused thrown here comes before any write.
    return ShiftOf(LoadWorkingHours(), KoreanWeekdayName(moment.date()));
}

}

WorkingHours LoadWorkingHours()
{
    db::Table& basic = *Dm->DbBasic;
    // Before the hours are first saved there is no row, and all four texts stay empty. ShiftOf
    // then refuses every working day.
    if (basic.IsEmpty())
        return {};
    basic.First();
    return {basic.FieldByName("FulltimeIn").AsString(), basic.FieldByName("FulltimeOut").AsString(),
            basic.FieldByName("HalfTimeIn").AsString(), basic.FieldByName("HalfTimeOut").AsString()};
}

void SaveWorkingHours(const WorkingHours& hours)
{
    db::Table& basic = *Dm->DbBasic;
    // Commit comes only after Post, so an exception from Append, a field or Post skips it.
    db::Transaction transaction(Dm->Database);
    if (basic.IsEmpty()) {
        basic.Append();
    } else {
        basic.First();
        basic.Edit();
    }
    basic.FieldByName("FulltimeIn").SetAsString(hours.FulltimeIn);
    basic.FieldByName("FulltimeOut").SetAsString(hours.FulltimeOut);
    basic.FieldByName("HalfTimeIn").SetAsString(hours.HalfTimeIn);
    basic.FieldByName("HalfTimeOut").SetAsString(hours.HalfTimeOut);
    basic.Post();
    transaction.Commit();
}

bool IsTimeOfDay(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return pattern.match(text).hasMatch();
}

std::optional<Shift> ShiftOf(const WorkingHours& hours, const QString& weekday)
{
    // Sunday is tested before the hours are checked, so it is never refused. It yields no shift,
    // which means no status and no overtime.
    if (weekday == "일")
        return std::nullopt;
    const bool saturday = weekday == "토";
    Shift shift{saturday ? hours.HalfTimeIn : hours.FulltimeIn, saturday ? hours.HalfTimeOut : hours.FulltimeOut,
                saturday};
    // Because both texts are checked as "HH:MM", InStatus and JudgeCheckOut can compare times as
    // strings.
    if (!IsTimeOfDay(shift.start) || !IsTimeOfDay(shift.end))
        throw Refused(QStringLiteral("%1 출근시간과 퇴근시간이 설정되지 않았습니다.\r\r[기초]에서 근무시간을 먼저 "
                                     "입력하세요.")
                          .arg(saturday ? "토요일" : "평일"));
    return shift;
}

QString InStatus(const QDateTime& in, const Shift& shift, Entry entry)
{
    const QString start = entry == Entry::Live ? shift.start : shift.start + ":00";
    // Example with start "09:00": a live "08:59:59" is less, so it is on time. A live "09:00:00"
    // is greater, because it is the longer string with the same beginning, so it is late. Typed,
    // the start is "09:00:00", and "09:00:00" is not greater, so it is on time.
    return in.toString("hh:mm:ss") > start ? Late : OnTime;
}

CheckOutValues JudgeCheckOut(const QDateTime& in, const QDateTime& out, const std::optional<Shift>& shift,
                             Entry entry)
{
    CheckOutValues values;
    values.workTime = wholeMinutes(in, out);
    if (!shift)
        return values;
    const QString end = entry == Entry::Live ? shift->end : shift->end + ":00";
    // Example with end "18:00": a live "17:59:59" is less, so it is an early leave. A live
    // "18:00:00" is not less, so it counts as on time and overtime is counted.
    if (out.toString("hh:mm:ss") < end) {
        values.outStatus = EarlyLeave;
        // An early leave on a weekday writes overtime 0. On Saturday overTime stays empty, and
        // CheckOut keeps the row's overtime.
        if (!shift->saturday)
            values.overTime = 0;
        return values;
    }
    values.outStatus = OnTime;
    // For typed checks the day comes from the check-in. Example: in at 09:00 and typed out at
    // 19:00 the next day, with end "18:00", give 1500 overtime minutes, not 60.
    const QDate day = entry == Entry::Live ? out.date() : in.date();
    const QDateTime overtimeFrom(day, QTime::fromString(shift->end, "hh:mm"));
    values.overTime = std::max<qint64>(0, wholeMinutes(overtimeFrom, out));
    return values;
}

bool IsIn()
{
    // The Status flag alone is not enough: with no attendance row there is nothing to complete, so
    // the member counts as out.
    return staff().FieldByName("Status").AsBoolean() && !rows().IsEmpty();
}

void CheckIn(const QDateTime& in, Entry entry)
{
    // The shift is looked up before the transaction starts, so a refused check-in writes nothing.
    const std::optional<Shift> shift = shiftFor(in);
    const QString date = in.date().toString("yyyy-MM-dd");
    db::Transaction transaction(Dm->Database);
    rows().Append();
    rows().FieldByName("code").SetAsInteger(staff().FieldByName("code").AsInteger());
    rows().FieldByName("Name").SetAsString(staff().FieldByName("Name").AsString());
    rows().FieldByName("Gdate").SetAsString(date);
    rows().FieldByName("Gweek").SetAsString(KoreanWeekdayName(in.date()));
    // GMonth is the first seven characters of the date text, "yyyy-MM".
    rows().FieldByName("GMonth").SetAsString(date.left(7));
    rows().FieldByName("GInTime").SetAsString(in.toString(MomentFormat));
    // On Sunday there is no shift, and GInStatus is left unset.
    if (shift)
        rows().FieldByName("GInStatus").SetAsString(InStatus(in, *shift, entry));
    rows().Post();
    // The staff row is marked in only after the attendance row is posted, and both are in the same
    // transaction.
    staff().Edit();
    staff().FieldByName("Status").SetAsBoolean(true);
    staff().Post();
    transaction.Commit();
}

void CheckOut(const QDateTime& out, Entry entry)
{
    const std::optional<Shift> shift = shiftFor(out);
    if (rows().IsEmpty())
        throw Refused(QStringLiteral("퇴근을 기록할 출근 기록이 없습니다."));
    // The last row in the table's current order is the check-in being completed.
    rows().Last();
    const QDateTime in = QDateTime::fromString(rows().FieldByName("GInTime").AsString(), MomentFormat);
    if (!in.isValid())
        throw Refused(QStringLiteral("마지막 출근시간을 읽을 수 없어 퇴근을 기록하지 못했습니다."));
    // Only typed check-outs are compared with the check-in; a live one takes its time as given.
    if (entry == Entry::Typed && out < in)
        throw Refused(QStringLiteral("퇴근시간이 출근시간(%1)보다 빠릅니다.\r\r날짜와 시간을 확인하세요.")
                          .arg(in.toString(MomentFormat)));
    const CheckOutValues values = JudgeCheckOut(in, out, shift, entry);
    db::Transaction transaction(Dm->Database);
    rows().Edit();
    rows().FieldByName("GOutTime").SetAsString(out.toString(MomentFormat));
    rows().FieldByName("WorkTime").SetAsFloat(double(values.workTime));
    // WorkTime keeps minutes and Workhour keeps hours; for example, 90 minutes gives 1.5.
    rows().FieldByName("Workhour").SetAsFloat(values.workTime / 60.0);
    if (!values.outStatus.isEmpty())
        rows().FieldByName("GOutStatus").SetAsString(values.outStatus);
    // An empty overTime (Sunday, or an early leave on Saturday) leaves OverTime and Overhour
    // untouched. A weekday early leave writes 0 to both.
    if (values.overTime) {
        rows().FieldByName("OverTime").SetAsFloat(double(*values.overTime));
        rows().FieldByName("Overhour").SetAsFloat(*values.overTime / 60.0);
    }
    rows().Post();
    staff().Edit();
    staff().FieldByName("Status").SetAsBoolean(false);
    staff().Post();
    transaction.Commit();
}

bool Attempt(const std::function<void()>& check)
{
    try {
        check();
        return true;
    } catch (const Refused& refusal) {
        // Refusals carry their own Korean text and appear as warnings. Any other exception appears
        // as an error.
        Dialogs::Warning(Dialogs::ErrorText(refusal));
        return false;
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
        return false;
    }
}

}
