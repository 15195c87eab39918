#pragma once
#include "common/RecordDialog.h"

#include <QStringList>

struct RowPlan;
class DateBox;
class QCheckBox;
namespace db {
class Table;
}

// The staff names of the staff table, after an empty choice, for a line's staff box.
QStringList StaffChoices();

// The package and payment forms: a date box of their own, the receipt check box kept in
// "Velona.ini" (read at the first show, written at every close), and the commit of their row with
// the customer's totals. The row is cancelled when the form closes without it.
class MoneyDialog : public RecordDialog {
    Q_OBJECT
public:
    MoneyDialog(db::Table& row, const QString& caption, QWidget* parent);

    ::DateBox* DateBox() const { return dateBox_; }
    QCheckBox* ChkPrn() const { return chkPrn_; }

protected:
    void AddDateBox(const QString& label);
    void AddReceiptBox();
    // False with a message naming the first box that holds no number.
    bool AmountsGiven(const QList<QPair<QString, QString>>& fieldsAndLabels);
    // Writes the plan; a failure is shown, nothing is written and the form keeps its row for another try.
    bool Commit(const RowPlan& plan, const QString& failure);

    void FirstShown() override;
    void done(int result) override;

private:
    db::Table& table_;
    ::DateBox* dateBox_ = nullptr;
    QCheckBox* chkPrn_ = nullptr;
    bool closed_ = false;
};
