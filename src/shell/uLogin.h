#pragma once
#include "common/FirstShow.h"
#include "platform/Sntp.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the login sets the clock from. The environment variable VELONA_TIME_SERVER names another
// host, so that a test run of the whole program stays off the network; tests in-process set it.
TimeServer DefaultLoginTimeServer();
inline TimeServer LoginTimeServer = DefaultLoginTimeServer();

// The login form: a program user and a password, checked against UserList.DB. Creating it sets
// the clock from the time server and clears the logged-in state.
class TFrmLogIn : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmLogIn(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void btnOkClick();
    void btnCancelClick();

    QLabel* Image1;
    QComboBox* edtUser;
    QLineEdit* edtPasswd;
    QPushButton* btnCancel;
    QPushButton* btnOk;

protected:
    void FirstShown() override;
};

// A new login owned by the main form (the log-off).
void ShowLogin(QWidget* mainForm);
