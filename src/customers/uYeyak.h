#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class DbGrid;
class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;

// "예약": the reservation board. Lists the reservations of a period, adds, edits and cancels them,
// prints the list and hands the period's people to either SMS service.
class TFrmYeyak : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmYeyak(QWidget* parent = nullptr);

    void btnFindClick();     // "찾기"
    void btnInsertClick();   // "예약"
    void btnEditClick();     // "수정"
    void btnDeleteClick();   // "취소"
    void btnPrintClick();    // "출력"
    void btnMessageClick();  // "메세지"
    void btnCloseClick();    // "닫기"
    void menuXroshotClick(); // "크로샷 메세지 전송"
    void menuSuremClick();   // "슈어엠 문자 전송"

    DateBox *DateEdit1, *DateEdit2;
    QPushButton *btnFind, *btnInsert, *btnEdit, *btnDelete, *btnPrint, *btnMessage, *btnClose;
    DbGrid* DBGrid1;
    QMenu* PopupMenu1;
    QWidget* pnProgress;
    QProgressBar* ProgressBar1;

protected:
    bool event(QEvent* e) override;
    void FirstShown() override;
    void done(int result) override;

private:
    // At the first show and at every activation.
    void FormActivate();
    QString from() const;
    QString to() const;
    bool listed() const;
    // Puts the table on the listed row; false when another action removed it.
    bool findListed();
    // Shows the input dialog on the row put into insert or edit state, then lists again.
    void editRow(const QString& caption);
};

// The customer screen's entry: the board with both period dates today, modal, freed when it closes.
void ShowYeyak(QWidget* owner);

// Shown while open; null otherwise.
inline TFrmYeyak* FrmYeyak = nullptr;
