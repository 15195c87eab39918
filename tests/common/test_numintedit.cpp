/*
 * Tests the integer edit in two layers: free functions that parse and format its text and decide
 * what a typed key does, and the TNumIntEdit widget built on them. The widget shows thousands
 * separators and a fixed number of decimals while unfocused, and plain digits while focused. It
 * clamps values to Min and Max, and filters keys, input-method commits and inserted text so that
 * only ASCII digits, one leading minus and one separator get in. ScriptedDialogs records the
 * message boxes, so each test can check which messages appeared.
 */
#include "common/uNumIntEdit.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

TEST(NumIntText, ParseAndForms)
{
    // Grouping commas are dropped and surrounding spaces trimmed. Text that is no number,
    // overflows qint64, holds two separators or has a minus inside reads as 0, and the decimals of
    // 1,234.00 are dropped to give 1234.
    const std::pair<const char*, qint64> parsed[] = {
        {"1,234,567", 1234567}, {" -42 ", -42}, {"-", 0}, {".", 0}, {"", 0}, {"12a", 0},
        {"99999999999999999999", 0}, {"1,234.00", 1234}, {"1.2.3", 0}, {"1-2", 0},
    };
    for (auto [text, value] : parsed)
        EXPECT_EQ(ParseNumIntText(text), value) << text;

    // NumIntNumberText groups by thousands and pads the requested decimals after the given
    // separator. The qint64 minimum must format even though its magnitude has no positive qint64.
    // NumIntFixedText writes the value without grouping.
    EXPECT_EQ(NumIntNumberText(1234567, 0, '.'), "1,234,567");
    EXPECT_EQ(NumIntNumberText(-1234, 2, '.'), "-1,234.00");
    EXPECT_EQ(NumIntNumberText(999, 0, '.'), "999");
    EXPECT_EQ(NumIntNumberText(std::numeric_limits<qint64>::min(), 0, '.'), "-9,223,372,036,854,775,808");
    EXPECT_EQ(NumIntFixedText(-1234567, 1, '.'), "-1234567.0");
}

TEST(NumIntKey, FiltersTypedCharacters)
{
    using R = NumIntKeyResult;
    // The fields are Min, Max, the number of decimals and the decimal separator, in that order.
    const NumIntLimits whole{-100, 1000, 0, '.'};
    const NumIntLimits decimals{-100, 1000, 2, '.'};
    const NumIntLimits positive{0, 1000, 0, '.'};
    struct Case {
        const char* text;
        int selStart, selLength;
        char key;
        NumIntLimits limits;
        R::Kind kind;
        const char* replaced;
        bool outOfRange;
    };
    // Each case gives the text, the selection the key replaces, and the expected kind. Accept lets
    // the key through, Refuse drops it, and Replace supplies the new text itself. Replace comes
    // when a lone minus or separator needs a zero, or when the result would leave the range. In
    // that case the text becomes the crossed limit: 100 followed by 1 is 1001, above 1000, so it
    // becomes 1,000.
    const Case cases[] = {
        {"12", 2, 0, '\b', whole, R::Accept, "", false},
        {"12", 2, 0, '3', whole, R::Accept, "", false},
        {"12", 2, 0, 'a', whole, R::Refuse, "", false},
        {"12", 2, 0, '.', whole, R::Refuse, "", false},        // no decimals
        {"1.2", 3, 0, '.', decimals, R::Refuse, "", false},    // a second separator
        {"1.25", 4, 0, '3', decimals, R::Refuse, "", false},   // a third decimal
        {"1.25", 3, 1, '3', decimals, R::Accept, "", false},   // the selection is replaced
        {"", 0, 0, '-', positive, R::Refuse, "", false},       // Min is not negative
        {"12", 1, 0, '-', whole, R::Refuse, "", false},        // not at the start
        {"-1", 0, 0, '-', whole, R::Refuse, "", false},        // already there
        {"", 0, 0, '-', whole, R::Replace, "-0", false},
        {"", 0, 0, '.', decimals, R::Replace, "0.0", false},
        {"100", 3, 0, '1', whole, R::Replace, "1,000", true},  // 1001 above Max
        {"-10", 3, 0, '1', whole, R::Replace, "-100", true},   // -101 below Min
        {"100", 0, 3, '5', whole, R::Accept, "", false},
    };
    for (const Case& c : cases) {
        const R r = NumIntKey(c.text, c.selStart, c.selLength, QChar(c.key), c.limits);
        EXPECT_EQ(r.kind, c.kind) << c.text << " + " << c.key;
        if (c.kind == R::Replace) {
            EXPECT_EQ(r.text, c.replaced) << c.text << " + " << c.key;
            EXPECT_EQ(r.outOfRange, c.outOfRange) << c.text << " + " << c.key;
        }
    }
    // "-0" has its zero selected; "0.0" its last zero; a limit is all selected.
    const R minus = NumIntKey("", 0, 0, '-', whole);
    // A Replace also carries the selection to apply. In -0 it is the zero at offset 1, so the next
    // digit overwrites it. In 0.0 it is the last zero at offset 2, and for a limit it is the whole
    // of 1,000, five characters.
    EXPECT_EQ(std::pair(minus.selStart, minus.selLength), std::pair(1, 1));
    const R sep = NumIntKey("", 0, 0, '.', decimals);
    EXPECT_EQ(std::pair(sep.selStart, sep.selLength), std::pair(2, 1));
    const R limit = NumIntKey("100", 3, 0, '1', whole);
    EXPECT_EQ(std::pair(limit.selStart, limit.selLength), std::pair(0, 5));
}

