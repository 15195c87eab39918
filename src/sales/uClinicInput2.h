#pragma once
#include "common/RecordDialog.h"

// The package-use line just appended to Dm.DbClinicTemp: staff, incentive and note. It only ends with
// OK or Cancel; the visit screen posts the line and lowers the package.
class TFrmClinicInput2 : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmClinicInput2(QWidget* parent = nullptr);
};
