#include "platform/db/FloatFormat.h"

#include <gtest/gtest.h>

// The one number formatter of fields and printouts, with the masks the grids and reports use.
TEST(FloatFormat, FormatsByTheMasksOfFieldsAndReports)
{
    struct Case {
        double value;
        const char* mask;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, ",0;-,0", "1,234,567"},
        {-1234, ",0;-,0", "-1,234"},
        {0, ",0;-,0", "0"},
        {1234.5, ",0;-,0", "1,235"},
        {-0.4, ",0;-,0", "0"},
        {999, ",0;-,0", "999"},
        {1000, ",0", "1,000"},
        {-1000, ",0", "-1,000"},
        {1234567, "###,##0", "1,234,567"},
        {0, "###,##0", "0"},
        {0, "###,###", ""},
        {1500, "###,###", "1,500"},
        {1.5, ",0.00", "1.50"},
        {1234.567, ",0.00", "1,234.57"},
        {2.675, "0.00", "2.68"},
        {-2.5, ",0.00;-,0.00", "-2.50"},
        {1234, ",0.;-,0.", "1,234"},
        {12500.4, "0", "12500"},
        {0.5, ",.00", ".50"},
        {12.34, "0.0'%'", "12.3%"},
        {3, "\"총 \"0\" 건\"", "총 3 건"},
        {0, ",0;-,0;\"없음\"", "없음"},
        {1.25, "0.##", "1.25"},
        {1.2, "0.##", "1.2"},
        {12.5, "", "12.5"},
        {1e20, "", "1E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::FormatFloat(c.mask, c.value), QString::fromUtf8(c.expected)) << c.value << " " << c.mask;
}
