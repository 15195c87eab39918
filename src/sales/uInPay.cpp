/*
 * Dialog on the DbSales row that the opener appended, either a receivable payment or a prepaid
 * deposit. BitBtn1Click checks the payment kind, stores the fields, requires the amounts, plans
 * the row with PlanPayment and commits it. Only after the commit does it set the LastVisit globals
 * and InpayFlag for the customer's card, and print. reject clears InpayFlag, so a cancelled dialog
 * leaves nothing for the card.
 */
#include "sales/uInPay.h"

#include "common/DateBox.h"
#include "data/uDm.h"
#include "devices/CardHandover.h"
#include "devices/uMiniPrn.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TFrmInPay::TFrmInPay(PaymentKind kind, QWidget* parent)
    : MoneyDialog(*Dm->DbSales, kind == PaymentKind::Receivable ? "미수금 입금처리" : "정액 등록", parent), kind_(kind)
{
    AddEdit("고객번호", "Gono", Flag::ReadOnly);
    CustomerName = new QLineEdit(Dm->DbGomast->FieldByName("Name").AsString(), this);
    SetReadOnly(CustomerName);
    CustomerName->setFocusPolicy(Qt::NoFocus);
    AddControl("고객성명", CustomerName);
    AddDateBox("입 금 일");
    SetHangulInput(AddEdit("내    용", "SangpumName", Flag::Arrows));
    AddEdit("입금액", "InPay", Flag::Arrows);
    DBComboBox1 = AddChoiceBox("입금구분", "Paygubun", {"현금", "카드"}, true);
    AddEdit("적립금", "BonusPoint", Flag::Arrows);
    // Only a deposit records the staff member and an incentive.
    if (kind == PaymentKind::Deposit) {
        AddChoiceBox("담당자", "Damdang", StaffChoices(), false);
        AddEdit("인센티브", "DamdangPay", Flag::Arrows);
    }
    AddReceiptBox();
    AddButtons();
    setMinimumWidth(380);
}

void TFrmInPay::BitBtn1Click()
{
    const QString payKind = DBComboBox1->currentText();
    // Anything other than 현금 or 카드 stops the save before anything is stored.
    if (payKind != "현금" && payKind != "카드") {
        Dialogs::ShowMessage("입금구분을 선택하세요");
        DBComboBox1->setFocus();
        return;
    }
    if (!Store() || !AmountsGiven({{"InPay", "입금액"}, {"BonusPoint", "적립금"}}))
        return;
    const QDate date = DateBox()->Date();
    RowPlan plan;
    // Guarded returns false when planning fails, and then nothing is committed.
    if (!Dialogs::Guarded([&] { plan = PlanPayment(Row(), kind_, date); }))
        return;
    if (!Commit(plan, kind_ == PaymentKind::Receivable ? "입금을 처리하지 못했습니다." : "정액을 등록하지 못했습니다."))
        return;
    const double inPay = plan.Row.Float("InPay");
    const double points = plan.Row.Float("BonusPoint");
    // The card shows the amount paid as the total, together with its points.
    LastVisitDate = date.toString("MMdd");
    LastVisitTotal = inPay;
    LastVisitPoints = points;
    InpayFlag = 1;
    if (ChkPrn()->isChecked())
        TMiniPrnter().PrintPaymentReceipt(kind_ == PaymentKind::Receivable ? "미수금 입금" : "선불금 적립", payKind, inPay,
                                          points);
    accept();
}

void TFrmInPay::reject()
{
    InpayFlag = 0;
    MoneyDialog::reject();
}
