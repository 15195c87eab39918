#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// The suppliers: add, edit and delete.
class TFrmCompany : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCompany(QWidget* parent = nullptr);

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnQuitClick() { close(); }

    DbGrid* DBGrid1;
    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnQuit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFrmCompany* FrmCompany;
