#pragma once
#include <QLineEdit>

// The value a text stands for: "-", ".", the ASCII digits count, "," and blanks are dropped, anything
// else gives 0, as does a text that is no 64-bit integer. Decimals after "." are cut off, so that an
// edit showing decimals still reads its whole value.
qint64 ParseNumIntText(const QString& text);
// The value with "," between thousands and `digits` decimals (all zero: the value is whole).
QString NumIntNumberText(qint64 value, int digits, QChar decimalSeparator);
// The same without thousands separators, as it is edited.
QString NumIntFixedText(qint64 value, int digits, QChar decimalSeparator);

// What a typed character does to the edit.
struct NumIntKeyResult {
    enum Kind { Accept, Refuse, Replace };
    Kind kind = Accept;
    // For Replace: the key is refused and the edit shows `text` with this selection.
    QString text;
    int selStart = 0;
    int selLength = 0;
    // The edit's error message is to be shown (the value was pulled back into range).
    bool outOfRange = false;
};
struct NumIntLimits {
    qint64 min;
    qint64 max;
    int digits;
    QChar decimalSeparator;
};
NumIntKeyResult NumIntKey(const QString& text, int selStart, int selLength, QChar key, const NumIntLimits& limits);

// A right-aligned edit holding a whole number within Min..Max, shown with thousands separators. Typed
// keys pass the filter above; text from an input method, a paste or a drop must look like a number.
class TNumIntEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(qint64 Value READ Value WRITE SetValue)
    Q_PROPERTY(qint64 Min READ Min WRITE SetMin)
    Q_PROPERTY(qint64 Max READ Max WRITE SetMax)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(QString ErrorMessage MEMBER ErrorMessage)
    Q_PROPERTY(QString FormatStr MEMBER FormatStr)
public:
    static constexpr const char* NoText = "[No Text]";

    explicit TNumIntEdit(QWidget* parent = nullptr);

    // The text's value, clamped into Min..Max without a message.
    qint64 Value() const;
    // Out of range: the error message shows and the value becomes the nearer limit.
    void SetValue(qint64 value);
    qint64 Min() const { return min_; }
    void SetMin(qint64 value);
    qint64 Max() const { return max_; }
    void SetMax(qint64 value);
    int Digits() const { return digits_; }
    void SetDigits(int digits);

    QString ErrorMessage = NoText;
    QString FormatStr = "%10n";

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    NumIntLimits limits() const { return {min_, max_, digits_, decimalSeparator_}; }
    void showError() const;

    qint64 min_ = -2147483647;
    qint64 max_ = 2147483647;
    int digits_ = 0;
    QChar decimalSeparator_;
};
