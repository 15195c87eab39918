/*
 * Table-driven checks of FormatFloat, FloatToStr and FormatValue, the number formatting that
 * fields and printouts share. Each case pairs a display mask with a value and the exact text
 * expected. The cases cover ';' sections for positive, negative and zero values, grouping commas,
 * required and optional digits, quoted literals, rounding and the empty mask.
 */
#include "platform/db/Field.h"
#include "platform/db/FloatFormat.h"

#include <gtest/gtest.h>

using db::FloatToStr;
using db::FormatFloat;

// The one number formatter of fields and printouts, with the masks the grids and reports use.
TEST(FormatFloat, FormatsByTheMasksOfFieldsAndReports)
{
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Worth tracing: '###,###' gives empty text for 0 because it has no required digit. 2.675 is
    // stored slightly below 2.675, yet it gives 2.68 because rounding works on the decimal.
    // 1234567890123456 keeps only 15 significant digits, so its last group reads 460.
    const Case cases[] = {
        {",0;-,0", 1234567, "1,234,567"},
        {",0;-,0", 1234567.4, "1,234,567"},
        {",0;-,0", -1234, "-1,234"},
        {",0;-,0", -1234.5, "-1,235"},       // halves round away from zero
        {",0;-,0", 1234.5, "1,235"},
        {",0;-,0", 999.5, "1,000"},
        {",0;-,0", 999, "999"},
        {",0;-,0", 12, "12"},
        {",0;-,0", 0, "0"},
        {",0;-,0", -0.4, "0"},               // rounds to zero: no sign
        {",0", 1000, "1,000"},
        {",0", -1000, "-1,000"},
        {"###,##0", 1234567, "1,234,567"},
        {"###,##0", 0, "0"},
        {"###,###", 0, ""},
        {"###,###", 1500, "1,500"},
        {"#,##0", 1234, "1,234"},
        {"#,##0", 0, "0"},
        {"#,##0", -5, "-5"},                 // one section: a minus sign in front
        {"#,##0", 123456789012.0, "123,456,789,012"},
        {",0;-,0", -999999999999999.0, "-999,999,999,999,999"},
        {",0;-,0", 1234567890123456.0, "1,234,567,890,123,460"},   // 15 significant digits, as always
        {",0.00", 1.5, "1.50"},
        {",0.00", 1234.567, "1,234.57"},
        {"0.00", 2.675, "2.68"},
        {",.00", 2.675, "2.68"},             // the decimal it shows, not its binary value
        {",.00", 1234.5, "1,234.50"},
        {",.00", 0.5, ".50"},
        {",0.00;-,0.00", -2.5, "-2.50"},
        {",0.;-,0.", 1234, "1,234"},
        {",0.;-,0.", 2500.5, "2,501"},       // a point without places writes no point
        {",0.;-,0.", -3.2, "-3"},
        {"0", 12500.4, "12500"},
        {"000", 7, "007"},
        {"0.00", 2.5e-7, "0.00"},
        {"0.##", 1.25, "1.25"},
        {"0.##", 1.2, "1.2"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 1, "1"},
        {"0.0'%'", 12.34, "12.3%"},
        {"\"총 \"0\" 건\"", 3, "총 3 건"},
        {"#,##0원", 1000, "1,000원"},
        {"'약 '0", 3.4, "약 3"},
        {",0;-,0;\"없음\"", 0, "없음"},
        {",0;-,0;-", 0, "-"},                // zero section
        {",0;(,0)", -42, "(42)"},
        {",0;", -42, "-42"},                 // empty negative section: the first one with a sign
        {"", 12.5, "12.5"},
        {"", 1e20, "1E20"},
    };
    // The mask and value are streamed on failure so the broken row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text))
            << c.format << " with " << c.value;
}

TEST(FormatFloat, EmptyFormatAndFloatToStrGiveTheShortestPlainNumber)
{
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet written at 15 significant digits it reads 0.3.
    EXPECT_EQ(FormatFloat("", 0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToStr(1234.5), "1234.5");
    EXPECT_EQ(FloatToStr(100), "100");
    EXPECT_EQ(FloatToStr(-0.25), "-0.25");
    EXPECT_EQ(FloatToStr(123456789012345.0), "123456789012345");
    // Very large and very small magnitudes switch to an exponent with a capital E and no plus sign
    // or padding.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
}

TEST(FormatValue, FormatsNumbersOnlyAndShowsNullAsEmpty)
{
    using db::FieldType;
    // Only numeric field types use the mask: a String of digits comes back as it is, a null as
    // empty text, and a Boolean as True.
    EXPECT_EQ(db::FormatValue(QVariant(qint64(1500)), FieldType::Integer, ",0;-,0"), "1,500");
    EXPECT_EQ(db::FormatValue(QVariant(2.5), FieldType::Float, ""), "2.5");
    EXPECT_EQ(db::FormatValue(QVariant(), FieldType::Float, ",0;-,0"), "");
    EXPECT_EQ(db::FormatValue(QVariant("1000"), FieldType::String, ",0;-,0"), "1000");
    EXPECT_EQ(db::FormatValue(QVariant(qint64(1)), FieldType::Boolean, ""), "True");
}
