/*
 * Builds a record dialog row by row: the Add methods get boxes for fields from TFieldBoxes, bind
 * most of them with the dialog as event filter, and place them in the current form layout. AddPage
 * swaps that layout for a new tab page. The button row and the tab widget are appended to the
 * dialog's layout when first needed, so the order of calls fixes where they stand. Closing goes
 * through Store, Post and CancelRow on the shared row.
 */
#include "common/RecordDialog.h"

#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/DialogButtons.h"
#include "common/FieldBoxes.h"
#include "common/ReadOnlyBox.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

RecordDialog::RecordDialog(db::DataSet& row, const QString& caption, QWidget* parent)
    : FirstShow<QDialog>(parent), row_(row), boxes_(new TFieldBoxes(row, this))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    // The boxes sit on a widget of their own, so that a dialog can move them onto a page.
    body_ = new QWidget(this);
    form_ = new QFormLayout(body_);
    form_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
}

QWidget* RecordDialog::Editor(const QString& fieldName) const { return boxes_->Editor(fieldName); }

void RecordDialog::bind(QWidget* box)
{
    // Installed after the walk, so that it is asked first.
    box->installEventFilter(this);
}

void RecordDialog::addRow(const QString& label, QWidget* box, QWidget* beside)
{
    if (!beside) {
        form_->addRow(label, box);
        return;
    }
    auto* row = new QHBoxLayout;
    // The box gets stretch 1, so it takes the extra width and the widget beside it keeps its own
    // size.
    row->addWidget(box, 1);
    row->addWidget(beside);
    form_->addRow(label, row);
}

DbEdit* RecordDialog::AddEdit(const QString& label, const QString& field, Flags flags, const QString& suffix)
{
    // An empty suffix passes no widget, so addRow places the box alone.
    return AddEdit(label, field, flags, suffix.isEmpty() ? nullptr : new QLabel(suffix, this));
}

DbEdit* RecordDialog::AddEdit(const QString& label, const QString& field, Flags flags, QWidget* beside)
{
    DbEdit* edit = boxes_->Edit(field, flags);
    if (flags & Flag::ReadOnly) {
        SetReadOnly(edit);
        // A read-only box takes no focus, so Tab and clicks pass it by.
        edit->setFocusPolicy(Qt::NoFocus);
    }
    bind(edit);
    addRow(label, edit, beside);
    return edit;
}

QComboBox* RecordDialog::AddKindBox(const QString& label, const QString& field)
{
    return AddChoiceBox(label, field, {"후불", "정액", "서비스"}, true);
}

QComboBox* RecordDialog::AddChoiceBox(const QString& label, const QString& field, const QStringList& items,
                                      bool editable, Flags flags)
{
    QComboBox* box = boxes_->Combo(field, items, editable, flags);
    bind(box);
    form_->addRow(label, box);
    return box;
}

DateBox* RecordDialog::AddDate(const QString& label, const QString& field, Flags flags)
{
    DateBox* box = boxes_->Date(field, flags);
    bind(box);
    form_->addRow(label, box);
    return box;
}

QPlainTextEdit* RecordDialog::AddMemo(const QString& label, const QString& field)
{
    // The memo is not bound, so the dialog's own key handling never sees it and Enter stays a new
    // line.
    QPlainTextEdit* memo = boxes_->Memo(field);
    form_->addRow(label, memo);
    return memo;
}

void RecordDialog::SetReadOnly(QLineEdit* edit)
{
    MakeReadOnly(edit);
    QPalette shown = edit->palette();
    // The base colour takes the window colour, so the box looks like the dialog's background
    // rather than an input.
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    edit->setPalette(shown);
}

void RecordDialog::AddControl(const QString& label, QWidget* control, Flags flags)
{
    boxes_->Walk(control, flags);
    bind(control);
    form_->addRow(label, control);
}

QLabel* RecordDialog::AddNote(const QString& text)
{
    auto* note = new QLabel(text, this);
    form_->addRow(QString(), note);
    return note;
}

void RecordDialog::AddPage(const QString& title)
{
    if (!pages_) {
        pages_ = new QTabWidget(this);
        layout()->addWidget(pages_);
        // Rows added before the first page stay on body_ above the tabs; when none were added, the
        // empty body is deleted.
        if (form_->rowCount() == 0) {
            delete body_;
            body_ = nullptr;
        }
    }
    auto* page = new QWidget;
    // form_ now points at the page, so every later Add call fills this tab.
    form_ = new QFormLayout(page);
    pages_->addTab(page, title);
}

QDialogButtonBox* RecordDialog::buttonRow()
{
    if (!buttons_) {
        buttons_ = new QDialogButtonBox(this);
        // The row is appended when first used, so buttons added before the first page stand above
        // the tabs.
        layout()->addWidget(buttons_);
    }
    return buttons_;
}

QPushButton* RecordDialog::AddButton(const QString& caption)
{
    // The role of the work button, so that the row shows them in the order they were added.
    return buttonRow()->addButton(caption, QDialogButtonBox::AcceptRole);
}

void RecordDialog::AddButtons(const QString& apply, const QString& cancel)
{
    const DialogButtons buttons = AddDialogButtons(buttonRow(), apply, cancel);
    apply_ = buttons.accept;
    cancel_ = buttons.cancel;
    connect(apply_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

QWidget* RecordDialog::TakeContents()
{
    auto* contents = new QWidget(this);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(0, 0, 0, 0);
    // Takes items from the front until the layout is empty; each widget moves into contents in the
    // same order, and the emptied layout item is deleted.
    while (QLayoutItem* item = this->layout()->takeAt(0)) {
        if (item->widget())
            layout->addWidget(item->widget());
        delete item;
    }
    return contents;
}

bool RecordDialog::Store() { return boxes_->Store(); }

void RecordDialog::SetField(const QString& field, const QVariant& value) { boxes_->SetField(field, value); }

void RecordDialog::Reload() { boxes_->Load(); }

void RecordDialog::CancelRow()
{
    if (row_.State() == db::DataSetState::Edit || row_.State() == db::DataSetState::Insert)
        row_.Cancel();
}

void PostingRecordDialog::DBComboBox1Change(const QString& kind, const QString& amountField,
                                            const QString& incentiveField)
{
    // Any other kind leaves both fields alone.
    if (kind == "서비스") {
        SetField(amountField, 0);
        SetField(incentiveField, 0);
    } else if (kind == "정액") {
        SetField(incentiveField, 0);
    }
}

void PostingRecordDialog::BitBtn1Click()
{
    // A refused box keeps the dialog open with its message shown.
    if (!Store())
        return;
    // The dialog is accepted only when the guarded post succeeds; otherwise it stays open.
    if (Dialogs::Guarded([this] { Row().Post(); }))
        accept();
}

void PostingRecordDialog::BitBtn2Click() { reject(); }

void PostingRecordDialog::reject()
{
    // Cancelling before QDialog::reject makes the close box and Esc cancel the row too, not only
    // 취소.
    CancelRow();
    QDialog::reject();
}

void ShowRecordDialog(QDialog& dialog, db::DataSet& row)
{
    // Each refused post shows the dialog again: OK, refused, then OK and posted returns with the
    // row posted, while any other ending cancels the row.
    while (dialog.exec() == QDialog::Accepted)
        if (Dialogs::Guarded([&row] { row.Post(); }))
            return;
    row.Cancel();
}
