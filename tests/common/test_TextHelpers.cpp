/*
 * Checks the byte and text helpers with tables of inputs and expected results, each looped over
 * with the input printed on failure. For QByteArray, positions and counts are 1-based and count
 * bytes, so Hangul built by K takes two bytes a syllable and can be cut or matched mid-character;
 * the QString forms work on whole characters. Where a helper has both overloads, the loop runs
 * both and expects the same answer.
 */
#include "common/TextHelpers.h"

#include "platform/Cp949.h"

#include <gtest/gtest.h>

namespace {

using B = QByteArray;

// Code page 949 bytes of a text, for the Hangul cases.
B K(const char* utf8) { return cp949::encode(QString::fromUtf8(utf8)); }

// Bytes as spaced hex, so a failure with a split syllable shows which bytes came out.
std::string Show(const B& bytes) { return bytes.toHex(' ').toStdString(); }

}

TEST(TextHelpers, MatchAtReportsThePositionBehind)
{
    // p is the 1-based start to try; behind is the position just past the match: "bc" at 2 covers
    // bytes 2 and 3, so behind is 4. Start 0, an empty pattern and a case difference all fail.
    const struct {
        B text, pattern;
        int p;
        bool match;
        int behind;
    } cases[] = {
        {"abcabc", "bc", 2, true, 4}, {"abcabc", "bc", 5, true, 7}, {"abcabc", "bc", 6, false, 0},
        {"abc", "abcd", 1, false, 0}, {"abc", "a", 0, false, 0},    {"abc", "", 1, false, 0},
        {"abc", "B", 2, false, 0},    {"", "a", 1, false, 0},
    };
    for (const auto& c : cases) {
        // Zeroed each pass, so the failing cases, which expect 0, hold whether MatchAt writes
        // behind or leaves it.
        int behind = 0;
        EXPECT_EQ(MatchAt(c.text, c.pattern, c.p, &behind), c.match) << c.text.data() << " " << c.p;
        EXPECT_EQ(behind, c.behind) << c.text.data() << " " << c.p;
    }
}

