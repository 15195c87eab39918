/*
 * Binds form widgets to the fields of one dataset row. Each box is recorded with its field, flags
 * and the text it showed when loaded. show fills a widget from its field, and store writes the
 * widget back only when its text differs from that loaded text. When a date is invalid or a
 * conversion fails, store shows the field's value again, focuses the box and reports the error.
 * DbEdit boxes load and write themselves. A FormKeys filter moves the focus on Enter, and its
 * mayLeave hook runs store first, so a refused value keeps the focus.
 */
#include "common/FieldBoxes.h"

#include "common/BoxText.h"
#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

void LimitBytes(QLineEdit* edit, int bytes)
{
    // The validator is parented to the edit, so it lives and dies with it.
    edit->setValidator(new Cp949Width(bytes, edit));
}

void DigitsOnly(QLineEdit* edit, bool dash)
{
    // Empty text passes, since both patterns allow zero characters.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(dash ? "[0-9-]*" : "[0-9]*"), edit));
}

TFieldBoxes::TFieldBoxes(db::DataSet& data, QWidget* form)
    : QObject(form), data_(data), form_(form), keys_(new FormKeys(this))
{
    // Leaving a box by Enter checks it as leaving it by the mouse does; a refused value stays put.
    keys_->mayLeave = [this](QWidget* w) {
        // Controls walked without a field are not in boxes_, so they may always be left.
        for (Box& box : boxes_)
            if (box.widget == w)
                return store(box);
        return true;
    };
}

void TFieldBoxes::Walk(QWidget* control, Flags flags)
{
    keys_->Walk(control, FormKeys::Key::Enter | (flags & Flag::Arrows ? FormKeys::Key::Arrows : FormKeys::Keys()));
}

QWidget* TFieldBoxes::add(const QString& field, QWidget* widget, Flags flags)
{
    widget->setObjectName(field);
    // The box is recorded before show, so show can set its loaded text in place.
    boxes_.append({field, widget, flags, {}});
    show(boxes_.last());
    // Enter is a new line in a memo.
    if (!qobject_cast<QPlainTextEdit*>(widget))
        Walk(widget, flags);
    return widget;
}

DbEdit* TFieldBoxes::Edit(const QString& field, Flags flags)
{
    auto* edit = new DbEdit(data_, field, form_);
    // A DbEdit skips add and show. It is recorded so that Store and Enter write it through
    // UpdateRecord.
    if (flags & Flag::ReadOnly)
        MakeReadOnly(edit);
    boxes_.append({field, edit, flags, {}});
    Walk(edit, flags);
    return edit;
}

QComboBox* TFieldBoxes::Combo(const QString& field, const QStringList& items, bool editable, Flags flags)
{
    auto* box = new QComboBox(form_);
    box->setEditable(editable);
    box->addItems(items);
    const db::Field& f = data_.FieldByName(field);
    // Only an editable combo has a line edit, and a field size of zero or less sets no limit.
    if (editable && f.Size() > 0)
        LimitBytes(box->lineEdit(), f.Size());
    return static_cast<QComboBox*>(add(field, box, flags));
}

DateBox* TFieldBoxes::Date(const QString& field, Flags flags)
{
    return static_cast<DateBox*>(add(field, new DateBox(form_), flags));
}

namespace {

// A memo of a record holds what code page 949 holds, as every box does: a paste, a drop, a key or the
// input method's text with a character the code page lacks is refused whole, and the refusal names it.
// Its line breaks stay.
class RecordMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (takes(source->text()))
            QPlainTextEdit::insertFromMimeData(source);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (takes(event->text()))
            QPlainTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (takes(event->commitString())) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent ended;  // the composition ends without its text
        QPlainTextEdit::inputMethodEvent(&ended);
    }

private:
    bool takes(const QString& text)
    {
        const QString refusal = Cp949Refusal(text);
        // An empty refusal means every character fits the code page, and only then is the text
        // passed on.
        if (!refusal.isEmpty())
            RefuseLater(this, refusal);
        return refusal.isEmpty();
    }
};

}

QPlainTextEdit* TFieldBoxes::Memo(const QString& field)
{
    return static_cast<QPlainTextEdit*>(add(field, MemoBox<RecordMemo>(form_), {}));
}

QWidget* TFieldBoxes::Editor(const QString& field) const
{
    for (const Box& box : boxes_)
        if (box.field.compare(field, Qt::CaseInsensitive) == 0)
            return box.widget;
    return nullptr;
}

namespace {

// What a box other than an edit shows.
QString TextOf(const QWidget* w)
{
    if (auto* date = qobject_cast<const DateBox*>(w))
        return date->TextWithoutBlanks();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    // Any other widget is treated as a combo, which fits the date, memo and combo boxes that add
    // receives here.
    return static_cast<const QComboBox*>(w)->currentText();
}

}

void TFieldBoxes::show(Box& box)
{
    if (auto* edit = qobject_cast<DbEdit*>(box.widget)) {
        edit->Load();
        return;
    }
    const QString value = data_.FieldByName(box.field).AsString();
    if (auto* date = qobject_cast<DateBox*>(box.widget)) {
        date->setText(value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box.widget)) {
        memo->setPlainText(value);
    } else {
        auto* combo = static_cast<QComboBox*>(box.widget);
        // Signals are blocked so that loading a value does not reach the combo's listeners as a
        // user change.
        const QSignalBlocker block(combo);
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            // A value missing from the fixed items is appended so that it still shows.
            if (!value.isEmpty() && combo->findText(value) < 0)
                combo->addItem(value);
            const int index = combo->findText(value);
            // With FirstWhenEmpty, an empty value that is not found selects item 0. Otherwise a
            // value that is not found leaves no item selected.
            combo->setCurrentIndex(index < 0 && (box.flags & Flag::FirstWhenEmpty) ? 0 : index);
        }
    }
    // As the box shows it: what the user did not change is not written, whatever the field held.
    box.shown = TextOf(box.widget);
    // Clearing shown makes the first item count as a change, so store writes it into the empty
    // field.
    if (box.flags & Flag::FirstWhenEmpty && value.isEmpty())
        box.shown.clear();
}

void TFieldBoxes::Load()
{
    for (Box& box : boxes_)
        show(box);
}

bool TFieldBoxes::store(Box& box)
{
    if (box.flags & Flag::ReadOnly)
        return true;
    if (auto* edit = qobject_cast<DbEdit*>(box.widget))
        return edit->UpdateRecord();
    const QString text = TextOf(box.widget);
    // Unchanged text, or a closed dataset, leaves nothing to write and passes.
    if (text == box.shown || !data_.Active())
        return true;
    QString error = qobject_cast<DateBox*>(box.widget) ? DateTextError(text) : QString();
    if (error.isEmpty()) {
        try {
            data_.FieldByName(box.field).SetAsString(text);
            // The written text becomes the new baseline, so a second Store does not write it
            // again.
            box.shown = text;
            return true;
        } catch (const std::exception& e) {
            error = Dialogs::ErrorText(e);
        }
    }
    // The field's value is loaded again before the message, so the box shows what the field still
    // holds.
    show(box);
    box.widget->setFocus();
    Dialogs::Error(error);
    return false;
}

bool TFieldBoxes::Store()
{
    // Stops at the first refusal, and the boxes after it are not written.
    for (Box& box : boxes_)
        if (!store(box))
            return false;
    return true;
}

void TFieldBoxes::SetField(const QString& field, const QVariant& value)
{
    data_.FieldByName(field).SetValue(value);
    for (Box& box : boxes_)
        if (box.field == field)
            show(box);
}
