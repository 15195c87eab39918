#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class DbGrid;
class ProductPicker;
class QLineEdit;
class QPushButton;

// The characters typed into the receipt form's product grid since the last Enter: a keyboard-wedge
// scanner types a barcode and Enter there.
extern QString BarcodeScanBuffer;

// Goods received from the current supplier of Dm.DbCompany, or returned to it: lines picked from the
// catalogue into SangpumInTmp, quantities from the keypad, posted all at once.
class TFrmSangpumipgo : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSangpumipgo(QWidget* parent = nullptr);

    ProductPicker* Picker;
    DbGrid* DBGrid2;
    QLineEdit* edtCompany;
    DateBox* GDate;
    QLineEdit* dspTotal;
    QLineEdit* edtSu;
    QList<QPushButton*> btnDigits;  // "0" to "9"
    QPushButton* btn_Ok;
    QPushButton* btn_CL;
    QPushButton* btnBarPrint;
    QPushButton* btnOk;
    QPushButton* btnBanpum;
    QPushButton* btnCancel;

    int Quantity() const { return quantity_; }

    void UpdateTotal();
    void btnInputClick();
    void btnDeleteClick();
    void AddKeypad(int digit);
    void btn_CLClick();
    void btn_OkClick();
    void FlatSpeedButton15Click();
    void btnOkClick();
    void btnBanpumClick();
    void FlatSpeedButton14Click();

    void done(int result) override;

protected:
    void FirstShown() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void DBGrid1Enter();
    void post(bool isReturn);
    void setQuantity(int quantity);

    int quantity_ = 0;
    bool closed_ = false;
};

extern TFrmSangpumipgo* FrmSangpumipgo;
