#pragma once
#include "messaging/SuremSend.h"

#include <QDialog>

namespace db {
class DataSet;
class Query;
}
class DateBox;
class DbGrid;
class EmoticonLibrary;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class RecipientGrid;
class RecipientPage;
class TDataSource;
class TDynPanel;
class TNumIntEdit;
class TimeBox;

// "문자 전송": one personalised SMS to each ticked person of a hand-over list (a customer list of the
// analysis screen or a reservation list of the reservation board), through the surem service.
class TFrmSurem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSurem(QWidget* owner = nullptr);
    ~TFrmSurem() override;

    // Fills the recipient grid from the list before the form shows; the progress bar (the opener's
    // own, may be null) runs over the list's rows.
    void LoadRecipients(db::DataSet& query, QProgressBar* progressBar, bool isReservation);

    void btnLogInClick();
    void btnJanpayClick();
    void btnSendClick();
    void btnQuitClick();
    void edtMessageChange();
    void MenuSellAllClick();
    void MenuSelNoneClick();
    void MenuSelReverseClick();
    void MenuSaveClick();
    void DynPanelExpend(TDynPanel* sender, bool expand);
    void LoadEmoticons();
    void CbEmoticonChange();
    void btnSaveMessageClick();
    void btnDeleteMessgeClick();
    void DBGridDblClick();
    void AdvGrid1ClickCell(int row, int column);
    void FillSymbolGrid();

    // The grid's rows as the queue reads them, and the queue of the last send.
    QList<SuremGridRow> GridRows() const;
    int QueueMessages();
    const QList<SuremQueued>& SendQueue() const { return queue_; }
    int DllHandle() const { return dllHandle_; }

    RecipientPage* Recipients;
    RecipientGrid* Grid;
    QMenu* GridMenu;
    QLineEdit* edtUserId;
    QLineEdit* edtPassword;
    QPushButton* btnLogIn;
    QPushButton* btnJanpay;
    TNumIntEdit* edtJanpay;  // "현재잔액 :"
    TNumIntEdit* edtCount;   // "가능건수 :"
    QPushButton* btnCharge;  // "요금충전"
    QPushButton* btnResult;  // "전송결과"
    QPushButton* btnEtc;     // "예약/기타"
    QPushButton* btnRegist;  // "신규가입"
    QPlainTextEdit* edtMessage;
    QLabel* lbByte;
    QLineEdit* edtSangho;
    QLineEdit* edtPhone1;
    QLineEdit* edtPhone2;
    QLineEdit* edtPhone3;
    DateBox* edtSendDate;
    TimeBox* edtSendTime;
    QLineEdit* edtTotal;  // "전체"
    QLineEdit* edtSent;   // "발송"
    QProgressBar* ProgressBar;
    QPushButton* btnSend;
    QPushButton* btnQuit;
    TDynPanel* DynPanel;
    QTableWidget* AdvGrid1;  // the symbol palette
    QComboBox* CbEmoticon;
    DbGrid* DBGrid;
    QPushButton* btnSaveMessage;
    QPushButton* btnDeleteMessge;
    QLabel* StatusDll;
    QLabel* StatusService;
    db::Query* QrEmoticon;
    TDataSource* DsEmoticon;

protected:
    // Neither Esc nor the close box ends the form while it sends.
    void reject() override;

private:
    void CreateSendQueue();
    void LoadUserId();
    void SaveUserId();
    bool isReservation() const;
    int resultColumn() const;
    void setHeaders(bool isReservation);
    void setResult(int gridRow, const QString& text, bool uncheck);
    void showBalance(int cash);
    void queryBalance(bool showFailure);
    void setSending(bool sending);

    int dllHandle_ = 0;
    int connection_ = 0;
    int unitPrice_ = 0;
    QString loggedInId_;
    surem::LoginInfo login_;
    QList<SuremQueued> queue_;
    bool sending_ = false;
    EmoticonLibrary* phrases_;
};

// Set while a TFrmSurem is open.
extern TFrmSurem* FrmSurem;

// The openers' entry: creates the form, hands it the list (the analysis screen's customer list or
// the reservation board's list, open in the query), shows it modally and frees it.
void ShowSurem(QWidget* owner, db::DataSet& list, QProgressBar* progressBar, bool isReservation);
