#include "common/RecordDialog.h"

#include "common/DbEdit.h"
#include "common/DialogButtons.h"
#include "common/FieldBoxes.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

RecordDialog::RecordDialog(db::DataSet& row, const QString& caption, QWidget* parent)
    : QDialog(parent), row_(row), boxes_(new TFieldBoxes(row, this))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    // The boxes sit on a widget of their own, so that a dialog can move them onto a page.
    auto* body = new QWidget(this);
    form_ = new QFormLayout(body);
    form_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
}

QWidget* RecordDialog::Editor(const QString& fieldName) const { return boxes_->Editor(fieldName); }

void RecordDialog::bind(QWidget* box, int flags)
{
    boxes_->Walk(box, flags);
    // Installed after the walk, so that a dialog's own keys in its boxes come first.
    box->installEventFilter(this);
}

QLineEdit* RecordDialog::AddEdit(const QString& label, const QString& field, int flags, const QString& suffix)
{
    DbEdit* edit = boxes_->Edit(field, flags);
    if (flags & ReadOnly) {
        SetReadOnly(edit);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    bind(edit, flags);
    if (suffix.isEmpty()) {
        form_->addRow(label, edit);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(suffix, this));
        form_->addRow(label, row);
    }
    return edit;
}

QComboBox* RecordDialog::AddKindBox(const QString& label, const QString& field)
{
    return AddChoiceBox(label, field, {"후불", "정액", "서비스"}, true);
}

QComboBox* RecordDialog::AddChoiceBox(const QString& label, const QString& field, const QStringList& items,
                                      bool editable)
{
    QComboBox* box = boxes_->Combo(field, items, editable, TFieldBoxes::FirstWhenEmpty);
    bind(box, Plain);
    form_->addRow(label, box);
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
    bind(control, flags);
    form_->addRow(label, control);
}

void RecordDialog::AddButtons(const QString& apply)
{
    const DialogButtons buttons = MakeDialogButtons(apply, this);
    apply_ = buttons.accept;
    cancel_ = buttons.cancel;
    connect(apply_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons.row);
}

bool RecordDialog::Store() { return boxes_->Store(); }

void RecordDialog::SetField(const QString& field, const QVariant& value) { boxes_->SetField(field, value); }

void RecordDialog::Reload() { boxes_->Load(); }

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

void ShowRecordDialog(QDialog& dialog, db::DataSet& row)
{
    while (dialog.exec() == QDialog::Accepted)
        if (Dialogs::Guarded([&row] { row.Post(); }))
            return;
    row.Cancel();
}
