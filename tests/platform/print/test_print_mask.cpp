/*
 * FormatValue prints null as empty, groups numbers and numeric text by thousands, passes other
 * text through unchanged, and leaves a number plain under an empty mask.
 */
#include "platform/print/PrintMask.h"

#include <gtest/gtest.h>

TEST(PrintMask, ValuesOfEveryKind)
{
    EXPECT_EQ(print::FormatValue(QVariant(), ",0"), "");
    EXPECT_EQ(print::FormatValue(QVariant(1234), ",0"), "1,234");
    // The negative section applies, and the half rounds away from zero: -1234.5 becomes "-1,235".
    EXPECT_EQ(print::FormatValue(QVariant(-1234.5), ",0;-,0"), "-1,235");
    EXPECT_EQ(print::FormatValue(QVariant("2500"), ",0"), "2,500");
    EXPECT_EQ(print::FormatValue(QVariant("결제 처리"), ",0"), "결제 처리");
    EXPECT_EQ(print::FormatValue(QVariant(1234), ""), "1234");
}
