/*
 * Restricts a line edit to a whole number, optionally shown with all-zero decimals. Free functions
 * parse and format the text and decide each typed key without needing a widget, and TNumIntEdit
 * wires them in. keyPressEvent sends each printable single character through NumIntKey, while a
 * validator checks text that arrives by other routes. The shown text switches form on focus: plain
 * while editing, with thousands separators otherwise. Value reads back through the parser and
 * clamps into min_..max_, so the Min, Max and Digits setters reformat by writing Value back.
 */
#include "common/uNumIntEdit.h"

#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QLocale>
#include <QValidator>

#include <algorithm>

namespace {

// The digits of the number are the ASCII ones: "３" or "٣" are letters to this edit.
bool IsAsciiDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

}

qint64 ParseNumIntText(const QString& text)
{
    // Separators are dropped before any check, so "1,234" parses as 1234; any other foreign
    // character makes the whole result 0.
    QString kept;
    for (QChar c : text) {
        if (c == ',' || c == ' ')
            continue;
        if (c != '-' && c != '.' && !IsAsciiDigit(c))
            return 0;
        kept += c;
    }
    // Example: "-12.50" splits into "-12" and "50" and yields -12; a second "." or a minus after
    // the "." gives 0.
    const QStringList parts = kept.split('.');
    if (parts.size() > 2 || (parts.size() == 2 && parts[1].contains('-')))
        return 0;
    bool ok = false;
    // An empty whole part, as in ".5" or "-", or one beyond 64 bits fails toLongLong and gives 0.
    const qint64 value = parts[0].toLongLong(&ok);
    return ok ? value : 0;
}

namespace {

QString Decimals(int digits, QChar decimalSeparator)
{
    return digits > 0 ? decimalSeparator + QString(digits, '0') : QString();
}

QString Magnitude(qint64 value)
{
    // Through unsigned so that the smallest 64-bit value has a magnitude too.
    const quint64 m = value < 0 ? 0 - quint64(value) : quint64(value);
    return QString::number(m);
}

}

QString NumIntFixedText(qint64 value, int digits, QChar decimalSeparator)
{
    return (value < 0 ? "-" : "") + Magnitude(value) + Decimals(digits, decimalSeparator);
}

QString NumIntNumberText(qint64 value, int digits, QChar decimalSeparator)
{
    QString whole = Magnitude(value);
    // Commas go in from the right every three digits, so 1234567 becomes 1,234,567; i stays above
    // 0 so that no comma leads.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, ',');
    return (value < 0 ? "-" : "") + whole + Decimals(digits, decimalSeparator);
}

NumIntKeyResult NumIntKey(const QString& text, int selStart, int selLength, QChar key, const NumIntLimits& limits)
{
    using R = NumIntKeyResult;
    const R refuse{R::Refuse, {}, 0, 0, false};
    // Control characters such as backspace return Accept, so QLineEdit handles them itself.
    if (key.unicode() < 32)
        return {};
    const QChar sep = limits.decimalSeparator;
    // rest is the text with the selection removed; typed is rest with the key at the caret, the
    // text the key would produce.
    const QString rest = QString(text).remove(selStart, selLength);
    const QString typed = QString(rest).insert(selStart, key);

    if (!IsAsciiDigit(key) && key != sep && key != '-')
        return refuse;
    if (key == sep && (rest.contains(sep) || limits.digits == 0))
        return refuse;
    if (key == '-' && (rest.contains('-') || limits.min >= 0))
        return refuse;
    // Example with 2 digits and ".": typing "5" at the end of "1.25" gives "1.255", three places
    // after the separator, so the key is refused.
    if (const qsizetype at = typed.indexOf(sep); at >= 0 && typed.size() - at - 1 > limits.digits)
        return refuse;
    if (typed.indexOf('-', 1) > 0)
        return refuse;
    // A lone minus or separator becomes "-0" or "0.0" with its last "0" selected, so the next
    // digit replaces it.
    if (typed == "-")
        return {R::Replace, "-0", 1, 1, false};
    if (typed == QString(sep))
        return {R::Replace, QString("0") + sep + '0', 2, 1, false};

    const qint64 value = ParseNumIntText(typed);
    // Out of range, the text becomes the nearer limit, fully selected, and outOfRange asks the
    // widget for its message; with max 100, typing "0" after "50" gives 500 and shows "100".
    if (value < limits.min || value > limits.max) {
        const QString limit = NumIntNumberText(value < limits.min ? limits.min : limits.max, limits.digits, sep);
        return {R::Replace, limit, 0, int(limit.size()), true};
    }
    return {};
}

