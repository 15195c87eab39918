#include "common/BoxText.h"

#include "platform/Cp949.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x0085:  // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
        return true;
    default:
        return false;
    }
}

// A letter, digit, punctuation mark or symbol shows in quotes; a blank, a mark that joins the
// character before it or a character that shows nothing (a zero-width joiner) is named by its code.
bool showsAlone(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// So many are named; a longer text says how many more there are.
constexpr int NamedAtMost = 10;

}

QString EnterLine(QString& text, int* pos)
{
    const int at = pos ? *pos : 0;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The line feed after a carriage return makes the one blank of the pair.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (pos && i < at)
                --*pos;
            continue;
        }
        line += breaksLine(text[i]) ? QChar(' ') : text[i];
    }
    text = line;
    return Cp949Refusal(text);
}

QString Cp949Refusal(const QString& text)
{
    if (cp949::encodable(text))
        return {};
    QList<char32_t> lacking;
    QSet<char32_t> seen;
    for (const char32_t c : text.toUcs4()) {
        if (seen.contains(c))
            continue;
        seen.insert(c);
        if (!cp949::encodable(QString::fromUcs4(&c, 1)))
            lacking << c;
    }
    QStringList named;
    for (const char32_t c : lacking.first(std::min<qsizetype>(lacking.size(), NamedAtMost)))
        named << (showsAlone(c) ? "'" + QString::fromUcs4(&c, 1) + "'"
                                : QString("U+%1").arg(uint(c), 4, 16, QChar('0')).toUpper());
    if (lacking.size() > NamedAtMost)
        named << QString("외 %1자").arg(lacking.size() - NamedAtMost);
    return "저장할 수 없는 글자는 넣을 수 없습니다.\r넣지 않은 글자: " + named.join(' ');
}

void RefuseLater(QObject* box, const QString& refusal)
{
    QMetaObject::invokeMethod(box, [refusal] { Dialogs::Error(refusal); }, Qt::QueuedConnection);
}

bool InputLine(const QString& caption, const QString& prompt, QString& value, int bytes)
{
    QString before = value;
    while (Dialogs::InputQuery(caption, prompt, value)) {
        QString line = value;
        const QString refusal = EnterLine(line);
        if (!refusal.isEmpty()) {
            Dialogs::Error(refusal);
            value = before;
            continue;
        }
        const QString held = cp949::cut(line, bytes);
        if (held == value)
            return true;
        value = before = held;
    }
    return false;
}
