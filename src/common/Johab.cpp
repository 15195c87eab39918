#include "common/Johab.h"

#include "platform/Cp949.h"

#include <array>
#include <cstdint>

namespace {

constexpr int HangulRows = 25;
constexpr int HangulColumns = 94;
constexpr int HangulCount = HangulRows * HangulColumns;

// The five-bit Johab values of the 21 vowels, in Unicode order.
constexpr std::array<std::uint16_t, 21> JohabVowel{3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                   18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

std::uint16_t johabOfSyllable(char16_t syllable)
{
    const int s = syllable - 0xAC00;
    const int initial = s / (21 * 28);
    const int vowel = s / 28 % 21;
    const int final = s % 28;
    // Finals: 1 is "none", and the Johab values skip 18.
    const int finalCode = final == 0 ? 1 : final <= 16 ? final + 1 : final + 2;
    return static_cast<std::uint16_t>(0x8000 | (initial + 2) << 10 | JohabVowel[vowel] << 5 | finalCode);
}

// The syllable that code page 949 gives the pair, or 0 when it is no Hangul syllable.
char16_t syllableOf(unsigned char a, unsigned char b)
{
    const QString text = cp949::decode(QByteArray{reinterpret_cast<const char*>(&a), 1} + char(b));
    if (text.size() != 1 || text[0].unicode() < 0xAC00 || text[0].unicode() > 0xD7A3)
        return 0;
    return text[0].unicode();
}

const std::array<std::uint16_t, HangulCount>& johabTable()
{
    static const auto table = [] {
        std::array<std::uint16_t, HangulCount> t{};
        for (int i = 0; i < HangulCount; ++i)
            t[i] = johabOfSyllable(syllableOf(0xB0 + i / HangulColumns, 0xA1 + i % HangulColumns));
        return t;
    }();
    return table;
}

void setPair(char& first, char& second, std::uint16_t code)
{
    first = static_cast<char>(code >> 8);
    second = static_cast<char>(code & 0xFF);
}

bool isLeadByte(unsigned char c)
{
    return c > 0x80;
}

}

void WansungToJohabChar(char& first, char& second)
{
    const unsigned char a = first;
    const unsigned char b = second;
    // Outside the KS X 1001 area only the code page's extended syllables are characters the
    // terminal can show.
    if (a < 0xA1 || b < 0xA1) {
        const char16_t syllable = syllableOf(a, b);
        setPair(first, second, syllable ? johabOfSyllable(syllable) : 0x2020);
        return;
    }
    const int index = (a - 0xB0) * HangulColumns + (b - 0xA1);
    if (index < 0)
        return;
    // A second byte of 0xFF is no character; its index would name the next row's syllable.
    if (index < HangulCount && b != 0xFF)
        setPair(first, second, johabTable()[index]);
    else
        setPair(first, second, 0x2020);
}

QByteArray WansungToJohab(const QByteArray& text)
{
    QByteArray out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!isLeadByte(static_cast<unsigned char>(out[i])))
            continue;
        if (i + 1 == out.size()) {
            out[i] = ' ';
            break;
        }
        WansungToJohabChar(out[i], out[i + 1]);
        ++i;
    }
    return out;
}
