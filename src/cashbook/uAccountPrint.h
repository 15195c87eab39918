#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class QRadioButton;
class QPushButton;
class TFrmAccount;

// Chooses one of the three cash-book reports and its period, and previews it.
class TFrmAccountPrint : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmAccountPrint(TFrmAccount* account);

    void btnPrintClick();

    QRadioButton* rbAccount;   // "현금 출납부"
    QRadioButton* rbTotals;    // "계정별 합계"
    QRadioButton* rbLedger;    // "계정별 원장"
    DateBox* Date1;            // "에서"
    DateBox* Date2;            // "까지"
    QPushButton* btnPrint;
    QPushButton* btnClose;

protected:
    void FirstShown() override;

private:
    TFrmAccount* account_;
};
