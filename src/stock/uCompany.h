#pragma once
#include "common/ListForm.h"

// The suppliers: add, edit and delete.
class TFrmCompany : public TCatalogForm {
    Q_OBJECT
public:
    explicit TFrmCompany(QWidget* parent = nullptr);

protected:
    bool AppendRow() override;
    std::unique_ptr<QDialog> RecordForm(bool adding) override;
};

extern TFrmCompany* FrmCompany;
