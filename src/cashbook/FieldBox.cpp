/*
 * Binds a line edit to one field of a db::DataSet row. Show copies the field into the box. Store
 * writes back only when the user edited since the last Show or Store. Text fields with a size get
 * a validator on their code page 949 byte length. Numeric fields are right-aligned, shown as their
 * display text and stored with commas removed.
 */
#include "cashbook/FieldBox.h"

#include "platform/Cp949.h"
#include "platform/db/DataSet.h"

#include <QValidator>

namespace {

// Refuses what would not fit a text field's width in code page 949.
class WidthValidator : public QValidator {
public:
    WidthValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    State validate(QString& input, int&) const override
    {
        // The limit counts code page 949 bytes, where a Hangul syllable takes two, so a size of 10
        // holds five syllables.
        return cp949::byteLength(input) <= bytes_ ? Acceptable : Invalid;
    }

private:
    int bytes_;
};

}

FieldBox::FieldBox(db::DataSet& row, const QString& field, QWidget* parent)
    : QLineEdit(parent), row_(row), field_(field)
{
    setObjectName(field);
    const db::Field& f = row_.FieldByName(field_);
    if (f.DataType() == db::FieldType::String && f.Size() > 0)
        setValidator(new WidthValidator(f.Size(), this));
    if (f.IsNumeric())
        setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

void FieldBox::Show()
{
    const db::Field& f = row_.FieldByName(field_);
    setText(f.IsNumeric() ? f.DisplayText() : f.AsString());
    edited_ = false;
}

void FieldBox::Store()
{
    if (!edited_)
        return;
    db::Field& f = row_.FieldByName(field_);
    // For a numeric field, "1,200" is stored as "1200".
    f.SetAsString(f.IsNumeric() ? QString(text()).remove(',') : text());
    edited_ = false;
}

void FieldBox::focusInEvent(QFocusEvent* event)
{
    // Not an edit of the value: Store() still writes only what the user typed.
    if (row_.FieldByName(field_).IsNumeric())
        setText(QString(text()).remove(','));
    QLineEdit::focusInEvent(event);
}
