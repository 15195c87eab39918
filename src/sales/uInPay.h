#pragma once
#include "sales/PaymentCommit.h"
#include "sales/MoneyDialog.h"

class QComboBox;
class QLineEdit;

// "미수금 입금처리" (a payment of the receivable) and "정액 등록" (a deposit of prepaid money, with
// the staff member and the incentive): money the current customer pays outside a visit, on the row
// of Dm.DbSales that the opener appended.
class TFrmInPay : public MoneyDialog {
    Q_OBJECT
public:
    explicit TFrmInPay(PaymentKind kind, QWidget* parent = nullptr);

    PaymentKind Kind() const { return kind_; }

    QLineEdit* CustomerName;  // "고객성명"
    QComboBox* DBComboBox1;   // "입금구분"

protected:
    void BitBtn1Click() override;
    // "취소", Esc or the close box: nothing was paid, so the customer screen writes no card.
    void reject() override;

private:
    PaymentKind kind_;
};
