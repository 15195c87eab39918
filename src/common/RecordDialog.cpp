#include "common/RecordDialog.h"

#include "common/DbEdit.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

RecordDialog::RecordDialog(db::DataSet& row, const QString& caption, QWidget* parent)
    : QDialog(parent), row_(row)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    // The boxes sit on a widget of their own, so that a dialog can move them onto a page.
    auto* body = new QWidget(this);
    form_ = new QFormLayout(body);
    form_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
}

QWidget* RecordDialog::Editor(const QString& fieldName) const
{
    for (const Binding& b : bindings_)
        if (b.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

QLineEdit* RecordDialog::AddEdit(const QString& label, const QString& field, int flags, const QString& suffix)
{
    auto* edit = new DbEdit(row_, field, DbEdit::Plain, this);
    if (flags & ReadOnly) {
        SetReadOnly(edit);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    edit->installEventFilter(this);
    if (suffix.isEmpty()) {
        form_->addRow(label, edit);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(suffix, this));
        form_->addRow(label, row);
    }
    bindings_ << Binding{field, edit, flags, {}};
    return edit;
}

QComboBox* RecordDialog::AddKindBox(const QString& label, const QString& field)
{
    return AddChoiceBox(label, field, {"후불", "정액", "서비스"}, true);
}

QComboBox* RecordDialog::AddChoiceBox(const QString& label, const QString& field, const QStringList& items,
                                      bool editable)
{
    auto* box = new QComboBox(this);
    box->setObjectName(field);
    box->setEditable(editable);
    box->addItems(items);
    if (editable)
        box->setValidator(new Cp949Width(row_.FieldByName(field).Size(), box));
    box->installEventFilter(this);
    form_->addRow(label, box);
    bindings_ << Binding{field, box, Plain, {}};
    display(bindings_.last());
    return box;
}

void RecordDialog::SetReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    QPalette shown = edit->palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    edit->setPalette(shown);
}

void RecordDialog::AddControl(const QString& label, QWidget* control, int flags)
{
    control->installEventFilter(this);
    form_->addRow(label, control);
    controls_ << qMakePair(control, flags);
}

void RecordDialog::AddButtons(const QString& apply)
{
    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(apply, QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton("취소", QDialogButtonBox::RejectRole);
    apply_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(apply_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons);
}

void RecordDialog::display(Binding& b)
{
    if (auto* e = qobject_cast<DbEdit*>(b.widget)) {
        e->Load();
        return;
    }
    // A value that is not among the items (a staff member who has left) still shows, and stays unless changed.
    auto* box = static_cast<QComboBox*>(b.widget);
    b.shown = row_.FieldByName(b.field).AsString();
    const QSignalBlocker block(box);
    if (box->isEditable()) {
        box->setEditText(b.shown);
        return;
    }
    // An empty field takes the first item: a fixed list never leaves it empty.
    if (!b.shown.isEmpty() && box->findText(b.shown) < 0)
        box->addItem(b.shown);
    box->setCurrentIndex(std::max(0, box->findText(b.shown)));
}

bool RecordDialog::Store()
{
    for (const Binding& b : std::as_const(bindings_)) {
        if (b.flags & ReadOnly)
            continue;
        if (auto* e = qobject_cast<DbEdit*>(b.widget)) {
            if (!e->UpdateRecord())
                return false;
            continue;
        }
        const QString text = static_cast<QComboBox*>(b.widget)->currentText();
        if (text == b.shown)
            continue;
        try {
            row_.FieldByName(b.field).SetAsString(text);
        } catch (const std::exception& e) {
            Dialogs::ShowError(e);
            return false;
        }
    }
    return true;
}

void RecordDialog::SetField(const QString& field, const QVariant& value)
{
    row_.FieldByName(field).SetValue(value);
    for (Binding& b : bindings_)
        if (b.field == field)
            display(b);
}

void RecordDialog::Reload()
{
    for (Binding& b : bindings_)
        display(b);
}

bool RecordDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.widget == watched; });
    auto control = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.first == watched; });
    if ((it != bindings_.end() || control != controls_.end()) && event->type() == QEvent::KeyPress) {
        const int flags = it != bindings_.end() ? it->flags : control->second;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if ((flags & Arrows) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            focusNextPrevChild(key == Qt::Key_Down);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PostingRecordDialog::DBComboBox1Change(const QString& kind, const QString& amountField,
                                            const QString& incentiveField)
{
    if (kind == "서비스") {
        SetField(amountField, 0);
        SetField(incentiveField, 0);
    } else if (kind == "정액") {
        SetField(incentiveField, 0);
    }
}

void PostingRecordDialog::BitBtn1Click()
{
    if (!Store())
        return;
    if (Dialogs::Guarded([this] { Row().Post(); }))
        accept();
}

void PostingRecordDialog::BitBtn2Click() { reject(); }

void PostingRecordDialog::reject()
{
    if (Row().State() == db::DataSetState::Edit || Row().State() == db::DataSetState::Insert)
        Row().Cancel();
    QDialog::reject();
}

void ShowRecordDialog(RecordDialog& dialog, db::DataSet& row)
{
    while (dialog.exec() == QDialog::Accepted)
        if (Dialogs::Guarded([&row] { row.Post(); }))
            return;
    row.Cancel();
}
