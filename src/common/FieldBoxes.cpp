#include "common/FieldBoxes.h"

#include "common/DbEdit.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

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

DbEdit* TFieldBoxes::Edit(const QString& field, int flags)
{
    auto* edit = new DbEdit(data_, field, DbEdit::Plain, form_);
    if (flags & ReadOnly)
        edit->setReadOnly(true);
    boxes_.append({field, edit, flags, {}});
    return edit;
}

QComboBox* TFieldBoxes::Combo(const QString& field, const QStringList& items, bool editable, int flags)
{
    auto* box = new QComboBox(form_);
    box->setObjectName(field);
    box->setEditable(editable);
    box->addItems(items);
    const db::Field& f = data_.FieldByName(field);
    if (editable && f.Size() > 0)
        LimitBytes(box->lineEdit(), f.Size());
    boxes_.append({field, box, flags, {}});
    show(boxes_.last());
    return box;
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

void TFieldBoxes::show(Box& box)
{
    if (auto* edit = qobject_cast<DbEdit*>(box.widget)) {
        edit->Load();
        return;
    }
    auto* combo = static_cast<QComboBox*>(box.widget);
    box.shown = data_.FieldByName(box.field).AsString();
    const QSignalBlocker block(combo);
    if (combo->isEditable()) {
        combo->setEditText(box.shown);
        return;
    }
    if (!box.shown.isEmpty() && combo->findText(box.shown) < 0)
        combo->addItem(box.shown);
    const int index = combo->findText(box.shown);
    combo->setCurrentIndex(index < 0 && (box.flags & FirstWhenEmpty) ? 0 : index);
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
    auto* combo = static_cast<QComboBox*>(box.widget);
    const QString text = combo->currentText();
    if (text == box.shown || !data_.Active())
        return true;
    try {
        data_.FieldByName(box.field).SetAsString(text);
        box.shown = text;
        return true;
    } catch (const std::exception& e) {
        show(box);
        combo->setFocus();
        Dialogs::ShowError(e);
        return false;
    }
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
