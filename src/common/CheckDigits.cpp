/*
 * Validates resident registration numbers by their weighted check digit, deriving the birth date
 * and sex, and appends EAN/UPC check digits to digit strings.
 */
#include "common/CheckDigits.h"

#include "platform/Cp949.h"

#include <array>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct SexAndCentury {
    char digit;
    const char* sex;
    const char* century;
};

constexpr std::array<SexAndCentury, 4> SexDigits{{
    {'1', "남", "19"},
    {'2', "여", "19"},
    {'3', "남", "20"},
    {'4', "여", "20"},
}};

}

bool CheckResidentNo(const QString& text, QString& birthDate, QString& sex)
{
    birthDate.clear();
    sex.clear();
    // Counted in code page 949 bytes, as typed into the form's box.
    const QByteArray number = cp949::encode(text).replace(' ', QByteArray());
    if (number.size() != 14)
        return false;
    constexpr std::array<int, 12> weights{2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    // Index 6, the separator, is skipped. The twelve digits before the last take weights 2..9 and
    // 2..5. The last digit is only checked here to be a digit.
    for (int i = 0, w = 0; i < 14; ++i) {
        if (i == 6)
            continue;
        if (!isDigit(number[i]))
            return false;
        if (w < 12)
            sum += (number[i] - '0') * weights[w++];
    }
    // For example, sum 150 gives 150 mod 11 = 7, and (11 − 7) mod 10 = 4, which must equal the
    // last digit.
    if ((11 - sum % 11) % 10 != number[13] - '0')
        return false;
    for (const auto& s : SexDigits) {
        // number[7], the first digit after the separator, picks the century and sex. The month and
        // day are copied without checking.
        if (s.digit != number[7])
            continue;
        birthDate = QString::fromLatin1(s.century + number.mid(0, 2) + '-' + number.mid(2, 2) + '-' + number.mid(4, 2));
        sex = QString::fromUtf8(s.sex);
        return true;
    }
    return false;
}

QString AddEanCheckDigit(const QString& digits)
{
    int sum = 0;
    int weight = 3;
    // Weights alternate 3, 1, 3… from the rightmost digit, because the check digit goes to its
    // right. For example, "123" gives 3·3 + 2·1 + 1·3 = 14, and (10 − 4) mod 10 = 6, so the result
    // is "1236". An empty text gives "0".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits[i];
        if (c < u'0' || c > u'9')
            return {};
        sum += (c.unicode() - u'0') * weight;
        weight = 4 - weight;
    }
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}
