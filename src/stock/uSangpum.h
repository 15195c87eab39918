#pragma once
#include "common/ListForm.h"

class QMenu;

// The product catalogue: add, edit, delete, find by name and order products.
class TFrmSangpum : public TCatalogForm {
    Q_OBJECT
public:
    explicit TFrmSangpum(QWidget* parent = nullptr);

    void btnFindClick();
    // "자료 정렬": by code, name and barcode.
    void N6Click();
    void N7Click();
    void N8Click();

    QPushButton* btnFind;
    QMenu* PopupMenu1;

protected:
    bool AppendRow() override;
    std::unique_ptr<QDialog> RecordForm(bool adding) override;
};

extern TFrmSangpum* FrmSangpum;
