#pragma once
#include <QDialog>
#include <QList>

struct RowPlan;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db {
class DataSet;
class Table;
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
    enum Flag { Plain = 0, Arrows = 1, ReadOnly = 2 };
    // A suffix is a label behind the box ("%").
    QLineEdit* AddEdit(const QString& label, const QString& field, int flags = Plain, const QString& suffix = {});
    // A drop-down of the line kinds whose text can also be typed.
    QComboBox* AddKindBox(const QString& label, const QString& field);
    // A drop-down of fixed items; an editable one also takes typed text.
    QComboBox* AddChoiceBox(const QString& label, const QString& field, const QStringList& items, bool editable);
    // The staff names of the staff table; a line keeps the name.
    QComboBox* AddStaffBox(const QString& label, const QString& field);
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

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QString field;
        QWidget* widget;
        int flags;
        QString shown;  // a drop-down's text as loaded from the field
    };
    void display(Binding& b);

    db::DataSet& row_;
    QFormLayout* form_;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<Binding> bindings_;
    QList<QPair<QWidget*, int>> controls_;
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

// The package and payment forms: a date box of their own, the receipt check box kept in
// "Velona.ini" (read at the first show, written at every close), and the commit of their row with
// the customer's totals. The row is cancelled when the form closes without it.
class MoneyDialog : public RecordDialog {
    Q_OBJECT
public:
    MoneyDialog(db::Table& row, const QString& caption, QWidget* parent);

    QDateEdit* DateBox() const { return dateBox_; }
    QCheckBox* ChkPrn() const { return chkPrn_; }

protected:
    void AddDateBox(const QString& label);
    void AddReceiptBox();
    // False with a message naming the first box that holds no number.
    bool AmountsGiven(const QList<QPair<QString, QString>>& fieldsAndLabels);
    // Writes the plan; a failure is shown, nothing is written and the form keeps its row for another try.
    bool Commit(const RowPlan& plan, const QString& failure);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    db::Table& table_;
    QDateEdit* dateBox_ = nullptr;
    QCheckBox* chkPrn_ = nullptr;
    bool shown_ = false;
    bool closed_ = false;
};
