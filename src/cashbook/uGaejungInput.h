#pragma once
#include <QDialog>

class DbEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

// One account category, the current row of Dm.DbGaejung, which the list has put into insert or edit:
// "확인" writes the boxes into the row and ends with OK, "취소" ends with Cancel.
class TFrmGaejungInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGaejungInput(QWidget* parent = nullptr);

    QLineEdit* GaejungCode;
    DbEdit* GaejungName;
    QComboBox* InorOut;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOkClick();
};
