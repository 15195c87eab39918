/*
 * Runs the supplier payment dialog over the SangpumIn row the caller prepared. It shows the row's
 * supplier name and amount, and takes a date and a digits-only amount. On 적용 it stores the amount
 * and hands the row to PostPayment, together with the current supplier of Dm's company table. A
 * failure keeps the dialog open with the row still prepared, and cancelling discards the unposted
 * insert.
 */
#include "stock/uCompanyOutpay.h"

#include "common/DateBox.h"
#include "common/DialogButtons.h"
#include "common/FieldBoxes.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCompanyOutpay* FrmCompanyOutpay = nullptr;

TFrmCompanyOutpay::TFrmCompanyOutpay(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("거래처 결제");
    db::Table& row = *Dm->DbSangpumIn;
    // FirstShown sets the date again when the dialog is first shown.
    DateEdit1 = new DateBox(Clock().Now().date(), this);
    DBEdit1 = ReadOnlyBox(this);
    DBEdit1->setText(row.FieldByName("CompanyName").AsString());
    DBEdit2 = new QLineEdit(row.FieldByName("SumPay").AsString(), this);
    DBEdit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No sign, decimal point or separator.
    DigitsOnly(DBEdit2);
    auto* keys = new FormKeys(this);
    keys->Walk(DateEdit1, FormKeys::Key::Enter | FormKeys::Key::Arrows);
    keys->Walk(DBEdit2, FormKeys::Key::Enter | FormKeys::Key::Arrows);

    auto* form = new QFormLayout;
    form->addRow("거  래  처", DBEdit1);
    form->addRow("결  제  일", DateEdit1);
    form->addRow("결제 금액", DBEdit2);
    const DialogButtons buttons = MakeDialogButtons("적용", this);
    BitBtn1 = buttons.accept;
    BitBtn2 = buttons.cancel;
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCompanyOutpay::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmCompanyOutpay::BitBtn2Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.row);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TFrmCompanyOutpay::FirstShown()
{
    DateEdit1->SetDate(Clock().Now().date());
    DateEdit1->setFocus();
}

void TFrmCompanyOutpay::BitBtn1Click()
{
    const QString date = DateEdit1->Date().toString("yyyy-MM-dd");
    const double amount = DBEdit2->text().toDouble();
    if (Posted("거래처 결제를 처리하지 못했습니다.", [&] {
            // The amount is set inside the posting, so an exception from here on is also reported
            // through Posted.
            Dm->DbSangpumIn->FieldByName("SumPay").SetAsFloat(amount);
            PostPayment(*Dm->DbSangpumIn, CurrentSupplier(*Dm->DbCompany), date);
            Dm->Reread();
        }))
        accept();
}

void TFrmCompanyOutpay::reject()
{
    db::Table& row = *Dm->DbSangpumIn;
    // Cancelling an insert discards the prepared payment row; a row in any other state is left as
    // it is.
    if (row.State() == db::DataSetState::Insert)
        row.Cancel();
    QDialog::reject();
}
