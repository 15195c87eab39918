#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class QLineEdit;
class QPushButton;

// A payment to the current supplier on the row that the stock screen prepared in Dm.DbSangpumIn:
// "적용" posts it and lowers the supplier's balance, "취소" or the close box drops it.
class TFrmCompanyOutpay : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmCompanyOutpay(QWidget* parent = nullptr);

    DateBox* DateEdit1;  // 결  제  일
    QLineEdit* DBEdit1;    // 거  래  처
    QLineEdit* DBEdit2;    // 결제 금액
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click() { reject(); }
    void reject() override;

protected:
    void FirstShown() override;
};

extern TFrmCompanyOutpay* FrmCompanyOutpay;
