#pragma once
#include "customers/AddressLabels.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QSpinBox;

// "DM 라벨 출력": mailing labels for the recipient list, after a number of blank labels so that a
// partly used sheet can be fed again.
class TFrmLabelPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLabelPrint(QWidget* parent = nullptr);
    ~TFrmLabelPrint() override;

    void btnPrnClick();    // "출력"
    void btnCloseClick();  // "닫기"

    // The label rows of the last "출력".
    const QList<AddressLabel>& Labels() const { return labels_; }

    QSpinBox* EdBlank;
    QProgressBar *ProgressBar1, *ProgressBar2;  // blank labels, customers
    QPushButton *btnPrn, *btnClose;

private:
    QList<AddressLabel> labels_;
};

// The analysis screen's entry: the form on the recipient list, modal, freed when it closes.
void ShowLabelPrint(QWidget* owner);
