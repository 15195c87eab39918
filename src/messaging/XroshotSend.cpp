/*
 * Prepares and submits Xroshot sends of SMS or voice messages. Recipients read from a list keep
 * only digit strings that look like a phone or mobile number. The ticked recipients are packed
 * into batches of "name:number;" entries. The xroshot namespace wraps the library calls, encoding
 * strings to code page 949 and decoding outputs from fixed 32-byte buffers. SubmitBatches sends
 * each batch with the shared Submission values and retries it.
 */
#include "messaging/XroshotSend.h"

#include "common/TextHelpers.h"
#include "messaging/SmsLibraries.h"
#include "platform/Cp949.h"
#include "platform/db/DataSet.h"

namespace {

QString Digits(const QString& text)
{
    // Keeps ASCII digits only: "010-1234-5678" gives "01012345678".
    QString d;
    for (QChar c : text)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

}

QList<XroshotRecipient> ReadXroshotRecipients(db::DataSet& list, const ListProgress& progress)
{
    QList<XroshotRecipient> rows;
    ReadRecipientList(
        list,
        [&] {
            XroshotRecipient r;
            // Spaces, colons and semicolons are stripped because a batch entry has the form
            // "name:number;", and these characters would break it.
            r.name = RemoveStr(RemoveStr(RemoveStr(list.FieldByName("Name").AsString(), " "), ":"), ";");
            if (r.name.isEmpty())
                r.name = "성명없음";
            const QString phone = Digits(list.FieldByName("Tel1").AsString());
            // A phone number needs at least nine digits and a leading 0. A mobile number needs at
            // least ten digits and a leading 01. A row with neither is skipped.
            if (phone.size() > 8 && phone.startsWith('0'))
                r.phone = phone;
            const QString mobile = Digits(list.FieldByName("HandPhone").AsString());
            if (mobile.size() > 9 && mobile.startsWith("01"))
                r.mobile = mobile;
            if (!r.phone.isEmpty() || !r.mobile.isEmpty())
                rows << r;
        },
        progress);
    return rows;
}

XroshotBatches BuildXroshotBatches(const QList<XroshotRecipient>& rows, XroshotKind kind, bool phoneFirst)
{
    XroshotBatches b;
    // The result starts with one empty batch, so it always holds at least one batch, even when no
    // row is ticked.
    b.batches.append(XroshotBatch{});
    for (const XroshotRecipient& r : rows) {
        if (!r.checked)
            continue;
        QString number = r.mobile;
        if (kind == XroshotKind::Voice) {
            const QString& first = phoneFirst ? r.phone : r.mobile;
            const QString& second = phoneFirst ? r.mobile : r.phone;
            // For a voice send with the phone first: an empty phone falls back to the mobile
            // number, and a row with neither number is skipped.
            number = first.isEmpty() ? second : first;
        }
        if (number.isEmpty())
            continue;
        const QString entry = r.name + ":" + number + ";";
        XroshotBatch* current = &b.batches.last();
        // A new batch starts when the current one holds 100 entries or when this entry would take
        // it past 3,300 bytes. At 100 batches the function returns at once with overLimit set, and
        // total counts only the entries already placed.
        if (current->entries == 100 || cp949::byteLength(current->text + entry) > 3300) {
            if (b.batches.size() == 100) {
                b.overLimit = true;
                return b;
            }
            b.batches.append(XroshotBatch{});
            current = &b.batches.last();
        }
        current->text += entry;
        ++current->entries;
        ++b.total;
    }
    return b;
}

QString XroshotSendTime(bool reserved, const QDate& date, const QString& hour, const QString& minute,
                        const QDateTime& now)
{
    if (reserved)
        return date.toString("yyyyMMdd") + hour + minute + "00";
    return now.addMSecs(259200).toString("yyyyMMddHHmmss");
}

bool XroshotTimeIsPast(const QString& sendTime, const QDateTime& now)
{
    // Both strings have the same fixed-width digit form, so comparing them as text orders them in
    // time.
    return sendTime < now.toString("yyyyMMddHHmmss");
}

QString XroshotInputError(XroshotKind kind, const QString& subject, const QString& callbackNumber, const QString& text)
{
    // The checks run in order and the first failure is returned. The length limit is 80 bytes for
    // SMS and 1,000 for voice, counted in code page 949.
    const bool sms = kind == XroshotKind::Sms;
    if (subject.isEmpty())
        return sms ? "문자제목이 입력되지 않았습니다.\r문자제목을 입력하세요"
                   : "메세지 제목이 입력되지 않았습니다.\r메세지 제목을 입력하세요";
    if (callbackNumber.isEmpty())
        return sms ? "회신번호가 입력되지 않았습니다.\r회신번호를 내용를 입력하세요"
                   : "회신번호가 입력되지 않았습니다.\r회신번호를 입력하세요";
    if (text.isEmpty())
        return "전송할 내용이 입력되지 않았습니다.\r전송할 내용를 입력하세요";
    if (cp949::byteLength(text) > (sms ? 80 : 1000))
        return sms ? "전송할 내용이 80바이트를 초과 하였습니다.\r전송할 내용의 입력 글자수를 줄이세요"
                   : "전송할 내용이 1000바이트를 초과 하였습니다.\r전송할 내용의 입력 글자수를 줄이세요";
    return {};
}

namespace xroshot {
namespace {

QByteArray B(const QString& text)
{
    return cp949::encode(text);
}

QString Text(char* buffer)
{
    buffer[31] = '\0';
    return cp949::decode(QByteArray(buffer));
}

}

int Bind(const Account& a, XroshotCallback callback, int* result)
{
    int32_t r = 0;
    const int call = Xroshot.fn_x_bind(1, B(a.id).constData(), B(a.password).constData(), B(a.domain).constData(), 1,
                                       callback, 0, 0, &r);
    *result = r;
    return call;
}

void Unbind(const Account& a)
{
    Xroshot.fn_x_unbind(B(a.id).constData(), B(a.password).constData());
}

int UserInfo(const Account& a, Member* info, int* result)
{
    char number[32] = {}, unused[32] = {}, sender[32] = {}, mobile[32] = {};
    int32_t r = 0;
    const int call = Xroshot.fn_x_user_info(B(a.id).constData(), B(a.domain).constData(), B(a.serviceCode).constData(),
                                            B(a.client).constData(), number, unused, sender, mobile, &r);
    info->number = Text(number);
    info->sender = Text(sender);
    info->mobile = Text(mobile);
    *result = r;
    return call;
}

int MoneyStatus(const Account& a, const QString& number, Money* money, int* result)
{
    int32_t o[11] = {}, r = 0;
    const int call = Xroshot.fn_x_money_status(B(a.id).constData(), B(a.domain).constData(), B(number).constData(),
                                               B(a.client).constData(), &o[0], &o[1], &o[2], &o[3], &o[4], &o[5],
                                               &o[6], &o[7], &o[8], &o[9], &o[10], &r);
    // Of the eleven outputs, only the first, second and fourth are kept.
    money->billing = o[0];
    money->payment = o[1];
    money->balance = o[3];
    *result = r;
    return call;
}

int Submit(const Account& a, XroshotKind kind, int batch, const QString& subject, const QString& sendTime,
           const QString& callbackNumber, int answers, const XroshotBatch& entries, const QString& text)
{
    const bool sms = kind == XroshotKind::Sms;
    // The kind is passed as its number (1 for SMS, 2 for voice). The text fills one of the two
    // slots depending on the kind, and the other slot gets an empty string.
    return Xroshot.fn_x_submit_2(int(kind), 1, 1, B(a.id).constData(), B(a.domain).constData(),
                                 B(a.serviceCode).constData(), B(a.client).constData(), batch, B(subject).constData(),
                                 B(sendTime).constData(), B(callbackNumber).constData(), answers, entries.entries,
                                 B(entries.text).constData(), sms ? B(text).constData() : "",
                                 sms ? "" : B(text).constData(), 0, "");
}

int SubmitBatches(const Account& a, const Submission& s, const QList<XroshotBatch>& batches,
                  const std::function<void(int, int)>& refused, const std::function<void(int)>& taken)
{
    int givenUp = 0;
    for (int batch = 1; batch <= batches.size(); ++batch) {
        bool accepted = false;
        // Result 1 means the batch was taken. Each failed try is reported to refused, so a batch
        // can be refused up to four times before it is given up, and later batches still go.
        // Example: with three batches and the second refused four times, refused is called four
        // times, taken(1) and taken(3) run, and the function returns 1.
        for (int attempt = 0; attempt < 4 && !accepted; ++attempt) {
            const int r = Submit(a, s.kind, batch, s.subject, s.sendTime, s.callbackNumber, s.answers,
                                 batches[batch - 1], s.text);
            accepted = r == 1;
            if (!accepted)
                refused(batch, r);
        }
        if (!accepted) {
            ++givenUp;
            continue;
        }
        taken(batch);
    }
    return givenUp;
}

}