TEST(TNumIntEdit, ShowsTheValueWithSeparatorsAndEditsItWithout)
{
    ScriptedDialogs dialogs;
    QWidget window;
    // Both widgets are owned by window. The line edit exists only to take focus, since the edit's
    // shown form changes as focus enters or leaves it.
    auto* edit = new TNumIntEdit(&window);
    auto* other = new QLineEdit(&window);
    edit->move(0, 0);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // Focus changes need an active window, so the test stops if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), "0");
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);

    edit->SetValue(1234567);
    EXPECT_EQ(edit->text(), "1,234,567");
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), "1234567");
    EXPECT_EQ(edit->selectedText(), "1234567");
    // Taking focus selected the whole text, so the 8 replaces it.
    QTest::keyClicks(edit, "8x");  // the letter does nothing
    EXPECT_EQ(edit->text(), "8");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), "8");
    EXPECT_EQ(edit->Value(), 8);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(TNumIntEdit, KeepsTheValueInRange)
{
    ScriptedDialogs dialogs;
    TNumIntEdit edit;
    // 3000000000 exceeds the default Max and is clamped to 2147483647.
    edit.SetValue(3000000000LL);  // the default message is silent
    EXPECT_EQ(edit.Value(), 2147483647);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    edit.ErrorMessage = "범위를 벗어났습니다.";
    edit.SetMax(5);
    EXPECT_EQ(edit.Value(), 5);
    EXPECT_TRUE(dialogs.shown().isEmpty());  // a new limit pulls the value back without a message
    // -2147483648 lies one below the default Min of -2147483647, so it is clamped to Min. With
    // ErrorMessage now set, that text is shown exactly once.
    edit.SetValue(-2147483648LL);
    EXPECT_EQ(edit.Value(), -2147483647);
    EXPECT_EQ(dialogs.texts(), QStringList{"범위를 벗어났습니다."});

    dialogs.clear();
    // A Min above the current Max, or a Max below the current Min, is rejected. Both limits stay
    // at 5, and a fixed English message is shown for each attempt.
    edit.SetMin(10);
    EXPECT_EQ(edit.Min(), 5);
    edit.SetMax(1);
    EXPECT_EQ(edit.Max(), 5);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Min-Value has to be less than or equal to Max-Value !",
                                            "Max-Value has to be greater than or equal to Min-Value !"}));
    edit.setText("77");  // typed or pasted past the limit: read back clamped
    EXPECT_EQ(edit.Value(), 5);
}

TEST(TNumIntEdit, TypingMinusWithANonNegativeMinDoesNothing)
{
    ScriptedDialogs dialogs;
    TNumIntEdit edit;
    edit.SetMin(0);
    edit.setText("");
    // With Min 0 the minus is refused, so only the 5 arrives.
    QTest::keyClicks(&edit, "-5");
    EXPECT_EQ(edit.text(), "5");
    edit.SetMin(-10);
    edit.setText("");
    QTest::keyClick(&edit, '-');
    EXPECT_EQ(edit.text(), "-0");
    EXPECT_EQ(edit.selectedText(), "0");
    QTest::keyClicks(&edit, "11");  // -11 is below Min: the text becomes Min, all selected
    EXPECT_EQ(edit.text(), "-10");
    EXPECT_EQ(edit.selectedText(), "-10");
}

TEST(TNumIntEdit, DigitsShowDecimalsAndReadBackTheWholeValue)
{
    TNumIntEdit edit;
    edit.SetValue(1234);
    // Digits is capped at 18, so a request for 30 gives 18.
    edit.SetDigits(30);
    EXPECT_EQ(edit.Digits(), 18);
    edit.SetDigits(2);
    // The shown separator comes from the system locale, so the expected text is built from it. The
    // read-back is checked only where that separator is a dot.
    EXPECT_EQ(edit.text(), "1,234" + QString(QLocale::system().decimalPoint()) + "00");
    if (QLocale::system().decimalPoint() == ".") {
        EXPECT_EQ(edit.Value(), 1234);
    }
}

// Digits only, whatever way the text arrives: only ASCII digits count, a key of two units (an emoji)
// types nothing, and an input method's or a paste's text must be a number.
TEST(TNumIntEdit, TakesOnlyDigitsFromEveryKindOfInput)
{
    ScriptedDialogs dialogs;
    TNumIntEdit edit;
    edit.show();
    edit.setText("12");
    edit.setCursorPosition(2);

    // A KeyPress event carries its text directly, so characters no test keyboard would type can be
    // sent. Full-width and Arabic-Indic threes are Unicode digits but not ASCII, and neither may
    // be typed.
    const auto key = [&](const QString& text) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &event);
    };
    key(QString::fromUtf8("３"));  // full-width three
    key(QString::fromUtf8("٣"));  // Arabic-Indic three
    key(QString::fromUtf8("😀"));  // two units
    EXPECT_EQ(edit.text(), "12");
    // The parser refuses the same full-width digit, so such text reads as 0.
    EXPECT_EQ(ParseNumIntText(QString::fromUtf8("1３")), 0);

    // A commit string is taken only when it is a number as a whole. Hangul and the full-width
    // three leave 12, while an ASCII 3 is appended.
    const auto commit = [&](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&edit, &event);
    };
    commit(QString::fromUtf8("가나"));
    commit(QString::fromUtf8("３"));
    EXPECT_EQ(edit.text(), "12");
    commit("3");
    EXPECT_EQ(edit.text(), "123");

    edit.selectAll();
    edit.insert("4a");  // what a paste or a drop does
    EXPECT_EQ(edit.text(), "123");
    // Text with grouping commas is accepted because it parses as a number. It replaces the
    // still-selected 123 and reads back as 4567.
    edit.insert("4,567");
    EXPECT_EQ(edit.Value(), 4567);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}
