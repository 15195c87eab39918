#pragma once
#include "common/FirstShow.h"
#include "platform/print/Page.h"

#include <QDialog>

class DateBox;
class QButtonGroup;
class QPushButton;

// The chooser of the stock reports: the goods of a period, or every supplier's goods.
class TFrmSelectPrnSangIpgo : public FirstShow<QDialog> {
    Q_OBJECT
public:
    enum Choice { PeriodReport = 0, SupplierReport = 1 };

    explicit TFrmSelectPrnSangIpgo(QWidget* parent = nullptr);

    DateBox* DateStart;  // 시 작
    DateBox* DateEnd;    // 종 료
    QButtonGroup* RadioGroup1;
    QPushButton* btnPrint;
    QPushButton* BitBtn2;

    // Runs the chosen report's query on Dm.QrAnalyze and lays the report out; throws what the
    // engine throws.
    print::Document Build(Choice choice);
    void btnPrintClick();
    void BitBtn2Click() { close(); }

protected:
    void FirstShown() override;
};

extern TFrmSelectPrnSangIpgo* FrmSelectPrnSangIpgo;
