#pragma once
#include "platform/Sntp.h"

#include <QDialog>

class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The attendance screen: the staff list, the current staff member's data and photo, their
// attendance rows, and the check-in and check-out of the staff member chosen. Creating it sets the
// PC clock from the time server, silently keeping the clock as it is when that fails.
class TFrmInoutChk : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInoutChk(const TimeServer& timeServer, QWidget* parent = nullptr);

    void btnCheckInClick();
    void btnCheckOutClick();
    void btnBasicClick();
    void btnPrintClick();
    void btnCloseClick();
    // The photo of the current staff member: load a picture file, or clear it.
    void SpeedButton4Click();
    void SpeedButton5Click();

    QPushButton* btnCheckIn;
    QPushButton* btnCheckOut;
    QPushButton* btnBasic;
    QPushButton* btnClose;
    QPushButton* btnPrint;
    QLabel* VrClock1;
    DbGrid* DBGrid1;
    DbGrid* DBGrid2;
    QLabel* Image1;
    QPushButton* SpeedButton4;
    QPushButton* SpeedButton5;

    // The read-only box of a staff field on the side panel.
    QLineEdit* StaffBox(const QString& field) const;

private:
    void FormCreate(const TimeServer& timeServer);
    void showStaff();
    void showClock();
    // The late entry, offered when the check that comes first is missing.
    void offerLateEntry(const QString& question);
    void greet(const QString& greeting, const QDateTime& moment);

    QTimer* clockTimer_;
};
