#pragma once
#include <QDialog>

class DateBox;
class QPushButton;
class TimeBox;

// The late entry: the missed check of the staff member current on the attendance screen, typed as
// a date and a time. It completes the open attendance row as a check-out when the staff member is
// in, and adds a check-in row otherwise, by the rules of a live check.
class TFrmTimeSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTimeSelect(QWidget* parent = nullptr);

    // "적         용": writes the check and closes, or says what is wrong and stays open.
    void BitBtn1Click();

    DateBox* DateEdit1;
    TimeBox* MaskEdit1;
    QPushButton* BitBtn1;
};
