#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// The staff picker of the incentive report: the names of every row of the staff table, in the
// table's order, to choose from or type.
class TFrmSelectDamdang : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSelectDamdang(QWidget* parent = nullptr);

    QComboBox* ComboBox1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void FirstShown() override;

private:
    void FormActivate();
};

// Asks for the staff member of the incentive report: the name chosen or typed, or empty when the
// pick is cancelled.
QString SelectDamdang();
