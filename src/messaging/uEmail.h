#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class RecipientGrid;
class RecipientPage;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class EmailRun;
class TEmailServer;

// "이메일 발송": one e-mail, with optional attachments, to every ticked customer of the hand-over list
// in the data module's DmQuery (fields Name and Email), through the user's SMTP relay over up to 20
// sessions at once.
class TFrmEmail : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmEmail(QWidget* owner = nullptr);
    ~TFrmEmail() override;

    void btnReadClick();
    void btnAllSelectClick();
    void btnSelectCancelClick();
    void btnSendClick();
    void btnAbortClick();
    void btnAddfFileClick();
    void Button1Click();  // "닫기"
    void Timer1Timer();
    QStringList CheckedAddresses() const;

    void EmailServer1EmailConnected(int connection);
    void EmailServer1EmailMailFrom(int connection);
    void EmailServer1EMailValid(int connection);
    void EmailServer1EmailSent(int connection);
    void EmailServer1DisplayMsg(int connection, const QString& text);
    void EmailServer1Finished();

    // The time-out set at each send (200 seconds; tests shorten it).
    int SendTimeoutSeconds = 200;

    TEmailServer* EmailServer1;
    QTabWidget* Pages;
    RecipientPage* Recipients;  // "발송 예정 명단"
    RecipientGrid* Grid;
    QTreeWidget* ListView1;
    QPlainTextEdit* MemoSuccess;  // "성공명단"
    QPlainTextEdit* MemoFail;     // "실패 명단"
    QPlainTextEdit* MemoLog;
    QLineEdit* edtHost;
    QLineEdit* edtUser;
    QLineEdit* edtPassword;
    QLineEdit* edtFromName;
    QLineEdit* edtFromAddress;
    QLineEdit* edtSubject;
    QPlainTextEdit* MemoFiles;
    QPushButton* btnAddfFile;
    QPlainTextEdit* MemoBody;
    QComboBox* cbFormat;
    QPushButton* btnSend;
    QPushButton* btnAbort;
    QPushButton* Button1;
    QTimer* Timer1;

protected:
    void FirstShown() override;
    void done(int result) override;

private:
    QTreeWidgetItem* item(int connection) const;
    void setState(int connection, const QString& state);

    EmailRun* run_;
};

// Set while a TFrmEmail is open.
extern TFrmEmail* FrmEmail;

// The analysis screen's entry: the form reads DmQuery itself; shown modally and freed.
void ShowEmail(QWidget* owner);
