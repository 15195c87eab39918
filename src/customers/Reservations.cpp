/*
 * Queries the Yeyak reservation table. It checks whether a reservation is due within a lead time,
 * opens a period list with display captions, opens recipient lists for two SMS services and builds
 * the printed list's title. Dates are bound as "yyyy-MM-dd" and times as "HH:mm" strings, so the
 * SQL compares them as text.
 */
#include "customers/Reservations.h"

#include "data/uDm.h"
#include "platform/db/Query.h"

#include <QDateTime>

QList<AlertWindow> ReservationAlertWindows(const QDateTime& now, int leadMinutes)
{
    // 60LL keeps the seconds in 64 bits. Example: now 23:50 with lead 20 gives an end of 00:10 the
    // next day, and the loop yields today 23:50–24:00 and tomorrow 00:00–00:10.
    const QDateTime end = now.addSecs(60LL * (leadMinutes == 0 ? 30 : leadMinutes));
    QList<AlertWindow> windows;
    for (QDate day = now.date(); day.isValid() && day <= end.date(); day = day.addDays(1)) {
        const QString start = day == now.date() ? now.toString("HH:mm") : QString("00:00");
        const QString stop = day == end.date() ? end.toString("HH:mm") : QString("24:00");
        // The string compare drops empty windows. Example: now 23:30 with lead 30 ends at 00:00
        // the next day, whose window "00:00"–"00:00" is skipped.
        if (start < stop)
            windows << AlertWindow{day.toString("yyyy-MM-dd"), start, stop};
    }
    return windows;
}

bool ReservationDue(const QDateTime& now, int leadMinutes)
{
    db::Query& q = *Dm->QrYeyakChk;
    bool due = false;
    for (const AlertWindow& w : ReservationAlertWindows(now, leadMinutes)) {
        q.Close();
        // Since the end is excluded, the end "24:00" still takes in a reservation at "23:59".
        q.SetSQL("SELECT * FROM Yeyak WHERE (YDate = :YDate) AND (YTime >= :STime) AND (YTime < :ETime)");
        q.ParamByName("YDate").SetAsString(w.date);
        q.ParamByName("STime").SetAsString(w.start);
        q.ParamByName("ETime").SetAsString(w.end);
        q.Open();
        // Each window overwrites `due`, so the loop stops at the first hit. The query is closed
        // after every window so the next one can reuse it.
        due = !q.IsEmpty();
        q.Close();
        if (due)
            break;
    }
    return due;
}

namespace {

void bindPeriod(db::Query& q, const QString& from, const QString& to)
{
    q.ParamByName("sDate").SetAsString(from);
    q.ParamByName("eDate").SetAsString(to);
}

// The query stays open only when it has rows; an empty result is closed and gives false, which
// callers take as nothing to send.
bool openRecipients(db::Query& q, const QString& sql, const QString& from, const QString& to)
{
    q.Close();
    q.SetSQL(sql);
    bindPeriod(q, from, to);
    q.Open();
    if (!q.IsEmpty())
        return true;
    q.Close();
    return false;
}

}

void OpenReservationList(db::Query& q, const QString& from, const QString& to)
{
    q.Close();
    q.SetSQL("SELECT * FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate) ORDER BY Damdang, YDate, yTime");
    bindPeriod(q, from, to);
    q.Open();
    // The grid shows these captions as column headers, converted from UTF-8 literals; the key
    // column "No" is hidden below.
    const QList<QPair<const char*, const char*>> captions = {
        {"Name", "성명"},     {"Tel", "전화번호"}, {"Handphone", "이동전화"}, {"GDate", "접수일"},
        {"ClinicName", "크리닉명"}, {"Damdang", "담당자"}, {"yDate", "예약일"},     {"yTime", "예약시간"},
        {"yWeek", "요일"},     {"bigo", "비고"}};
    for (const auto& [field, caption] : captions)
        q.FieldByName(field).SetDisplayLabel(QString::fromUtf8(caption));
    q.FieldByName("No").SetVisible(false);
}

bool OpenXroshotRecipients(db::Query& recipients, const QString& from, const QString& to)
{
    // Besides the phone fields, every row carries the fixed dmyn value "발송함".
    return openRecipients(recipients,
                          R"~(SELECT Name, Tel as Tel1, Handphone, "발송함" as dmyn FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate))~",
                          from, to);
}

bool OpenSuremRecipients(db::Query& recipients, const QString& from, const QString& to)
{
    return openRecipients(
        recipients, "SELECT Name, Tel as Tel1, Handphone, ydate, ytime FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate)",
        from, to);
}

QString ReservationListTitle(const QDate& from, const QDate& to)
{
    return "(" + from.toString("MMdd") + "~" + to.toString("MMdd") + ")" + " 일  예약자 명단";
}
