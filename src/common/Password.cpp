/*
 * Scrambles a password's code page 949 bytes with a 16-bit state seeded from the key and returns
 * them as hexadecimal text.
 */
#include "common/Password.h"

#include "platform/Cp949.h"

#include <cstdint>

QString StrToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString EncodePassword(const QString& password, int key)
{
    const QByteArray bytes = cp949::encode(password);
    constexpr std::uint16_t multiplier = VELONA_PASSWORD_MULT;
    constexpr std::uint16_t addend = VELONA_PASSWORD_ADD;
    auto state = static_cast<std::uint16_t>(key);
    QByteArray scrambled(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto out = static_cast<std::uint8_t>(static_cast<std::uint8_t>(bytes[i]) ^ (state >> 8));
        scrambled[i] = static_cast<char>(out);
        // The state takes in each output byte, so every mask depends on all earlier bytes; a key
        // of 0x1234 masks the first byte with 0x12.
        state = static_cast<std::uint16_t>((std::uint32_t{state} + out) * multiplier + addend);
    }
    return StrToHex(scrambled);
}
