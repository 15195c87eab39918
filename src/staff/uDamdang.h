#pragma once
#include "common/ListForm.h"

// The staff list: add, edit and delete the shop's staff.
class TFrmDamdang : public TCatalogForm {
    Q_OBJECT
public:
    explicit TFrmDamdang(QWidget* parent = nullptr);

protected:
    bool AppendRow() override;
    std::unique_ptr<QDialog> RecordForm(bool adding) override;
    // Deletes the staff member with every attendance row of theirs, all or nothing.
    void DeleteRow() override;
};
