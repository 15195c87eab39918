#pragma once
#include "common/FieldBoxes.h"
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class FormKeys;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace db {
class DataSet;
}

// A small modal dialog that edits the current row of a dataset in place: each box shows one field
// and writes it back only when the user changed it, Enter moves to the next box, the arrow keys move
// between the boxes that take them, and entering a number box shows it bare, without separators. The
// caller has put the row into edit or insert, at the latest before the first show, which shows the
// row in every box.
class RecordDialog : public FirstShow<QDialog> {
    Q_OBJECT
public:
    RecordDialog(db::DataSet& row, const QString& caption, QWidget* parent);

    db::DataSet& Row() const { return row_; }
    QPushButton* BtnApply() const { return apply_; }
    QPushButton* BtnCancel() const { return cancel_; }
    // The box that shows a field, or null.
    QWidget* Editor(const QString& fieldName) const;

protected:
    // The keys of the dialog's controls: an action on a key of a box comes before its walk.
    FormKeys* Keys() const { return boxes_->Keys(); }
    using Flag = TFieldBoxes::Flag;
    using Flags = TFieldBoxes::Flags;
    // A suffix is a label behind the box ("%"); `beside` any control there (a button).
    DbEdit* AddEdit(const QString& label, const QString& field, Flags flags = {}, const QString& suffix = {});
    DbEdit* AddEdit(const QString& label, const QString& field, Flags flags, QWidget* beside);
    // A drop-down of the line kinds whose text can also be typed.
    QComboBox* AddKindBox(const QString& label, const QString& field);
    // A drop-down of fixed items; an editable one also takes typed text.
    QComboBox* AddChoiceBox(const QString& label, const QString& field, const QStringList& items, bool editable,
                            Flags flags = Flag::FirstWhenEmpty);
    // A date box on a text field, which may be left empty.
    DateBox* AddDate(const QString& label, const QString& field, Flags flags = Flag::Arrows);
    // A box of several lines, left by the mouse or Tab only: Enter is a new line in it.
    QPlainTextEdit* AddMemo(const QString& label, const QString& field);
    // A box that shows its value without taking typing, and looks it.
    static void SetReadOnly(QLineEdit* edit);
    // A control bound to no field that Enter (and with Arrows the arrow keys) leaves like the boxes.
    void AddControl(const QString& label, QWidget* control, Flags flags = {});
    // A line of text under the boxes above it.
    QLabel* AddNote(const QString& text);
    // The boxes added after it go on a new page of the dialog's tabs; the tabs stand below what the
    // dialog holds when the first page is added (its buttons, when they come first).
    void AddPage(const QString& title);
    QTabWidget* Pages() const { return pages_; }
    // A button in the row of "적용" and "취소", in front of them when it comes before AddButtons.
    QPushButton* AddButton(const QString& caption);
    void AddButtons(const QString& apply = "적용", const QString& cancel = "취소");
    // Moves everything built so far onto a widget of its own, which the dialog places itself (on a
    // page, beside a list); the dialog's layout is then empty.
    QWidget* TakeContents();
    // Writes every changed box into its field; false (with the message shown) when one is refused.
    bool Store();
    // Sets a field and shows it in its box.
    void SetField(const QString& field, const QVariant& value);
    // Shows every field again, after the row was put back by another hand.
    void Reload();
    // Cancels the row when it is still in edit or insert.
    void CancelRow();

    void FirstShown() override { Reload(); }
    // "적용" and "취소"; by default they only end the dialog with OK and Cancel.
    virtual void BitBtn1Click() { if (Store()) accept(); }
    virtual void BitBtn2Click() { reject(); }

private:
    // The dialog's own keys in the box come before the walk.
    void bind(QWidget* box);
    void addRow(const QString& label, QWidget* box, QWidget* beside);
    QDialogButtonBox* buttonRow();

    db::DataSet& row_;
    TFieldBoxes* boxes_;
    QWidget* body_;
    QFormLayout* form_;
    QTabWidget* pages_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// A dialog that posts its row itself on "적용" and cancels it on "취소" or the close box.
class PostingRecordDialog : public RecordDialog {
    Q_OBJECT
public:
    using RecordDialog::RecordDialog;

    void reject() override;

protected:
    // The kind rule: "서비스" clears amount and incentive, "정액" clears the incentive.
    void DBComboBox1Change(const QString& kind, const QString& amountField, const QString& incentiveField);
    void BitBtn1Click() override;
    void BitBtn2Click() override;
};

// Shows a record dialog on the row its caller put into edit or insert: OK posts the row (a refused
// post shows the data layer's message and the dialog again), anything else cancels it.
void ShowRecordDialog(QDialog& dialog, db::DataSet& row);
