#include "platform/Cp949.h"

#include <gtest/gtest.h>

TEST(Cp949, RoundTripsHangulAsciiAndMixed)
{
    for (const QString& s : {QString("abc 123"), QString("홍길동"), QString("A홍1길 동b")}) {
        EXPECT_EQ(cp949::decode(cp949::encode(s)), s);
    }
    EXPECT_EQ(cp949::encode("가"), QByteArray("\xB0\xA1"));
    EXPECT_EQ(cp949::byteLength("홍길동abc"), 9);
    EXPECT_EQ(cp949::encode(""), QByteArray());
}

TEST(Cp949, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // An emoji (a surrogate pair) and a Thai letter have no code in 949.
    EXPECT_EQ(cp949::encode(QString::fromUtf8("a😀b\u0E01c")), QByteArray("a?b?c"));
    // Many in a row, a half pair alone, and Hangul between them.
    EXPECT_EQ(cp949::encode(QString::fromUtf8("😀😀가") + QChar(0xD83D) + "b" + QChar(0xDE00)),
              QByteArray("??") + cp949::encode("가") + "?b?");
}

TEST(Cp949, CutsAtTheLastWholeCharacter)
{
    struct Case {
        QString text;
        int max;
        QString expected;
    } cases[] = {
        {"홍길동", 6, "홍길동"}, {"홍길동", 5, "홍길"}, {"홍길동", 4, "홍길"}, {"홍길동", 1, ""},
        {"a홍b", 2, "a"},        {"a홍b", 3, "a홍"},     {"abc", 0, ""},         {"ab", 10, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp949::cut(c.text, c.max), c.expected) << c.text.toStdString() << " " << c.max;
        EXPECT_LE(cp949::encode(cp949::cut(c.text, c.max)).size(), c.max);
    }
}
