#pragma once
#include "messaging/RecipientList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace db {
class DataSet;
}

// What the surem forms compute without a window: the recipients of a hand-over list, the
// personalised queue, and the service's calls with their arguments in code page 949.

struct SuremRecipient {
    QString name;
    QString hp1, hp2, hp3;
    // Reservation list: the reservation's date and time; customer list: this year's birthday and
    // anniversary (second). Empty when the list's date is not a date.
    QString date1, date2;
};

// The grid text of a list date: "MM월dd일 " and the time for a reservation, "MM월dd일" for a
// birthday or anniversary; empty when the text is no date.
QString SuremDateText(const QString& date, const QString& time, bool isReservation);

// The rows of the list (fields Name, YDate, yTime, Handphone of a reservation list, or Name,
// YBIRTHDAY, YMARRYDAY, Handphone of a customer list) that have a mobile number that splits into
// its three parts. `progress` receives each row's record number.
QList<SuremRecipient> ReadSuremRecipients(db::DataSet& list, bool isReservation, const ListProgress& progress = {});

// A grid row as the queue reads it.
struct SuremGridRow {
    bool checked = false;
    QString name;
    QString hp1, hp2, hp3;
    QString column6, column7;
};

// One message of the send queue, cut to the widths of its fields as bytes of code page 949.
struct SuremQueued {
    int Num = 0;  // the grid row, from 1
    QByteArray CUSTNAME, HP1, HP2, HP3, SMESSAGE;
    QString Phone;
};

// The personalised message of each ticked row, duplicates of a number left out (the first row
// wins). -1 when a message passes 80 bytes; *overLongRow then holds its grid row.
int QueueSuremMessages(const QString& message, const QList<SuremGridRow>& rows, bool isReservation,
                       QList<SuremQueued>* queue, int* overLongRow);

// The calls of "surem.dll" (it must be loaded), with the texts converted for it.
namespace surem {

struct LoginInfo {
    QString sender;
    QString callback[3];
    int cash = 0;
    int price = 0;
};

bool Succeeded(int result);  // 1 or 79
int CashCheck(const QString& id, int* cash, int* price);
int Login(const QString& id, const QString& password, LoginInfo* info);
int Connect(int* connection);
int Close(int connection);

struct Sender {
    QString id;
    QString name;
    QString callback[3];
};
int Send(int connection, int count, int indexInConnection, int indexInQueue, const Sender& from,
         const SuremQueued& message, const QString& date, const QString& time, int* cash);
int UnitSend(const Sender& from, const QString& name, const QString& hp1, const QString& hp2, const QString& hp3,
             const QString& message);

// What a send run tells its form while it goes.
struct RunEvents {
    // The service took the message; `sent` counts the messages of the queue so far.
    std::function<void(const SuremQueued& message, int sent)> sent;
    // The recipient was refused (0, 11, 78 or 80); true goes on over a new connection.
    std::function<bool(const SuremQueued& message, int result)> recipientFailed;
    // Any other result: the run stops after this message.
    std::function<void(const SuremQueued& message, int result)> stopped;
    // After each message that the run goes on from, for the window to keep up.
    std::function<void()> idle;
};
enum class RunEnd {
    Done,     // every message was taken or its recipient refused
    Stopped,  // by the user or by a result that ends the run
    Broken,   // closing or reopening the connection failed: `result` says why, the run ends at once
};
struct RunResult {
    RunEnd end = RunEnd::Done;
    int result = 0;     // the failed close or connect of a broken run
    int closed = 0;     // the closing call's result after a run that was not broken
    int lastCash = -1;  // the balance after the last message taken, or -1
};
// Sends the queue in order over the open connection, each message by its own call, with the count
// of the connection's messages and the indexes in the connection and the queue; a refused
// recipient that the form answers with "go on" is followed by a new connection, whose count is the
// messages still to come. Closes the connection at the end unless the run broke.
RunResult SendQueue(int* connection, const QList<SuremQueued>& queue, const Sender& from, const QString& date,
                    const QString& time, const RunEvents& events);

}
