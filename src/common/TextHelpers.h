#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

// Text, date, phone and e-mail helpers. The byte forms work on code page 949 text: positions are
// 1-based byte positions, comparisons exact and case-sensitive, and a Hangul syllable is simply two
// bytes. An empty pattern matches nowhere.

// Whether the pattern matches the text at position p; on a match, behind (when given) receives
// the position just behind it.
bool MatchAt(const QByteArray& text, const QByteArray& pattern, int p, int* behind = nullptr);

QByteArray LeftChars(const QByteArray& text, int n);
QByteArray RightChars(const QByteArray& text, int n);
QByteArray MidChars(const QByteArray& text, int start, int n);

// Position of the k-th match from the left (or from the right); matches never overlap. 0: none.
int PosNth(const QByteArray& text, const QByteArray& pattern, int k);
int RPosNth(const QByteArray& text, const QByteArray& pattern, int k);

QByteArray RemoveStr(const QByteArray& text, const QByteArray& pattern);
QByteArray ReplaceAllStr(const QByteArray& text, const QByteArray& pattern, const QByteArray& replacement);
// Removes up to n leading (trailing) repeats of the pattern; n <= 0 removes them all.
QByteArray TrimLeadingStr(const QByteArray& text, const QByteArray& pattern, int n);
QByteArray TrimTrailingStr(const QByteArray& text, const QByteArray& pattern, int n);

// The same removal and replacement on a screen's text, matched character by character, so that
// characters the code page lacks survive.
QString RemoveStr(const QString& text, const QString& pattern);
QString ReplaceAllStr(const QString& text, const QString& pattern, const QString& replacement);

// Whether the whole text is a 32-bit integer: leading blanks, one sign, decimal digits, or
// hexadecimal digits after "$", "x" or "0x".
bool IsIntegerStr(const QByteArray& text);
bool IsIntegerStr(const QString& text);

// "일" for Sunday to "토" for Saturday; empty for an invalid date.
QString KoreanWeekdayName(const QDate& date);

// Splits a phone number into area code, exchange and last four digits. False when the number has
// fewer than 7 digits (all three parts empty) or the exchange is not 3 or 4 digits long (parts filled).
bool SplitPhoneNumber(const QByteArray& text, QByteArray& area, QByteArray& exchange, QByteArray& last4);
bool SplitPhoneNumber(const QString& text, QString& area, QString& exchange, QString& last4);

// Whether the text is a date written "yyyy-mm-dd", with at least 10 bytes other than blanks.
bool IsDateString(const QByteArray& text);
bool IsDateString(const QString& text);

// Letters, digits, "-", "." and "_" only.
bool IsEmailPart(const QByteArray& text);
bool IsValidEmail(const QByteArray& text);
bool IsValidEmail(const QString& text);
