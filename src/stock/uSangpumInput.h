#pragma once
#include "common/RecordDialog.h"

class QCheckBox;
class QLineEdit;

// One product of Dm.DbSangpum, edited in place; ends with OK or Cancel, the list posts or cancels.
// The caller sets the caption ("상품등록" or "상품수정").
class TFrmSangpumInput : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmSangpumInput(QWidget* parent = nullptr);

    QLineEdit* DBEdit1;     // 상품코드
    QLineEdit* DBEdit3;     // 바코드
    QCheckBox* DBCheckBox1; // 바코드인쇄

    // Leaving an empty barcode offers one made from the code.
    void DBEdit3Exit();

protected:
    // A stock the field cannot keep to the unit is refused before anything is written.
    void BitBtn1Click() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
