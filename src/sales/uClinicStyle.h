#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// The treatment catalogue: add, edit and delete treatment kinds.
class TFrmClinicStyle : public QDialog {
    Q_OBJECT
public:
    explicit TFrmClinicStyle(QWidget* parent = nullptr);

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

private:
    // Shows the dialog on the row put into edit or insert; posts on OK, cancels otherwise.
    void editRow();
};

// The highest treatment code plus one; 1 for an empty catalogue.
int NextClinicStyleCode();
