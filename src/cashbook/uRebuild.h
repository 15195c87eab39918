#pragma once
#include <QDialog>

class DateBox;
class QProgressBar;
class QPushButton;

// Deletes the entries of a period and puts one carry-over entry with their sums in their place.
class TFrmRebuild : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRebuild(QWidget* parent);

    void btnDeleteClick();

    DateBox* Date1;   // "에서"
    DateBox* Date2;   // "까지"
    QProgressBar* Gauge1;
    QPushButton* btnDelete;
    QPushButton* btnCancel;
};
