/*
 * Builds a complete e-mail as raw bytes. Texts become CP949 bytes labelled euc-kr: header texts
 * are written as base64 encoded words, and the body as base64 in 76-character lines. Without
 * attachments, the body's own headers follow the top headers directly. Otherwise the message is
 * multipart/mixed, with the body as its first part and each attachment as a base64 part after it.
 * The boundary is built from the same UUID as the Message-ID.
 */
#include "messaging/EmailMessage.h"

#include "platform/Cp949.h"

#include <QLocale>
#include <QUuid>

namespace {

constexpr int kWordBytes = 39;  // 52 characters of base64: a header line with its name stays within 78

QByteArray Base64Lines(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray lines;
    // Each line holds 76 base64 characters and ends in CRLF; the last line may be shorter.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        lines += b64.mid(i, 76) + "\r\n";
    return lines;
}

QByteArray CrLf(const QString& text)
{
    QString t = text;
    // Lone CR and LF are first collapsed to LF, so an existing CRLF does not end up doubled when
    // every LF is turned back into CRLF.
    t.replace("\r\n", "\n").replace('\r', '\n').replace('\n', "\r\n");
    return cp949::encode(t);
}

QByteArray RfcDate(const QDateTime& date)
{
    // The offset in minutes. For example, +540 becomes "+0900", and -210 becomes "-0330".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QString("%1%2%3")
                             .arg(offset < 0 ? '-' : '+')
                             .arg(qAbs(offset) / 60, 2, 10, QChar('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QChar('0'));
    // The C locale keeps the day and month names in English whatever the system language is.
    return (QLocale::c().toString(date, "ddd, d MMM yyyy HH:mm:ss ") + zone).toLatin1();
}

QByteArray Address(const QString& address)
{
    return "<" + address.toLatin1() + ">";
}

// A file name or a name as a parameter: plain when it is safe ASCII, else encoded words.
QByteArray ParameterValue(const QString& text)
{
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() >= 32 && c.unicode() < 127 && c != '"' && c != '\\';
    // Encoded words are joined with a fold, but a quoted parameter must stay on one line, so each
    // fold becomes a space.
    return '"' + (plain ? text.toLatin1() : EncodedWords(text).replace("\r\n ", " ")) + '"';
}

}

QByteArray EncodedWords(const QString& text)
{
    const QByteArray bytes = cp949::encode(text);
    QList<QByteArray> words;
    for (qsizetype at = 0; at < bytes.size();) {
        // Cuts at most 39 bytes at a whole-character boundary, as wholeCharPrefix reports, so a
        // two-byte character is never split between words. An empty text gives no words at all.
        const int n = cp949::wholeCharPrefix(bytes.mid(at), kWordBytes);
        words << "=?euc-kr?B?" + bytes.mid(at, n).toBase64() + "?=";
        at += n;
    }
    return words.join("\r\n ");
}

QByteArray BuildEmailMessage(const EmailContent& c, const QString& to, const QDateTime& date)
{
    // One UUID serves both the Message-ID and the multipart boundary.
    const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    QByteArray m;
    // The sender's encoded name is folded onto its own line before the address.
    m += "From: " + EncodedWords(c.fromName) + "\r\n " + Address(c.fromAddress) + "\r\n";
    m += "To: " + Address(to) + "\r\n";
    m += "Subject: " + EncodedWords(c.subject) + "\r\n";
    m += "Date: " + RfcDate(date) + "\r\n";
    // The Message-ID uses the part of the sender's address after '@' as its domain.
    m += "Message-ID: <" + id + "@" + c.fromAddress.section('@', 1).toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "X-Mailer: Microsoft Outlook Express 6.00.2600.0000\r\n";
    m += "X-Priority: 3\r\n";
    const QByteArray bodyPart = QByteArray("Content-Type: ") + (c.html ? "text/html" : "text/plain") +
                                "; charset=\"euc-kr\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                Base64Lines(CrLf(c.body));
    if (c.attachments.isEmpty())
        return m + bodyPart;
    const QByteArray boundary = "----=_NextPart_" + id;
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n\r\n";
    m += "--" + boundary + "\r\n" + bodyPart;
    for (const EmailAttachment& a : c.attachments) {
        const QByteArray name = ParameterValue(a.fileName);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: application/octet-stream; name=" + name + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
        m += Base64Lines(a.bytes);
    }
    return m + "--" + boundary + "--\r\n";
}
