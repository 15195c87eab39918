#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// The account categories of the cash book: add, edit and delete them.
class TFrmGaejung : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGaejung(QWidget* parent = nullptr);

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();

    DbGrid* DBGrid1;
    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the dialog on the row put into insert or edit; posts on OK, cancels otherwise.
    void editRow();
};
