#pragma once
#include "common/RecordDialog.h"

class QComboBox;

// The treatment line just appended to Dm.DbClinicTemp: kind, staff, amount, incentive and note.
class TFrmClinicInput : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmClinicInput(QWidget* parent = nullptr);

    QComboBox* DBComboBox1;
};
