#pragma once
#include <QByteArray>
#include <QString>

// Code page 949 (the Korean Windows code page), as the tables, ini files and SMS services store text.
namespace cp949 {
// Characters the code page lacks become '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
int byteLength(const QString& text);
// Whether every character of the text is one the code page has.
bool encodable(const QString& text);
// Length of the longest prefix of at most maxBytes that ends on a whole character.
int wholeCharPrefix(const QByteArray& bytes, int maxBytes);
// The text cut to at most maxBytes bytes, never splitting a two-byte character.
QByteArray cutBytes(const QByteArray& bytes, int maxBytes);
QString cut(const QString& text, int maxBytes);
}
