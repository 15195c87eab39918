#pragma once
#include "common/RecordDialog.h"

class QComboBox;

// The product line just appended to Dm.DbSalesTemp: kind, amount, staff and incentive.
class TFrmSalesInput : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmSalesInput(QWidget* parent = nullptr);

    QComboBox* DBComboBox1;
};
