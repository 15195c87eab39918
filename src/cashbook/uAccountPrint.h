#pragma once
#include <QDialog>

class DateBox;
class QRadioButton;
class QPushButton;

// Chooses one of the three cash-book reports and its period, starting from the period given, and
// previews it.
class TFrmAccountPrint : public QDialog {
    Q_OBJECT
public:
    TFrmAccountPrint(QWidget* parent, const QString& from, const QString& to);

    void btnPrintClick();

    QRadioButton* rbAccount;   // "현금 출납부"
    QRadioButton* rbTotals;    // "계정별 합계"
    QRadioButton* rbLedger;    // "계정별 원장"
    DateBox* Date1;            // "에서"
    DateBox* Date2;            // "까지"
    QPushButton* btnPrint;
    QPushButton* btnClose;
};