TEST(TextHelpers, LeftRightAndMidCountBytes)
{
    // A count past the end gives nothing rather than the whole text. MidChars pulls its start into
    // range, so 10 on six bytes acts as 6 and yields "f". It then gives nothing if the count would
    // run past the end: from 2, five bytes fit and six do not.
    const struct {
        B result, expected;
    } cases[] = {
        {LeftChars("abc", 4), ""},
        {LeftChars("abc", 3), "abc"},
        {LeftChars("abc", 0), ""},
        {LeftChars("abc", 1), "a"},
        {RightChars("abc", 0), ""},
        {RightChars("abc", 2), "bc"},
        {RightChars("abc", 4), ""},
        {MidChars("abcdef", 0, 3), "abc"},
        {MidChars("abcdef", 10, 1), "f"},
        {MidChars("abcdef", 10, 2), ""},
        {MidChars("abcdef", 2, 5), "bcdef"},
        {MidChars("abcdef", 2, 6), ""},
        {MidChars("abcdef", 3, 0), ""},
        {MidChars("abcdef", 3, -1), ""},
        {MidChars("", 1, 1), ""},
        // A syllable is two bytes and may be split.
        {LeftChars(K("홍길동"), 3), K("홍").append(K("길")[0])},
        {RightChars(K("a홍"), 2), K("홍")},
        {MidChars(K("a홍b"), 2, 2), K("홍")},
        {MidChars(K("a홍b"), 3, 2), B(1, K("홍")[1]).append('b')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << Show(c.result);
}

TEST(TextHelpers, NthMatchFromEitherEnd)
{
    // k counts matches that do not overlap; the result is the 1-based byte start of the k-th, or
    // 0. In "aaaa" the matches of "aa" start at 1 and 3 from the left and at 3 and 1 from the
    // right, so k=3 finds none.
    const struct {
        B text, pattern;
        int k, left, right;
    } cases[] = {
        {"aaaa", "aa", 2, 3, 1}, {"aaaa", "aa", 1, 1, 3}, {"aaaa", "aa", 3, 0, 0},
        {"aaa", "aa", 1, 1, 2},  {"aaa", "aa", 2, 0, 0},  {"abc", "abcd", 1, 0, 0},
        {"a-b-c", "-", 2, 4, 2}, {"a-b-c", "-", 0, 0, 0}, {"a-b-c", "-", -1, 0, 0},
        {"abc", "", 1, 0, 0},    {"", "a", 1, 0, 0},      {K("가나가"), K("가"), 2, 5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PosNth(c.text, c.pattern, c.k), c.left) << Show(c.text) << " k=" << c.k;
        EXPECT_EQ(RPosNth(c.text, c.pattern, c.k), c.right) << Show(c.text) << " k=" << c.k;
    }
}

TEST(TextHelpers, RemoveAndReplaceScanOnceLeftToRight)
{
    // Each scan steps past what it removed or inserted and never rescans it: "aa" out of "aaa"
    // leaves "a", and "a" to "aa" in "aa" stops at four bytes. An empty pattern leaves the text
    // unchanged.
    const struct {
        B result, expected;
    } cases[] = {
        {RemoveStr(B("1,234,567"), ","), "1234567"},
        {RemoveStr(B("aaa"), "aa"), "a"},
        {RemoveStr(B("abc"), ""), "abc"},
        {RemoveStr(B(""), ","), ""},
        {RemoveStr(K("홍 길 동"), " "), K("홍길동")},
        {ReplaceAllStr(B("abab"), "ab", "b"), "bb"},
        {ReplaceAllStr(B("aaa"), "aa", "b"), "ba"},
        {ReplaceAllStr(B("aa"), "a", "aa"), "aaaa"},
        {ReplaceAllStr(B("abc"), "", "x"), "abc"},
        {ReplaceAllStr(B("C:\\DATA\\DATA"), "\\DATA", "\\Images\\"), "C:\\Images\\\\Images\\"},
        // Byte matching: a pattern can match the second byte of one syllable and the first of the next.
        {RemoveStr(K("가가"), B("\xA1\xB0")), B("\xB0\xA1")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << Show(c.result);
}

TEST(TextHelpers, ScreenTextFormsMatchWholeCharactersAndKeepEveryCharacter)
{
    EXPECT_EQ(RemoveStr(QString("1,234,567"), ","), "1234567");
    EXPECT_EQ(RemoveStr(QString("o'brien '홍'"), "'"), "obrien 홍");
    EXPECT_EQ(ReplaceAllStr(QString("aaa"), "aa", "b"), "ba");
    // "갂" is 81 41 in code page 949: removing "A" from the bytes would break it, not from the text.
    EXPECT_EQ(RemoveStr(QString::fromUtf8("갂A"), "A"), QString::fromUtf8("갂"));
    // A surrogate pair and an accented letter beside the comma survive whole.
    EXPECT_EQ(RemoveStr(QString::fromUtf8("é😀,1"), ","), QString::fromUtf8("é😀1"));
}

TEST(TextHelpers, TrimLeadingAndTrailingRepeats)
{
    // n caps how many repeats go; 0 or below removes them all, so from "0001230" n=2 leaves
    // "01230". Repeats go whole: "aaa" keeps one "a" at either end.
    const struct {
        B text, pattern;
        int n;
        B leading, trailing;
    } cases[] = {
        {"0001230", "0", 2, "01230", "000123"}, {"0001230", "0", 0, "1230", "000123"},
        {"0001230", "0", -1, "1230", "000123"}, {"ababx", "ab", 1, "abx", "ababx"},
        {"xabab", "ab", 0, "xabab", "x"},       {"aaa", "aa", 0, "a", "a"},
        {"aaaa", "aa", 0, "", ""},              {"abc", "", 0, "abc", "abc"},
        {"", "a", 0, "", ""},                   {K("  홍  "), " ", 0, K("홍  "), K("  홍")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimLeadingStr(c.text, c.pattern, c.n), c.leading) << c.text.data() << " n=" << c.n;
        EXPECT_EQ(TrimTrailingStr(c.text, c.pattern, c.n), c.trailing) << c.text.data() << " n=" << c.n;
    }
}

TEST(TextHelpers, IsIntegerStrFollowsTheIntegerConversion)
{
    // Both overloads must agree: a leading blank but no trailing one or tab, one sign, and hex
    // after "$", "x" or "0x". Only 32-bit values pass, where hex may fill all 32 bits ($FFFFFFFF)
    // but decimal stops at 2147483647.
    const struct {
        const char* text;
        bool integer;
    } cases[] = {
        {"", false},          {"1a", false},         {" 12", true},          {"99", true},
        {"-1", true},         {"0", true},           {"+7", true},           {"12 ", false},
        {" ", false},         {"-", false},          {"+-1", false},         {"1.5", false},
        {"$1F", true},        {"x1f", true},         {"0x1F", true},         {"0X10", true},
        {"-$10", true},       {"$", false},          {"0x", false},          {"$G", false},
        {"2147483647", true}, {"2147483648", false}, {"-2147483648", true},  {"-2147483649", false},
        {"$FFFFFFFF", true},  {"$100000000", false}, {"00000000000042", true}, {"99999999999", false},
        {"\t1", false},       {"5", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerStr(B(c.text)), c.integer) << "'" << c.text << "'";
        EXPECT_EQ(IsIntegerStr(QString(c.text)), c.integer) << "'" << c.text << "'";
    }
    EXPECT_FALSE(IsIntegerStr(K("１")));
}

TEST(TextHelpers, KoreanWeekdayName)
{
    const char* const expected[] = {"월", "화", "수", "목", "금", "토", "일"};
    for (int i = 0; i < 7; ++i) // 2024-01-01 was a Monday
        EXPECT_EQ(KoreanWeekdayName(QDate(2024, 1, 1 + i)), QString::fromUtf8(expected[i])) << i;
    EXPECT_EQ(KoreanWeekdayName(QDate(2000, 2, 29)), QString::fromUtf8("화"));
    // An invalid date gives an empty string.
    EXPECT_EQ(KoreanWeekdayName(QDate()), QString());
}

TEST(TextHelpers, SplitPhoneNumber)
{
    const struct {
        const char* text;
        bool ok;
        const char *area, *exchange, *last4;
    } cases[] = {
        {"02-123-4567", true, "02", "123", "4567"},
        {"010-1234-5678", true, "010", "1234", "5678"},
        {"031)555-1234", true, "031", "555", "1234"},
        {"555-1234", true, "", "555", "1234"},
        {"123456", false, "", "", ""},
        {"02-12345-6789", false, "02", "12345", "6789"},
        {"0130-123-4567", true, "0130", "123", "4567"},
        {"01312345678", false, "0130", "0131234", "5678"},
        {"(02) 1234 5678", true, "02", "1234", "5678"},
        {"전화 010.9876.5432 번", true, "010", "9876", "5432"},
        {"0311234", false, "031", "", "1234"},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        // Preset to "x" so each case proves every part is overwritten even on failure: a
        // five-digit exchange returns false yet hands back all three parts.
        QString area = "x", exchange = "x", last4 = "x";
        EXPECT_EQ(SplitPhoneNumber(QString::fromUtf8(c.text), area, exchange, last4), c.ok) << c.text;
        EXPECT_EQ(area, c.area) << c.text;
        EXPECT_EQ(exchange, c.exchange) << c.text;
        EXPECT_EQ(last4, c.last4) << c.text;
        B a, e, l;
        EXPECT_EQ(SplitPhoneNumber(K(c.text), a, e, l), c.ok) << c.text;
        EXPECT_EQ(e, B(c.exchange)) << c.text;
    }
}

TEST(TextHelpers, IsDateString)
{
    // Digits count more than layout: "2024-1-015" and "24-001-005" pass while "2024-1-5" fails.
    // Blanks and a trailing '-' are allowed; '/', a time or Korean units are not.
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"2024-01-05", true},     {"2024-1-5", false},       {"2024-13-45", false},    {"", false},
        {"    -  -  ", false},    {"2024-02-29", true},      {"2023-02-29", false},    {"2024-1-015", true},
        {" 2024-01-05 ", true},   {"2024 - 01 - 05", true},  {"2024-01-05-", true},    {"2024-01-05x", false},
        {"2024/01/05", false},    {"2024-01", false},        {"0000-01-05", false},    {"9999-12-31", true},
        {"20240-01-05", false},   {"02024-01-05", true},     {"24-001-005", true},     {"00-001-005", true},     {"2024-00-10", false},
        {"2024-01-05 10:00", false}, {"2024년01월05일", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDateString(QString::fromUtf8(c.text)), c.date) << "'" << c.text << "'";
        EXPECT_EQ(IsDateString(K(c.text)), c.date) << "'" << c.text << "'";
    }
}

TEST(TextHelpers, IsValidEmail)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"@ab.cd", true},           {"kim@a.b", false},         {"kim@ab.c", false},      {"kim@.abc.de", false},
        {"kim..lee@ab.cd", false},  {"kim@ab..cd", false},      {"kim@ab@cd.ef", false},  {"kim lee@ab.cd", false},
        {"kim_01@ab.cd", true},     {"Kim.Lee-2@mail.co.kr", true}, {"kim@ab.cd.", false}, {"kim.ab.cd", false},
        {"", false},                {"kim@abcd", false},        {"kim@ab.cd ", false},    {"홍@ab.cd", false},
        {"kim@ab.c.", false},       {"kim@a.bc", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
        EXPECT_EQ(IsValidEmail(K(c.text)), c.valid) << c.text;
    }
    // Letters, digits, '-', '_' and '.' pass, as does an empty part; '+' and Hangul bytes do not.
    EXPECT_TRUE(IsEmailPart(""));
    EXPECT_TRUE(IsEmailPart("a-Z_9.x"));
    EXPECT_FALSE(IsEmailPart("a+b"));
    EXPECT_FALSE(IsEmailPart(K("홍")));
}
