#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class DbGrid;
class ProductPicker;
class QLineEdit;
class QPushButton;

// Goods taken from stock into the shop, or given back to stock: lines picked from the catalogue into
// SangpumOutTmp, each with its quantity typed, posted all at once.
class TFrmSangpumOut : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSangpumOut(QWidget* parent = nullptr);

    ProductPicker* Picker;
    DbGrid* DBGrid2;
    DateBox* GDate;
    QLineEdit* DBEdit1;  // the current line's quantity
    QPushButton* btnEditSu;
    QPushButton* FlatSpeedButton1;  // 상품 출고
    QPushButton* FlatSpeedButton2;  // 상품 환입
    QPushButton* FlatSpeedButton3;  // 출고 취소

    void btnInputClick();
    void btnDeleteClick();
    void DBEdit1Enter();
    void btnEditSuClick();
    void FlatSpeedButton1Click();
    void FlatSpeedButton2Click();
    void FlatSpeedButton3Click();

    void done(int result) override;

protected:
    void FirstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    // Writes the typed quantity into the line being edited and posts it; false (with a message, the
    // line as it was) when the text is no quantity.
    bool storeQuantity();
    void showQuantity();
    void post(bool takeBack);

    bool closed_ = false;
};

extern TFrmSangpumOut* FrmSangpumOut;
