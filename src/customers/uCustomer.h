#pragma once
#include "devices/CardHandover.h"

#include <QDialog>
#include <QString>

#include <functional>

class DbGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class TDataSource;

// What the customer screen opens from other subsystems. Whoever provides a form sets its entry; an
// unset entry does nothing. Rows the screen appended for a form are cancelled when it leaves them open.
struct CustomerScreenSeams {
    std::function<void()> SetupReader;     // card device set-up when the screen is created
    std::function<void()> CloseDevices;    // ports and terminal when the screen closes
    std::function<void()> OpenPrepaid;     // new package on the appended Registry row, date today
    std::function<void(const QString& gdate)> EditPrepaid;  // package row in edit state, "크리닉 수정"
    std::function<void()> OpenPreInPay;    // deposit on the appended Sales row
    std::function<void()> OpenInPay;       // receivable payment on the appended Sales row
    std::function<void()> OpenYeyak;       // reservation board, both period dates today
    std::function<void()> CardStep;        // card step after a visit, package, deposit or payment
    std::function<void()> TerminalCardUpdate;  // rewritable-card update after a package edit
    std::function<void(const QString& area, const QString& exchange, const QString& last4, const QString& name)>
        OpenSms;                           // one-off SMS; the phone parts are empty when they could not be split
    std::function<void(int driver)> OpenCapture;  // webcam photo; driver from [CAMDRV] "0", -1 for none
    std::function<QString()> ChoosePhotoFile;     // the picture file to take as photo; empty when cancelled
};
inline CustomerScreenSeams CustomerSeams;

// Deletes the current customer of Dm->DbGomast with every visit, sale, package and used-package row,
// in one transaction; a database error changes nothing and goes to the caller. The photo file stays.
void DeleteCustomer();
// Moves every package with no uses left (all customers) to the used-package table.
void MoveUsedRegistry();
// Whether a reservation falls due between `now` and now plus the lead time (minutes, 0 counts as 30).
bool ReservationDue(const QDateTime& now, int leadMinutes);

// "고객관리": the hub of the front desk.
class TFrmCustomer : public QDialog {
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

    QPushButton *btnInsert, *btnEdit, *btnDelete, *btnFind, *btnClinic, *btnRegistry, *btnPreInpay, *btnYeyak,
        *btnInpay, *btnRead, *btnIssue, *btnInit, *btnClose;
    QPushButton *btnPic, *btnPicDelete, *btnCam;
    QLabel* LbCount;
    QLabel* Image;
    QLabel* Label3;  // "성명": shows the trace box
    QLabel* Label5;  // "자택전화": hides it
    DbGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4, *DBGrid5;
    QLineEdit *EdOutpay, *EdBonusJanPay, *EdMiPay;
    QPlainTextEdit* Memo;  // the device-trace box
    QSplitter* Splitter;
    QWidget* pnRight;
    QTabWidget* PageControl;
    QTimer* Timer1;
    TDataSource* DsImgView;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void gridKeyDown(int key);
    bool gridKeyPress(QKeyEvent* event);
    void showPhoto();
    void showCustomer();
    void deleteDetailRow(DbGrid* grid);
    void afterSale();
    void visitOrNumber(const QString& number);
    QString reader() const;
    void trace(const QString& line);

    DbGrid* focusedGrid_ = nullptr;
    QList<QPair<QLineEdit*, QString>> shown_;
    bool activated_ = false;
};

// Shown while open; null otherwise.
inline TFrmCustomer* FrmCustomer = nullptr;
