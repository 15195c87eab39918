#pragma once
#include <QDialog>

class DbGrid;
class QMenu;
class QPushButton;

// The product catalogue: add, edit, delete, find by name and order products.
class TFrmSangpum : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSangpum(QWidget* parent = nullptr);

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnQuitClick() { close(); }
    // "자료 정렬": by code, name and barcode.
    void N6Click();
    void N7Click();
    void N8Click();

    DbGrid* DBGrid1;
    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnFind;
    QPushButton* btnQuit;
    QMenu* PopupMenu1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editRow(const QString& caption);
};

extern TFrmSangpum* FrmSangpum;
