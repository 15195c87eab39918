#include "common/FieldBoxes.h"

#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/ReadOnlyBox.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

void LimitBytes(QLineEdit* edit, int bytes)
{
    edit->setValidator(new Cp949Width(bytes, edit));
}

namespace {

// Moves the focus to the next (or previous) control of w's window, as Tab and Shift+Tab do.
void MoveFocus(QWidget* w, bool next)
{
    // To the window, not to w: a date box takes Tab for its own sections.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->window(), &tab);
}

}

TFieldBoxes::TFieldBoxes(db::DataSet& data, QWidget* form) : QObject(form), data_(data), form_(form) {}

QWidget* TFieldBoxes::add(const QString& field, QWidget* widget, int flags)
{
    widget->setObjectName(field);
    boxes_.append({field, widget, flags, {}});
    show(boxes_.last());
    return widget;
}

DbEdit* TFieldBoxes::Edit(const QString& field, int flags)
{
    auto* edit = new DbEdit(data_, field, form_);
    if (flags & ReadOnly)
        MakeReadOnly(edit);
    boxes_.append({field, edit, flags, {}});
    return edit;
}

QComboBox* TFieldBoxes::Combo(const QString& field, const QStringList& items, bool editable, int flags)
{
    auto* box = new QComboBox(form_);
    box->setEditable(editable);
    box->addItems(items);
    const db::Field& f = data_.FieldByName(field);
    if (editable && f.Size() > 0)
        LimitBytes(box->lineEdit(), f.Size());
    return static_cast<QComboBox*>(add(field, box, flags));
}

DateBox* TFieldBoxes::Date(const QString& field, int flags)
{
    return static_cast<DateBox*>(add(field, new DateBox(form_), flags));
}

QPlainTextEdit* TFieldBoxes::Memo(const QString& field)
{
    return static_cast<QPlainTextEdit*>(add(field, new QPlainTextEdit(form_), Plain));
}

void TFieldBoxes::Walk(QWidget* w, int flags)
{
    w->installEventFilter(this);
    walks_.append({w, flags});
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
        return date->Text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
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
        const QSignalBlocker block(combo);
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            if (!value.isEmpty() && combo->findText(value) < 0)
                combo->addItem(value);
            const int index = combo->findText(value);
            combo->setCurrentIndex(index < 0 && (box.flags & FirstWhenEmpty) ? 0 : index);
        }
    }
    // As the box shows it: what the user did not change is not written, whatever the field held.
    box.shown = TextOf(box.widget);
    if (box.flags & FirstWhenEmpty && value.isEmpty())
        box.shown.clear();
}

void TFieldBoxes::Load()
{
    for (Box& box : boxes_)
        show(box);
}

bool TFieldBoxes::store(Box& box)
{
    if (box.flags & ReadOnly)
        return true;
    if (auto* edit = qobject_cast<DbEdit*>(box.widget))
        return edit->UpdateRecord();
    const QString text = TextOf(box.widget);
    if (text == box.shown || !data_.Active())
        return true;
    QString error = qobject_cast<DateBox*>(box.widget) ? DateTextError(text) : QString();
    if (error.isEmpty()) {
        try {
            data_.FieldByName(box.field).SetAsString(text);
            box.shown = text;
            return true;
        } catch (const std::exception& e) {
            error = Dialogs::ErrorText(e);
        }
    }
    show(box);
    box.widget->setFocus();
    Dialogs::Error(error);
    return false;
}

bool TFieldBoxes::Store()
{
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

bool TFieldBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto walk = std::find_if(walks_.cbegin(), walks_.cend(), [&](const auto& w) { return w.first == watched; });
    if (walk == walks_.cend())
        return QObject::eventFilter(watched, event);
    auto* w = walk->first;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Leaving a box by Enter checks it as leaving it by the mouse does; a refused value stays put.
        for (Box& box : boxes_)
            if (box.widget == w && !store(box))
                return true;
        MoveFocus(w, true);
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (walk->second & Arrows)) {
        MoveFocus(w, key == Qt::Key_Down);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
