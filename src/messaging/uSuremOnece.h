#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TNumIntEdit;

// "문자 전송": one SMS to one number through the surem service's single-message call, which needs no
// login. The customer screen fills the name and the number before it shows.
class TFrmSuremOnece : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSuremOnece(QWidget* owner = nullptr);
    ~TFrmSuremOnece() override;

    void btnSendClick();
    void btnQueryPayClick();
    void edtMessageChange();
    void LoadSettings();
    void SaveSettings();

    QPlainTextEdit* edtMessage;
    QLabel* lbByte;
    QLineEdit* edtName;    // "성명"
    QLineEdit* edtHp1;     // "수신"
    QLineEdit* edtHp2;
    QLineEdit* edtHp3;
    QLineEdit* edtUserId;  // "I D"
    QLineEdit* edtSangho;  // "상호"
    QLineEdit* edtCb1;     // "발신"
    QLineEdit* edtCb2;
    QLineEdit* edtCb3;
    TNumIntEdit* edtJanpay;  // "잔액"
    QPushButton* btnSend;
    QPushButton* btnQueryPay;
    QPushButton* btnCharge;  // "요금충전"
    QPushButton* btnResult;  // "전송결과"
    QLabel* StatusDll;
    QLabel* StatusCaption;
    QLabel* StatusResult;

    int UnitPrice() const { return unitPrice_; }

protected:
    // Every way of closing writes the settings back.
    void done(int result) override;

private:
    bool takeBalance(bool showFailure);

    int dllHandle_ = 0;
    int unitPrice_ = 0;
};

// Set while a TFrmSuremOnece is open.
extern TFrmSuremOnece* FrmSuremOnece;

// The customer screen's entry: the form for one customer (the number's parts are empty when the
// customer's mobile number could not be split), shown modally and freed.
void ShowSuremOnece(QWidget* owner, const QString& area, const QString& exchange, const QString& last4,
                    const QString& name);
