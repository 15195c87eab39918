#pragma once
#include "common/RecordDialog.h"

// One treatment kind of Dm.DbClinicstyle; ends with OK or Cancel, the list posts or cancels.
class TFrmClinicStyleInput : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmClinicStyleInput(QWidget* parent = nullptr);
};
