#pragma once
#include "common/FirstShow.h"
#include "devices/CardHandover.h"
#include "platform/Seam.h"

#include <QDialog>
#include <QString>

class DbEdit;
class DbGrid;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class TDataSource;

// What the customer screen reaches beyond this program's forms so far: the card devices, the package,
// deposit and payment forms, the reservation board, the one-off SMS and the webcam. WireSeams fills
// those that exist. An action the user starts says in Korean when its form is missing; the device
// steps the screen runs by itself stay silent until their devices are there. Rows the screen
// appended for a form are cancelled when the form leaves them open.
namespace CustomerSeams {
inline Seam<void()> SetupReader{"카드 장치 설정"};   // when the screen is created
inline Seam<void()> CloseDevices{"카드 장치 닫기"};  // ports and terminal when the screen closes
inline Seam<void()> CardStep{"카드 기록"};            // after a visit, package, deposit or payment
inline Seam<void()> TerminalCardUpdate{"카드 단말기 기록"};  // after a package edit
inline Seam<void()> OpenPrepaid{"선불 크리닉 등록"};  // new package on the appended Registry row, date today
inline Seam<void(const QString& gdate)> EditPrepaid{"선불 크리닉 수정"};  // package row in edit state
inline Seam<void()> OpenPreInPay{"정액 선불 등록"};   // deposit on the appended Sales row
inline Seam<void()> OpenInPay{"미수금 입금처리"};     // receivable payment on the appended Sales row
inline Seam<void()> OpenYeyak{"예약"};                // reservation board, both period dates today
// The phone parts are empty when they could not be split.
inline Seam<void(const QString& area, const QString& exchange, const QString& last4, const QString& name)> OpenSms{
    "문자 전송"};
inline Seam<void(int driver)> OpenCapture{"캠 사진"};  // driver from [CAMDRV] "0", -1 for none
}

// "고객관리": the hub of the front desk.
class TFrmCustomer : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmCustomer(QWidget* parent = nullptr);
    ~TFrmCustomer() override;

    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnClinicClick();
    void btnRegistryClick();
    void btnPreInpayClick();
    void btnYeyakClick();
    void btnInpayClick();
    void btnPicClick();
    void btnCamClick();
    void btnPicDeleteClick();
    void menuSmsClick();
    void CheckReservationAlert();
    void LoadGridLayout();
    void SaveGridLayout();
    void ForceForeground();
    // Moves the used-up packages of every customer, dated today, and shows it; a failure is shown.
    void MoveUsedRegistry();

    QAbstractButton *btnInsert, *btnEdit, *btnDelete, *btnFind, *btnClinic, *btnRegistry, *btnPreInpay, *btnYeyak,
        *btnInpay, *btnRead, *btnIssue, *btnInit, *btnClose;
    QAbstractButton *btnPic, *btnPicDelete, *btnCam;
    QLabel* LbCount;
    QLabel* Image;
    QLabel* Label3;  // "성명": shows the trace box
    QLabel* Label5;  // "자택전화": hides it
    DbGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4, *DBGrid5;
    DbEdit *EdOutpay, *EdBonusJanPay, *EdMiPay;
    QPlainTextEdit* Memo;  // the device-trace box
    QSplitter* Splitter;
    QWidget* pnRight;
    QTabWidget* PageControl;
    QTimer* Timer1;
    TDataSource* DsImgView;

protected:
    bool event(QEvent* e) override;
    void FirstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // At the first show and at every activation.
    void FormActivate();
    // Enter on a grid: the visit of the current customer, or of the card just read.
    void gridEnter();
    void showPhoto();
    void showCustomer();
    void deleteDetailRow(DbGrid* grid);
    void afterSale();
    void visitOrNumber(const QString& number);
    QString reader() const;
    void trace(const QString& line);

    DbGrid* focusedGrid_ = nullptr;
    QList<QPair<QLineEdit*, QString>> shown_;
};

// Shown while open; null otherwise.
inline TFrmCustomer* FrmCustomer = nullptr;
