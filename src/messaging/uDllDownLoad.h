#pragma once
#include "common/RunningDownload.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "DLL 다운받기": offers the download of a missing SMS client library. The caller sets the address
// and the file name before showing it. While the file is being received the button reads "취소":
// it stops the download and the dialog stays; the close box stops it and closes the dialog as not
// accepted. A copy without the maker's key says so and offers nothing.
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
    bool Download();

    RunningDownload running_;
};
