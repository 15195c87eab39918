#pragma once
#include "common/ListForm.h"

// The account categories of the cash book: add, edit and delete them.
class TFrmGaejung : public TCatalogForm {
    Q_OBJECT
public:
    explicit TFrmGaejung(QWidget* parent = nullptr);

protected:
    bool AppendRow() override;
    std::unique_ptr<QDialog> RecordForm(bool adding) override;
};
