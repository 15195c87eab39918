/*
 * Tests the password scrambler. StrToHex writes each byte as two upper-case hex digits, and
 * EncodePassword runs the text's bytes through a 16-bit state seeded from the key, then writes the
 * result in hex. The output is therefore twice as long as the byte count.
 */
#include "common/Password.h"
#include "platform/Cp949.h"

#include <QRegularExpression>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(StrToHex, TwoUpperCaseDigitsPerByteHighHalfFirst)
{
    EXPECT_EQ(StrToHex("abc"), "616263");
    EXPECT_EQ(StrToHex(QByteArray("\x00\x0f\xa0\xff", 4)), "000FA0FF");
    EXPECT_EQ(StrToHex({}), "");
}

TEST(EncodePassword, ScramblesWithTheRunningState)
{
    // One step by hand: state = key; out = byte ^ (state >> 8); state = (state + out) * mult + add.
    const quint16 key = 0x1234;
    // The first byte is masked by the key's high byte, 0x12. The state then absorbs that output
    // byte, and its new high byte masks the second.
    const auto first = static_cast<quint8>('a' ^ 0x12);
    const auto state = static_cast<quint16>((key + first) * VELONA_PASSWORD_MULT + VELONA_PASSWORD_ADD);
    const auto second = static_cast<quint8>('b' ^ (state >> 8));
    EXPECT_EQ(EncodePassword("ab", key), StrToHex(QByteArray{} + char(first) + char(second)));
    // Only the key's low 16 bits count.
    EXPECT_EQ(EncodePassword("ab", key + 0x10000), EncodePassword("ab", key));
}

TEST(EncodePassword, LengthsCaseAndDeterminism)
{
    EXPECT_EQ(EncodePassword("", PasswordKey), "");
    const QString ten = "abcdef1234";
    const QString encoded = EncodePassword(ten, PasswordKey);
    EXPECT_EQ(encoded.size(), 20);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(encoded).hasMatch()) << encoded.toStdString();
    EXPECT_EQ(EncodePassword(ten, PasswordKey), encoded);
    EXPECT_NE(EncodePassword(ten, PasswordKey + 1), encoded);
    // The single Hangul character yields four hex digits, so two bytes. Length follows bytes, not
    // characters.
    EXPECT_EQ(EncodePassword("홍", PasswordKey).size(), 4);
    EXPECT_EQ(EncodePassword(InitialPassword, PasswordKey).size(), 2 * int(qstrlen(InitialPassword)));
}

TEST(EncodePassword, ChangingOneByteChangesTheRestToo)
{
    // The first four bytes encode the same and the fifth byte's own digits differ. Because each
    // output feeds back into the state, every later byte differs too.
    const QString a = EncodePassword("1234567890", PasswordKey);
    const QString b = EncodePassword("1234X67890", PasswordKey);
    EXPECT_EQ(a.left(8), b.left(8));
    EXPECT_NE(a.mid(8, 2), b.mid(8, 2));
    EXPECT_NE(a.mid(10), b.mid(10));
}
