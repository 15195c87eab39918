#pragma once
#include "common/FieldBoxes.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db {
class DataSet;
}

// A small modal dialog that edits the current row of a dataset in place: each box shows one field
// and writes it back only when the user changed it, Enter moves to the next box, the arrow keys move
// between the boxes that take them, and entering a number box shows it bare, without separators. The
// caller has put the row into edit or insert.
class RecordDialog : public QDialog {
    Q_OBJECT
public:
    RecordDialog(db::DataSet& row, const QString& caption, QWidget* parent);

    db::DataSet& Row() const { return row_; }
    QPushButton* BtnApply() const { return apply_; }
    QPushButton* BtnCancel() const { return cancel_; }
    // The box that shows a field, or null.
    QWidget* Editor(const QString& fieldName) const;

protected:
    enum Flag { Plain = TFieldBoxes::Plain, Arrows = TFieldBoxes::Arrows, ReadOnly = TFieldBoxes::ReadOnly };
    // A suffix is a label behind the box ("%").
    QLineEdit* AddEdit(const QString& label, const QString& field, int flags = Plain, const QString& suffix = {});
    // A drop-down of the line kinds whose text can also be typed.
    QComboBox* AddKindBox(const QString& label, const QString& field);
    // A drop-down of fixed items; an editable one also takes typed text.
    QComboBox* AddChoiceBox(const QString& label, const QString& field, const QStringList& items, bool editable);
    // A box that shows its value without taking typing, and looks it.
    static void SetReadOnly(QLineEdit* edit);
    // A control bound to no field that Enter (and with Arrows the arrow keys) leaves like the boxes.
    void AddControl(const QString& label, QWidget* control, int flags = Plain);
    void AddButtons(const QString& apply = "적용");
    // Writes every changed box into its field; false (with the message shown) when one is refused.
    bool Store();
    // Sets a field and shows it in its box.
    void SetField(const QString& field, const QVariant& value);
    // Shows every field again, after the row was put back by another hand.
    void Reload();

    // "적용" and "취소"; by default they only end the dialog with OK and Cancel.
    virtual void BitBtn1Click() { if (Store()) accept(); }
    virtual void BitBtn2Click() { reject(); }

private:
    // Enter (and with Arrows the arrow keys) leaves the box for the next control.
    void bind(QWidget* box, int flags);

    db::DataSet& row_;
    TFieldBoxes* boxes_;
    QFormLayout* form_;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The treatment and product dialogs post the row on "적용" and cancel it on "취소" or the close box.
class PostingRecordDialog : public RecordDialog {
    Q_OBJECT
public:
    using RecordDialog::RecordDialog;

protected:
    // The kind rule: "서비스" clears amount and incentive, "정액" clears the incentive.
    void DBComboBox1Change(const QString& kind, const QString& amountField, const QString& incentiveField);
    void BitBtn1Click() override;
    void BitBtn2Click() override;
    void reject() override;
};

// Shows a record dialog on the row its caller put into edit or insert: OK posts the row (a refused
// post shows the data layer's message and the dialog again), anything else cancels it.
void ShowRecordDialog(QDialog& dialog, db::DataSet& row);
