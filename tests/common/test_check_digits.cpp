/*
 * Table-driven checks of CheckResidentNo and AddEanCheckDigit, each case naming the input and what
 * should come back.
 */
#include "common/CheckDigits.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(CheckResidentNo, ReadsValidNumbersAndRejectsTheRest)
{
    struct Case {
        const char* text;
        bool valid;
        const char* birthDate;
        const char* sex;
    };
    const Case cases[] = {
        {"800101-1234560", true, "1980-01-01", "남"},
        {"991231-2123452", true, "1999-12-31", "여"},
        {"050301-3123458", true, "2005-03-01", "남"},
        {"100715-4234562", true, "2010-07-15", "여"},
        {"  800101 - 123 4560 ", true, "1980-01-01", "남"},
        {"800101.1234560", true, "1980-01-01", "남"},
        {"800101가1234560", false, "", ""},   // a Hangul separator is two bytes: 15 in all
        {"800101 1234560", false, "", ""},    // a blank separator goes with the blanks: 13 left
        {"800101-123456", false, "", ""},
        {"800101-12345601", false, "", ""},
        {"800101-1234561", false, "", ""},    // wrong check digit
        {"800101-5234561", false, "", ""},    // sex digit beyond 4, check digit right
        {"800101-0234567", false, "", ""},
        {"8001O1-1234560", false, "", ""},    // letter O for a zero
        {"80010a-1234560", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // Preset so the cases show both outputs are emptied when a number is rejected. The seventh
        // digit sets century and sex: 1 or 2 the 1900s, 3 or 4 the 2000s, odd for 남 and even for
        // 여. '-', '.' and blanks between digits are dropped.
        QString birthDate = "filled";
        QString sex = "filled";
        EXPECT_EQ(CheckResidentNo(c.text, birthDate, sex), c.valid) << c.text;
        EXPECT_EQ(birthDate, QString::fromUtf8(c.birthDate)) << c.text;
        EXPECT_EQ(sex, QString::fromUtf8(c.sex)) << c.text;
    }
}

TEST(AddEanCheckDigit, AppendsTheWeightedCheckDigit)
{
    // The appended digit brings the weighted sum up to the next multiple of ten: 35 gives 5, 33
    // gives 7, and 60 gives 0. Any non-digit yields an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"880000000001", "8800000000015"},  // sum 35
        {"880000000010", "8800000000107"},  // sum 33
        {"1234567", "12345670"},            // EAN-8, sum 60
        {"03600029145", "036000291452"},    // UPC-A
        {"400638133393", "4006381333931"},
        {"88012a", ""},
    };
    for (const auto& [digits, expected] : cases)
        EXPECT_EQ(AddEanCheckDigit(digits), expected) << digits;
}
