#pragma once
#include "platform/print/Page.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

// Price labels for the lines of the goods receipt: fills Barcode.DB and previews the label sheet.
class TFrmBarPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBarPrint(QWidget* parent = nullptr);

    QLineEdit* edtBlank;  // 라벨 공란수
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* btnPrn;
    QPushButton* BitBtn3;

    // Fills the labels and adds their pages after those of the earlier runs; false when nothing was
    // laid out (a blank count that is no number, or the table could not be written).
    bool Prepare();
    void btnPrnClick();
    void BitBtn3Click() { close(); }

    // Every page prepared since the form opened.
    const print::Document& Prepared() const { return prepared_; }

private:
    print::Document prepared_;
};

extern TFrmBarPrint* FrmBarPrint;
