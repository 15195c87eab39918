#include "common/DbEdit.h"

#include "common/BoxText.h"
#include "common/TextHelpers.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <algorithm>
#include <utility>

Cp949Width::Cp949Width(int bytes, QLineEdit* box) : QValidator(box), box_(box), bytes_(bytes), shown_(box->text())
{
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_ = text;
        // Taking an edit otherwise than entered sets the box's text anew, which would forget that the
        // user changed it.
        if (std::exchange(changed_, false))
            box_->setModified(true);
    });
}

QValidator::State Cp949Width::validate(QString& input, int& pos) const
{
    // A text the program sets leaves nothing to undo; the user's edit does.
    const bool edited = box_->isUndoAvailable();
    const QString entered = input;
    const QString refusal = EnterLine(input, &pos);
    if (!refusal.isEmpty()) {
        // Said to the user of what they entered only, never later of a text the program set.
        if (edited)
            RefuseLater(const_cast<Cp949Width*>(this), refusal);
        return Invalid;
    }
    if (cp949::byteLength(input) <= bytes_) {
        changed_ = changed_ || (edited && input != entered);
        return Acceptable;
    }
    // A text the program sets is refused whole, as before any edit.
    if (!edited)
        return Invalid;
    // The edit put what was typed or pasted in place of a stretch of the text shown, up to the cursor.
    const QString after = input.mid(pos);
    if (!shown_.endsWith(after))
        return Invalid;
    const int end = std::min(pos, int(shown_.size() - after.size()));
    int start = 0;
    while (start < end && input[start] == shown_[start])
        ++start;
    const QString before = input.left(start);
    const QString taken = cp949::cut(input.mid(start, pos - start), bytes_ - cp949::byteLength(before + after));
    // Nothing of it fits (a keystroke into a full box): the box keeps its text and its selection.
    if (taken.isEmpty())
        return Invalid;
    input = before + taken + after;
    pos = int(start + taken.size());
    changed_ = true;
    return Acceptable;
}

DbEdit::DbEdit(db::DataSet& dataSet, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent), dataSet_(dataSet), fieldName_(fieldName)
{
    setObjectName(fieldName);
    const db::Field& f = Field();
    if (f.DataType() == db::FieldType::String && f.Size() > 0)
        setValidator(new Cp949Width(f.Size(), this));
    connect(this, &QLineEdit::editingFinished, this, &DbEdit::UpdateRecord);
    Load();
}

db::Field& DbEdit::Field() const { return dataSet_.FieldByName(fieldName_); }

void DbEdit::Load()
{
    const db::Field& f = Field();
    setText(f.IsNumeric() && !hasFocus() ? f.DisplayText() : f.AsString());
}

bool DbEdit::UpdateRecord()
{
    // A closed dataset (the form going away) has no row to take the typing.
    if (!isModified() || !dataSet_.Active())
        return true;
    const QString typed = Field().IsNumeric() ? RemoveStr(text(), ",") : text();
    const bool startsEdit = dataSet_.State() == db::DataSetState::Browse;
    QString error;
    try {
        if (startsEdit)
            dataSet_.Edit();
        Field().SetAsString(typed);
        setModified(false);
        emit Updated();
        return true;
    } catch (const db::DbError& e) {
        error = Dialogs::ErrorText(e);
        if (startsEdit && dataSet_.State() == db::DataSetState::Edit)
            dataSet_.Cancel();
    }
    // The old value is back before the message takes the focus, so that leaving the box again is quiet.
    Load();
    Dialogs::Error(error);
    setFocus();
    setText(Field().AsString());
    selectAll();
    return false;
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    // A number is edited as it is stored, without its display format (no separators, no rounding).
    if (Field().IsNumeric() && !isModified())
        setText(Field().AsString());
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (Field().IsNumeric() && !isModified())
        setText(Field().DisplayText());
}
