#pragma once
#include "messaging/RecipientList.h"
#include "messaging/SmsLibraries.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace db {
class DataSet;
}

// What the Xroshot form computes without a window: the recipients of a hand-over list, the
// batches of a send, the send time; and the service's calls with their texts in code page 949.

struct XroshotRecipient {
    QString name;
    QString mobile;  // digits, or empty when it is no mobile number
    QString phone;   // digits, or empty when it is no phone number
    bool checked = true;
};

// The rows of the list (fields Name, Tel1, HandPhone) that have a usable mobile or phone number.
QList<XroshotRecipient> ReadXroshotRecipients(db::DataSet& list, const ListProgress& progress = {});

enum class XroshotKind { Sms = 1, Voice = 2 };

struct XroshotBatch {
    QString text;  // "name:number;" per entry
    int entries = 0;
};
struct XroshotBatches {
    QList<XroshotBatch> batches;
    int total = 0;
    bool overLimit = false;  // a 101st batch would have been needed
};

// The batches of at most 100 entries and 3,300 bytes of the ticked rows. An SMS goes to the mobile
// number; a voice message to the basic number chosen (phone or mobile), else to the other one.
XroshotBatches BuildXroshotBatches(const QList<XroshotRecipient>& rows, XroshotKind kind, bool phoneFirst);

// The send time "yyyyMMddHHmmss": the reserved date, hour and minute, or 0.003 day from now.
QString XroshotSendTime(bool reserved, const QDate& date, const QString& hour, const QString& minute,
                        const QDateTime& now);
// Whether a send time lies before the moment.
bool XroshotTimeIsPast(const QString& sendTime, const QDateTime& now);

// The check of a send's input, in the service's order; empty when it may go.
QString XroshotInputError(XroshotKind kind, const QString& subject, const QString& callbackNumber,
                          const QString& text);

// The calls of "x_msggate_r.dll" (it must be loaded).
namespace xroshot {

struct Account {
    QString id, password, domain, serviceCode, client;
};

int Bind(const Account& a, XroshotCallback callback, int* result);
void Unbind(const Account& a);
struct Member {
    QString number, sender, mobile;
};
int UserInfo(const Account& a, Member* info, int* result);
struct Money {
    int billing = 0, payment = 0, balance = 0;
};
int MoneyStatus(const Account& a, const QString& number, Money* money, int* result);
int Submit(const Account& a, XroshotKind kind, int batch, const QString& subject, const QString& sendTime,
           const QString& callbackNumber, int answers, const XroshotBatch& entries, const QString& text);

// What every batch of a send carries.
struct Submission {
    XroshotKind kind = XroshotKind::Sms;
    QString subject, sendTime, callbackNumber;
    int answers = 0;
    QString text;
};
// Submits the batches in order, numbered from 1, each up to four times until the service takes it:
// `refused` hears each refused attempt with the call's result, `taken` each batch taken. Gives the
// number of batches given up.
int SubmitBatches(const Account& a, const Submission& s, const QList<XroshotBatch>& batches,
                  const std::function<void(int batch, int result)>& refused, const std::function<void(int batch)>& taken);

}
