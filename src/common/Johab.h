#pragma once
#include <QByteArray>

// Code page 949 text for the rewritable-card terminal, which shows Hangul in the Johab code of
// KS X 1001. The output keeps the input's length: every two-byte character becomes two bytes.
//
// - A Hangul syllable becomes its Johab code; that holds for the 2350 syllables of KS X 1001 and
//   also for the code page's extended syllables (lead bytes 0x81 to 0xC6 with a second byte
//   below 0xA1), which the terminal's Johab set holds as well.
// - KS X 1001 symbols and single jamo (rows 0xA1 to 0xAF) stay unchanged.
// - Hanja, row 0xC9 and every other two-byte character the terminal cannot show become two blanks;
//   so does a lead byte standing last in the text (one blank, for its one byte).
// - Bytes up to 0x80 pass unchanged.
QByteArray WansungToJohab(const QByteArray& text);

// Converts one two-byte character in place.
void WansungToJohabChar(char& first, char& second);
