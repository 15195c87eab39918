#include "common/FieldBoxes.h"

#include "common/DbEdit.h"
#include "common/TextHelpers.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

void LimitBytes(QLineEdit* edit, int bytes)
{
    edit->setValidator(new Cp949Width(bytes, edit));
}

void MoveFocus(QWidget* w, bool next)
{
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(w, &tab);
}

TFieldBoxes::TFieldBoxes(db::DataSet& data, QWidget* form) : QObject(form), data_(data), form_(form) {}

QLineEdit* TFieldBoxes::Edit(const QString& field)
{
    auto* edit = new QLineEdit(form_);
    edit->setObjectName(field);
    const db::Field& f = data_.FieldByName(field);
    if (f.DataType() == db::FieldType::String && f.Size() > 0)
        LimitBytes(edit, f.Size());
    boxes_.append({field, edit, {}});
    const qsizetype index = boxes_.size() - 1;
    connect(edit, &QLineEdit::editingFinished, this, [this, index] { store(boxes_[index]); });
    return edit;
}

QComboBox* TFieldBoxes::Combo(const QString& field, const QStringList& items, bool editable)
{
    auto* box = new QComboBox(form_);
    box->setObjectName(field);
    box->setEditable(editable);
    box->addItems(items);
    const db::Field& f = data_.FieldByName(field);
    if (editable && f.Size() > 0)
        LimitBytes(box->lineEdit(), f.Size());
    boxes_.append({field, box, {}});
    return box;
}

void TFieldBoxes::Walk(QWidget* w, bool arrows)
{
    w->installEventFilter(this);
    if (arrows)
        arrows_.append(w);
}

QString TFieldBoxes::textOf(const Box& box) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(box.widget))
        return edit->text();
    return static_cast<QComboBox*>(box.widget)->currentText();
}

void TFieldBoxes::show(Box& box)
{
    const db::Field& f = data_.FieldByName(box.field);
    box.shown = f.IsNumeric() ? f.DisplayText() : f.AsString();
    if (auto* edit = qobject_cast<QLineEdit*>(box.widget)) {
        edit->setText(box.shown);
        return;
    }
    auto* combo = static_cast<QComboBox*>(box.widget);
    if (combo->isEditable())
        combo->setEditText(box.shown);
    else
        combo->setCurrentIndex(combo->findText(box.shown));
}

void TFieldBoxes::Load()
{
    for (Box& box : boxes_)
        show(box);
}

bool TFieldBoxes::store(Box& box)
{
    const QString text = textOf(box);
    if (text == box.shown || !data_.Active())
        return true;
    db::Field& f = data_.FieldByName(box.field);
    try {
        // A number shown with thousands separators may come back with them.
        const bool grouped = f.IsNumeric() && f.DisplayFormat().contains(',');
        f.SetAsString(grouped ? RemoveStr(text, QStringLiteral(",")) : text);
        box.shown = text;
        return true;
    } catch (const db::DbError& e) {
        show(box);
        box.widget->setFocus();
        Dialogs::Error(e.message());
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

bool TFieldBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Leaving a box by Enter checks it as leaving it by the mouse does; a refused value stays put.
        for (Box& box : boxes_)
            if (box.widget == w && !store(box))
                return true;
        MoveFocus(w, true);
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && arrows_.contains(w)) {
        MoveFocus(w, key == Qt::Key_Down);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
