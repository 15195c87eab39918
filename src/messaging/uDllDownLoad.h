#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "DLL 다운받기": offers the download of a missing SMS client library. The caller sets the address
// and the file name before showing it. While the file is being received neither the button nor the
// close box does anything.
class TFrmDllDownLoad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDllDownLoad(QWidget* owner = nullptr);

    void BitBtn1Click();  // "DLL 전송받기"

    QString Address;
    QString FileName;

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool busy_ = false;
};
