#pragma once
#include <QList>
#include <QString>

class QDate;
class QDateTime;
namespace db {
class DataSet;
class Query;
}

// One day's stretch of the reservation alert: reservations on `date` from `start` (included) to
// `end` (excluded), times as "HH:MM".
struct AlertWindow {
    QString date;
    QString start;
    QString end;
    bool operator==(const AlertWindow&) const = default;
};

// The stretch from now to now plus the lead time (minutes; 0 counts as 30), one window per day it
// touches: a stretch past midnight runs to "24:00" and goes on from "00:00" the next day.
QList<AlertWindow> ReservationAlertWindows(const QDateTime& now, int leadMinutes);
// Whether a reservation falls in one of those windows.
bool ReservationDue(const QDateTime& now, int leadMinutes);

// Opens the reservations of the period (dates "yyyy-MM-dd", both included) on the query, by staff
// member, date and time, with the board's column captions.
void OpenReservationList(db::Query& list, const QString& from, const QString& to);

// The board's hand-over lists in the recipient query, for the first and the second SMS service;
// false (the query closed) when the period has no reservation.
bool OpenXroshotRecipients(db::Query& recipients, const QString& from, const QString& to);
bool OpenSuremRecipients(db::Query& recipients, const QString& from, const QString& to);

// The printed list's title: "(0315~0320) 일  예약자 명단" for 2025-03-15 to 2025-03-20.
QString ReservationListTitle(const QDate& from, const QDate& to);
