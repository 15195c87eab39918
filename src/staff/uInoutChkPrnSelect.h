#pragma once
#include <QDialog>

class DateBox;
class QButtonGroup;
class QPushButton;
class QRadioButton;

// The choice of an attendance report and its reference date: one day's sheet of every staff
// member, one staff member's month, or the month's totals per staff member.
class TFrmInoutChkPrnSelect : public QDialog {
    Q_OBJECT
public:
    enum Report { Daily = 0, Person = 1, MonthlyTotals = 2 };

    explicit TFrmInoutChkPrnSelect(QWidget* parent = nullptr);

    // "출력": fills Dm->QrAnalyze for the chosen report and previews it; nothing without a choice.
    void SpeedButton1Click();
    void SpeedButton2Click() { close(); }

    QButtonGroup* RadioGroup1;
    DateBox* DateEdit1;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;

protected:
    void done(int result) override;
};
