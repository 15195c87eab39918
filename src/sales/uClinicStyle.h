#pragma once
#include "common/ListForm.h"

// The treatment catalogue: add, edit and delete treatment kinds.
class TFrmClinicStyle : public TCatalogForm {
    Q_OBJECT
public:
    explicit TFrmClinicStyle(QWidget* parent = nullptr);

protected:
    bool AppendRow() override;
    std::unique_ptr<QDialog> RecordForm(bool adding) override;
};
