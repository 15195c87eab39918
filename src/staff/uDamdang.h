#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// The staff list: add, edit and delete the shop's staff.
class TFrmDamdang : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDamdang(QWidget* parent = nullptr);

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnCloseClick() { close(); }

    DbGrid* DBGrid1;
    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the dialog on the row put into edit or insert; posts on OK, cancels otherwise.
    void editRow();
};

// The highest staff code plus one; 1 for an empty staff table.
int NextStaffCode();
// Deletes the current staff member with every attendance row of theirs, all or nothing.
void DeleteStaff();
