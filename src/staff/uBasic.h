#pragma once
#include <QDialog>

class QPushButton;
class TimeBox;

// The shop's working hours: start and end of work on weekdays and on Saturday, in Basic.DB.
class TFrmBasic : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBasic(QWidget* parent = nullptr);

    // "적용": stores the four times when each is a time of day, and closes.
    void BitBtn1Click();
    void BitBtn2Click() { reject(); }

    TimeBox* MaskEdit1;
    TimeBox* MaskEdit2;
    TimeBox* MaskEdit3;
    TimeBox* MaskEdit4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
