/*
 * Prepares and runs surem SMS sends. List records become recipients with their grid dates, and
 * ticked grid rows become a queue of personalised messages, encoded to code page 949 and cut to
 * the library's field widths. The surem namespace wraps each library call, encoding text arguments
 * and copying 32-bit outputs into ints. SendQueue needs a connection opened by Connect; it
 * reconnects after a refused recipient and closes the connection itself unless the run breaks.
 */
#include "messaging/SuremSend.h"

#include "common/TextHelpers.h"
#include "messaging/SmsLibraries.h"
#include "messaging/SmsSettings.h"
#include "messaging/SmsTexts.h"
#include "platform/Cp949.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"

#include <QDate>

#include <algorithm>

namespace {

// A date as the program-wide conversion reads it (checked by IsDateString first).
QDate ProgramDate(const QString& text)
{
    // Spaces are dropped and empty pieces skipped, and a year of one or two digits is put in the
    // 2000s: "24-3-5" gives 2024-03-05. An out-of-range part gives an invalid date.
    const QStringList parts = QString(text).remove(' ').split('-', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return {};
    int year = parts[0].toInt();
    if (parts[0].size() <= 2)
        year += 2000;
    return QDate(year, parts[1].toInt(), parts[2].toInt());
}

QString Field(db::DataSet& list, const char* name)
{
    return list.FieldByName(name).AsString();
}

}

QString SuremDateText(const QString& date, const QString& time, bool isReservation)
{
    // Example: "2024-03-05" with "14:30" for a reservation gives "03월05일 14:30"; the time is
    // appended exactly as passed.
    if (!IsDateString(date))
        return {};
    const QString text = ProgramDate(date).toString("MM월dd일");
    return isReservation ? text + " " + time : text;
}

QList<SuremRecipient> ReadSuremRecipients(db::DataSet& list, bool isReservation,
                                          const std::function<void(int, int)>& progress)
{
    QList<SuremRecipient> rows;
    const db::ControlsOff quiet(list);
    // The count is read once. Progress is reported as (record number, count) for every record,
    // including records dropped for want of a mobile number that splits.
    const int count = list.RecordCount();
    for (list.First(); !list.Eof(); list.Next()) {
        SuremRecipient r;
        r.name = Field(list, "Name").trimmed();
        if (isReservation) {
            r.date1 = SuremDateText(Field(list, "YDate"), Field(list, "yTime"), true);
        } else {
            r.date1 = SuremDateText(Field(list, "YBIRTHDAY"), {}, false);
            r.date2 = SuremDateText(Field(list, "YMARRYDAY"), {}, false);
        }
        if (r.name.isEmpty())
            r.name = "고객";
        if (SplitPhoneNumber(Field(list, "Handphone"), r.hp1, r.hp2, r.hp3))
            rows << r;
        if (progress)
            progress(list.RecNo(), count);
    }
    return rows;
}

int QueueSuremMessages(const QString& message, const QList<SuremGridRow>& rows, bool isReservation,
                       QList<SuremQueued>* queue, int* overLongRow)
{
    queue->clear();
    for (int i = 0; i < rows.size(); ++i) {
        const SuremGridRow& row = rows[i];
        if (!row.checked)
            continue;
        // The placeholders are replaced before the 80-byte check, so the limit applies to each
        // recipient's own text: a long name can push one row over while the others fit.
        QString text = ReplaceAllStr(message, "{{성명}}", row.name);
        if (isReservation) {
            text = ReplaceAllStr(text, "{{예약일시분}}", row.column6);
        } else {
            text = ReplaceAllStr(text, "{{생일}}", row.column6);
            text = ReplaceAllStr(text, "{{기념}}", row.column7);
        }
        if (cp949::byteLength(text) > 80) {
            *overLongRow = i + 1;
            queue->clear();
            return -1;
        }
        // Duplicates are matched on the joined number cut to 15, and only after the length check.
        // A duplicate row that is too long therefore still ends the whole queue with -1.
        const QString phone = cp949::cut(row.hp1 + row.hp2 + row.hp3, 15);
        const bool known = std::any_of(queue->begin(), queue->end(), [&](const SuremQueued& q) { return q.Phone == phone; });
        if (known)
            continue;
        // HP1 holds four bytes: the area code of an 013 number is "0130".
        queue->append({i + 1, cp949::cutBytes(cp949::encode(row.name), 10), cp949::cutBytes(cp949::encode(row.hp1), 4),
                       cp949::cutBytes(cp949::encode(row.hp2), 4), cp949::cutBytes(cp949::encode(row.hp3), 4),
                       cp949::encode(text), phone});
    }
    return int(queue->size());
}

namespace surem {
namespace {

QByteArray B(const QString& text)
{
    return cp949::encode(text);
}

}

bool Succeeded(int result)
{
    return result == 1 || result == 79;
}

int CashCheck(const QString& id, int* cash, int* price)
{
    int32_t c = 0, p = 0;
    // The company code is read from the settings on each call; the library's int32 outputs are
    // copied into the caller's ints.
    const int r = Surem.UserCashCheck(B(id).constData(), B(SmsSettings().SuremCompanyCode).constData(), 0, &c, &p);
    *cash = c;
    *price = p;
    return r;
}

int Login(const QString& id, const QString& password, LoginInfo* info)
{
    char sender[32] = {}, cb[3][10] = {};
    int32_t cash = 0, price = 0;
    const int r = Surem.UserLogin(B(id).constData(), B(password).constData(), sender, cb[0], cb[1], cb[2], &cash, &price);
    // The last byte of each buffer is cleared before decoding, so a filled buffer still ends in a
    // terminator.
    sender[31] = '\0';
    info->sender = cp949::decode(QByteArray(sender));
    for (int i = 0; i < 3; ++i) {
        cb[i][9] = '\0';
        info->callback[i] = cp949::decode(QByteArray(cb[i]));
    }
    info->cash = cash;
    info->price = price;
    return r;
}

int Connect(int* connection)
{
    int32_t c = 0;
    const int r = Surem.SMSConnect(&c);
    *connection = c;
    return r;
}

int Close(int connection)
{
    return Surem.SMSClose(connection);
}

int Send(int connection, int count, int indexInConnection, int indexInQueue, const Sender& from,
         const SuremQueued& m, const QString& date, const QString& time, int* cash)
{
    int32_t c = 0, unused = 0;
    // Each B() temporary lives until the whole call ends, so its pointer stays valid for the
    // library; the second output is not read.
    const int r = Surem.SMSSend(connection, count, indexInConnection, indexInQueue, B(from.id).constData(),
                                B(from.name).constData(), B(SmsSettings().SuremCompanyCode).constData(),
                                B(SmsPartnerName).constData(), m.HP1.constData(), m.HP2.constData(), m.HP3.constData(),
                                m.CUSTNAME.constData(), B(from.callback[0]).constData(), B(from.callback[1]).constData(),
                                B(from.callback[2]).constData(), m.SMESSAGE.constData(), B(date).constData(),
                                B(time).constData(), &c, &unused);
    *cash = c;
    return r;
}

int UnitSend(const Sender& from, const QString& name, const QString& hp1, const QString& hp2, const QString& hp3,
             const QString& message)
{
    return Surem.SMSUnitSend(B(from.id).constData(), B(from.name).constData(),
                             B(SmsSettings().SuremCompanyCode).constData(), B(SmsPartnerName).constData(),
                             B(from.callback[0]).constData(), B(from.callback[1]).constData(),
                             B(from.callback[2]).constData(), B(name).constData(), B(hp1).constData(),
                             B(hp2).constData(), B(hp3).constData(), B(message).constData(), "00000000", "000000", 1);
}

RunResult SendQueue(int* connection, const QList<SuremQueued>& queue, const Sender& from, const QString& date,
                    const QString& time, const RunEvents& events)
{
    const int n = int(queue.size());
    // Example with five messages: if the second is refused and the form goes on, the new
    // connection gets count 5 - 2 = 3 and indexInConnection 1, and the third message goes with
    // indexInQueue 3.
    int count = n, indexInConnection = 1, indexInQueue = 1;
    RunResult run;
    for (const SuremQueued& q : queue) {
        int cash = 0;
        const int r = Send(*connection, count, indexInConnection, indexInQueue, from, q, date, time, &cash);
        // sent, recipientFailed and stopped are called without a check, so the form must set them;
        // only idle may be left empty. lastCash stays -1 until a message is taken.
        if (Succeeded(r)) {
            events.sent(q, indexInQueue);
            run.lastCash = cash;
            ++indexInConnection;
            ++indexInQueue;
        } else if (r == 0 || r == 11 || r == 78 || r == 80) {
            if (!events.recipientFailed(q, r)) {
                run.end = RunEnd::Stopped;
                break;
            }
            // A broken run returns here without the final close, with closed left at 0 and the
            // failing call's result in result.
            if (const int c = Close(*connection); c != 0)
                return {RunEnd::Broken, c, 0, run.lastCash};
            Wait(100);
            if (const int c = Connect(connection); c != 0)
                return {RunEnd::Broken, c, 0, run.lastCash};
            count = n - indexInQueue;
            indexInConnection = 1;
            ++indexInQueue;
        } else {
            events.stopped(q, r);
            run.end = RunEnd::Stopped;
            break;
        }
        if (events.idle)
            events.idle();
    }
    // This is reached after the last message and after any stop, so a stopped run also closes its
    // connection.
    run.closed = Close(*connection);
    return run;
}

}