namespace {

// The last guard for text that arrives other than by one typed character: an input method's
// composed text, a paste, a drop. It keeps only the characters of a number, in its own shape.
class NumIntValidator : public QValidator {
public:
    NumIntValidator(QChar decimalSeparator, QObject* parent) : QValidator(parent), sep_(decimalSeparator) {}

    State validate(QString& input, int&) const override
    {
        // Commas and blanks are ignored as in the parser; a minus counts only as the first
        // character of the stripped text.
        const QString bare = QString(input).remove(',').remove(' ');
        for (qsizetype i = 0; i < bare.size(); ++i) {
            const QChar c = bare.at(i);
            if (!IsAsciiDigit(c) && !(c == '-' && i == 0) && c != sep_)
                return Invalid;
        }
        return bare.count(sep_) > 1 ? Invalid : Acceptable;
    }

private:
    QChar sep_;
};

}

TNumIntEdit::TNumIntEdit(QWidget* parent)
    : QLineEdit(parent), decimalSeparator_(QLocale::system().decimalPoint().at(0))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The edit is the validator's parent and so owns it.
    setValidator(new NumIntValidator(decimalSeparator_, this));
    SetValue(0);
}

qint64 TNumIntEdit::Value() const
{
    return std::clamp(ParseNumIntText(text()), min_, max_);
}

void TNumIntEdit::SetValue(qint64 value)
{
    if (value > max_ || value < min_) {
        showError();
        value = value > max_ ? max_ : min_;
    }
    setText(NumIntNumberText(value, digits_, decimalSeparator_));
}

void TNumIntEdit::SetMin(qint64 value)
{
    if (value > max_) {
        Dialogs::ShowMessage("Min-Value has to be less than or equal to Max-Value !");
        value = max_;
    }
    min_ = value;
    // Writing Value back pulls the current text into the new range and reformats it; forcing the
    // bound to max_ first keeps min_ at most max_.
    SetValue(Value());
}

void TNumIntEdit::SetMax(qint64 value)
{
    if (value < min_) {
        Dialogs::ShowMessage("Max-Value has to be greater than or equal to Min-Value !");
        value = min_;
    }
    max_ = value;
    SetValue(Value());
}

void TNumIntEdit::SetDigits(int digits)
{
    digits_ = std::clamp(digits, 0, 18);
    SetValue(Value());
}

void TNumIntEdit::showError() const
{
    if (ErrorMessage != NoText)
        Dialogs::ShowMessage(ErrorMessage);
}

void TNumIntEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Read-only edits, keys without text and control keys go to QLineEdit unchanged, so navigation
    // and deletion keep working.
    if (isReadOnly() || typed.isEmpty() || typed.at(0).unicode() < 32) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key that types more than one unit (an emoji, a composed sequence) is no digit.
    if (typed.size() != 1) {
        event->accept();
        return;
    }
    // With a selection the key replaces it, so the key lands at the selection's start.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const NumIntKeyResult r = NumIntKey(text(), selStart, int(selectionLength()), typed.at(0), limits());
    switch (r.kind) {
    case NumIntKeyResult::Accept:
        QLineEdit::keyPressEvent(event);
        return;
    case NumIntKeyResult::Replace:
        setText(r.text);
        setSelection(r.selStart, r.selLength);
        if (r.outOfRange)
            showError();
        break;
    case NumIntKeyResult::Refuse:
        break;
    }
    // Accepting after Replace or Refuse keeps QLineEdit from inserting the key as well.
    event->accept();
}

void TNumIntEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // While focused the text has no commas, so editing never meets them; selecting all lets typing
    // replace the value.
    setText(NumIntFixedText(Value(), digits_, decimalSeparator_));
    selectAll();
}

void TNumIntEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    setText(NumIntNumberText(Value(), digits_, decimalSeparator_));
}
