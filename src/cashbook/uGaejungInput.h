#pragma once
#include "common/RecordDialog.h"

class QComboBox;
class QLineEdit;

// One account category, the current row of Dm.DbGaejung, which the list has put into insert or edit:
// "확인" writes the boxes into the row and ends with OK, "취소" ends with Cancel.
class TFrmGaejungInput : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmGaejungInput(QWidget* parent = nullptr);

    QLineEdit* GaejungCode;
    DbEdit* GaejungName;
    QComboBox* InorOut;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
