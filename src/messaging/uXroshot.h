#pragma once
#include "common/FirstShow.h"
#include "messaging/XroshotSend.h"

#include <QDialog>

class DbGrid;
class EmoticonLibrary;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class RecipientGrid;
class RecipientPage;
class ReservedSend;

// "크로샷 메세지  전송 프로그램": one SMS text or one voice message to the ticked people of the
// hand-over list in the data module's DmQuery, in batches through the Xroshot service, whose
// outcomes come back later into the log.
class TFrmXroshot : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmXroshot(QWidget* owner = nullptr);
    ~TFrmXroshot() override;

    void BindBtnClick();
    void BitBtn2Click();  // "발송 명단 읽기"
    void btnAllSelectClick();
    void btnSelectCancelClick();
    void btnSendSmsClick();
    void btnSendTTSClick();
    void chkSmsClick();
    void chkTTSClick();
    void AnserClick();
    void edtSMSChange();
    void edtTTSChange();
    void BitBtn1Click();  // "닫기"
    void LoadEmoticons();
    void comEmoticonChange();
    void BitBtn3Click();  // "발송 내용 저장"
    void BitBtn4Click();  // "삭제"
    void DBGridEh1DblClick();
    void AdvGrid1ClickCell(int row, int column);

    // Builds the batches of a send ("SMS" or "TTS"); gives their number, or -1 past the limit.
    int BuildSendBatches(const QString& kind);
    const XroshotBatches& SendBatches() const { return batches_; }
    // Writes a line to the log.
    void Log(const QString& line);
    // Milliseconds between two batches (2 seconds; tests shorten it).
    int BatchPauseMs = 2000;

    QLineEdit* edtId;
    QLineEdit* edtPassword;
    QPushButton* BindBtn;
    QPushButton* BitBtn1;
    QPushButton* btnMember;  // "정보 변경"
    QPushButton* btnResult;  // "결과 확인"
    QPushButton* btnCharge;  // "요금 조회"
    QLineEdit *edtSendCount, *edtSuccessCount, *edtFailCount;
    QTabWidget* Pages;
    RecipientPage* Recipients;  // "전송 명단  "
    RecipientGrid* Grid;
    QLineEdit* edtSmsSubject;
    QLineEdit* edtSmsCallback;
    QPlainTextEdit* edtSMS;
    QLabel* lbSmsByte;
    ReservedSend* SmsReserve;
    QPushButton* btnSendSms;
    QProgressBar* pbSms;
    QTableWidget* AdvGrid1;
    QComboBox* comEmoticon;
    DbGrid* DBGridEh1;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QLineEdit* edtTTSSubject;
    QLineEdit* edtTTSCallback;
    QPlainTextEdit* edtTTS;
    QLabel* lbTTSByte;
    ReservedSend* TTSReserve;
    QCheckBox* Anser;  // "답변 받기"
    QComboBox* cbAnswers;  // "응답갯수"
    QRadioButton* rbPhone;   // "전화번호"
    QRadioButton* rbMobile;  // "이동전화"
    QPushButton* btnSendTTS;
    QProgressBar* pbTTS;
    QPlainTextEdit* MemoLog;
    QPlainTextEdit* MemoFail;

protected:
    void FirstShown() override;
    void done(int result) override;

private:
    void send(XroshotKind kind);
    QList<XroshotRecipient> gridRecipients() const;

    int dllHandle_ = 0;
    bool sending_ = false;
    XroshotBatches batches_;
    EmoticonLibrary* phrases_;
};

// Set while a TFrmXroshot is open: the service's callbacks write through it.
extern TFrmXroshot* FrmXroshot;

// The result callback given to the bind. It may come on any thread: the outcome is passed to the GUI
// thread and written to the open form's log; one that arrives with no form open is dropped.
int32_t XroshotSubmitCallback(int32_t, int32_t, int32_t, int32_t result, int32_t sendNumber, int32_t, int32_t fee,
                              int32_t);

// The openers' entry: the form reads DmQuery (fields Name, Tel1, HandPhone) itself; shown modally
// and freed.
void ShowXroshot(QWidget* owner);
