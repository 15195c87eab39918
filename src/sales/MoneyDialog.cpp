/*
 * Builds the shared parts of the package and payment forms and guards how they close. The
 * constructor empties the in-memory package-use table. AmountsGiven checks the amount fields
 * before a commit, and Commit writes the row plan for the current customer, then rereads the data.
 * done saves the receipt choice once and cancels a row that was never posted.
 */
#include "sales/MoneyDialog.h"

#include "common/ClosingSettings.h"
#include "common/DateBox.h"
#include "data/MemTable.h"
#include "data/uDm.h"
#include "devices/uMiniPrn.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "sales/PaymentCommit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <utility>

QStringList StaffChoices()
{
    // Index 0 is the empty choice, so a staff box can be left blank.
    QStringList names{QString()};
    db::Table& staff = *Dm->DbDamdang;
    const int name = staff.FieldByName("Name").Index();
    for (int i = 0; i < staff.RecordCount(); ++i)
        names << staff.ValueAt(i, name).toString();
    return names;
}

MoneyDialog::MoneyDialog(db::Table& row, const QString& caption, QWidget* parent)
    : RecordDialog(row, caption, parent), table_(row)
{
    // What the card gets from these forms is theirs alone: no package use of an earlier visit.
    Dm->MemTable->EmptyTable();
}

void MoneyDialog::AddDateBox(const QString& label)
{
    dateBox_ = new ::DateBox(Clock().Now().date(), this);
    AddControl(label, dateBox_, Flag::Arrows);
}

void MoneyDialog::AddReceiptBox()
{
    chkPrn_ = new QCheckBox("영수증 출력", this);
    chkPrn_->setFocusPolicy(Qt::ClickFocus);
    static_cast<QVBoxLayout*>(layout())->addWidget(chkPrn_);
}

bool MoneyDialog::AmountsGiven(const QList<QPair<QString, QString>>& fieldsAndLabels)
{
    for (const auto& [field, label] : fieldsAndLabels) {
        // Only a null field stops the commit; a zero amount passes.
        if (!Row().FieldByName(field).IsNull())
            continue;
        Dialogs::Error(QString("%1을(를) 숫자로 입력하세요.").arg(label));
        if (QWidget* box = Editor(field))
            box->setFocus();
        return false;
    }
    return true;
}

bool MoneyDialog::Commit(const RowPlan& plan, const QString& failure)
{
    try {
        WriteRowPlan(table_, CurrentCustomer(*Dm->DbGomast), plan);
        Dm->Reread();
        return true;
    } catch (const std::exception& e) {
        Dialogs::ShowError(failure + " 아무것도 저장되지 않았습니다.", e);
    }
    // The rollback dropped the row being written: it comes back as typed.
    Dialogs::Guarded([&] { ReopenRow(table_, plan.Row); });
    Reload();
    return false;
}

void MoneyDialog::FirstShown()
{
    RecordDialog::FirstShown();
    if (chkPrn_)
        chkPrn_->setChecked(StoredReceiptChoice());
}

void MoneyDialog::done(int result)
{
    // closed_ makes the settings save and the cancel happen once, even if done is called again.
    if (!std::exchange(closed_, true)) {
        if (chkPrn_)
            SaveClosingSettings([this] { StoreReceiptChoice(chkPrn_->isChecked()); });
        if (table_.State() == db::DataSetState::Edit || table_.State() == db::DataSetState::Insert)
            table_.Cancel();
    }
    RecordDialog::done(result);
}
