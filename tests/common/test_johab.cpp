/*
 * Checks that WansungToJohab rewrites each two-byte CP949 Hangul syllable as its Johab pair, and
 * uses glibc's iconv as the reference for every syllable. Single bytes pass through, the listed
 * non-syllable pairs either stay or become two blanks, and the output keeps the input's length.
 * WansungToJohabChar does the same to one pair held in two chars, in place.
 */
#include "common/Johab.h"
#include "platform/Cp949.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// glibc's own converter, an independent reference for the syllables.
QByteArray iconvJohab(const QByteArray& cp949)
{
    iconv_t cd = iconv_open("JOHAB", "CP949");
    char in[2] = {cp949[0], cp949[1]};
    char out[8];
    char* src = in;
    char* dst = out;
    size_t srcLeft = 2;
    size_t dstLeft = sizeof out;
    // Only the argument's first two bytes are converted. When iconv returns (size_t)-1 the helper
    // answers an empty array, so a pair iconv refuses never compares equal to a two-byte result.
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // dst - out is the number of bytes iconv wrote into the 8-byte buffer.
    return r == static_cast<size_t>(-1) ? QByteArray() : QByteArray(out, dst - out);
}

// Builds a byte array from ints so that values above 0x7F need no cast at each call site; each int
// keeps only its low 8 bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += static_cast<char>(v);
    return b;
}

}

TEST(WansungToJohab, EverySyllableOfTheCodePageMatchesIconv)
{
    int ksx1001 = 0;
    int extended = 0;
    // Walks every lead byte 0x81–0xFE and trail byte 0x41–0xFE. It keeps only pairs that
    // cp949::decode turns into exactly one character in U+AC00..U+D7A3, the precomposed syllable
    // block.
    for (int a = 0x81; a <= 0xFE; ++a) {
        for (int b = 0x41; b <= 0xFE; ++b) {
            const QByteArray pair = bytes({a, b});
            const QString text = cp949::decode(pair);
            if (text.size() != 1 || text[0].unicode() < 0xAC00 || text[0].unicode() > 0xD7A3)
                continue;
            (a >= 0xB0 && b >= 0xA1 ? ksx1001 : extended) += 1;
            // ASSERT stops the walk at the first mismatch and prints the input pair in hex.
            ASSERT_EQ(WansungToJohab(pair).toHex(), iconvJohab(pair).toHex()) << pair.toHex().constData();
        }
    }
    // Pairs with lead ≥ 0xB0 and trail ≥ 0xA1 must number 2350. All pairs together must number
    // 11172, which is 0xD7A3 − 0xAC00 + 1, so the walk meets as many pairs as the block has
    // syllables.
    EXPECT_EQ(ksx1001, 2350);
    EXPECT_EQ(ksx1001 + extended, 11172);
}

TEST(WansungToJohab, PairsOutsideTheSyllables)
{
    struct Case {
        const char* what;
        QByteArray in;
        QByteArray out;
    };
    // Expected outputs are written by hand. Known syllables map to fixed pairs, and the middle dot
    // and a lone jamo keep their bytes. Hanja, row 0xC9, an undefined pair and a bad trail byte
    // each become two spaces, and a lead byte with nothing after it becomes one space.
    const Case cases[] = {
        {"가", bytes({0xB0, 0xA1}), bytes({0x88, 0x61})},
        {"나", bytes({0xB3, 0xAA}), bytes({0x90, 0x61})},
        {"다", bytes({0xB4, 0xD9}), bytes({0x94, 0x61})},
        {"힝", bytes({0xC8, 0xFE}), bytes({0xD3, 0xB7})},
        {"middle dot stays", bytes({0xA1, 0xA4}), bytes({0xA1, 0xA4})},
        {"single jamo stays", bytes({0xA4, 0xA1}), bytes({0xA4, 0xA1})},
        {"Hanja 家 becomes blanks", cp949::encode("家"), "  "},
        {"row 0xC9 becomes blanks", bytes({0xC9, 0xA1}), "  "},
        {"no character in the code page", bytes({0x88, 0x20}), "  "},
        {"second byte 0xFF names no syllable", bytes({0xB0, 0xFF}), "  "},
        {"lead byte last in the text", bytes({'A', 0xB0}), "A "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WansungToJohab(c.in).toHex(), c.out.toHex()) << c.what;
}

TEST(WansungToJohab, KeepsSingleBytesAndTheLength)
{
    const QByteArray ascii = "Tel: 02-123-4567 (ok) ~!@#$%^&*_+=";
    EXPECT_EQ(WansungToJohab(ascii), ascii);

    const QByteArray name = cp949::encode("홍길동 123");
    const QByteArray johab = WansungToJohab(name);
    ASSERT_EQ(johab.size(), name.size());
    // The name's three syllables sit at offsets 0, 2 and 4, and each is checked against iconv. The
    // space and digits from offset 6 must pass through unchanged.
    for (int i = 0; i < 6; i += 2)
        EXPECT_EQ(johab.mid(i, 2), iconvJohab(name.mid(i, 2))) << i;
    EXPECT_EQ(johab.mid(6), " 123");
}

TEST(WansungToJohab, CharConvertsInPlace)
{
    char a = static_cast<char>(0xB0);
    char b = static_cast<char>(0xA2);  // 각
    // Both chars are taken by reference and overwritten: 0xB0 0xA2 becomes 0x88 0x62.
    WansungToJohabChar(a, b);
    EXPECT_EQ(bytes({static_cast<unsigned char>(a), static_cast<unsigned char>(b)}).toHex(), "8862");
}
