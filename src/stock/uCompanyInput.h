#pragma once
#include "common/RecordDialog.h"

// One supplier of Dm.DbCompany, edited in place; ends with OK or Cancel, the list posts or cancels.
class TFrmCompanyInput : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmCompanyInput(QWidget* parent = nullptr);
};
