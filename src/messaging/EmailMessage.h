#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One e-mail as the bulk e-mail form sends it to each recipient: code page 949 labelled "euc-kr",
// the display name, the subject and file names as RFC 2047 encoded words (so that no typed line
// break can start a header), the body in base64, and with attachments a multipart/mixed message.

struct EmailAttachment {
    QString fileName;  // without its folder
    QByteArray bytes;
};

struct EmailContent {
    QString fromName;
    QString fromAddress;
    QString subject;
    QString body;
    bool html = true;
    QList<EmailAttachment> attachments;
};

// The bytes of the message for one recipient, CRLF line ends, ready for DATA.
QByteArray BuildEmailMessage(const EmailContent& content, const QString& to, const QDateTime& date);

// An RFC 2047 header text: "=?euc-kr?B?…?=" words of whole characters, folded between words.
QByteArray EncodedWords(const QString& text);
