#pragma once
#include "cashbook/CashBook.h"
#include "common/FirstShow.h"

#include <QDialog>

#include <optional>

class DateBox;
class DbGrid;
class QFrame;
class QLineEdit;
class QPushButton;
class TALProgressBar;

// The cash book: the entries of a period with its income and expense totals, the entry dialog, the
// running balance over the whole book, and the category list, period deletion and reports.
class TFrmAccount : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmAccount(QWidget* parent = nullptr);

    // Lists the entries of the period Date1..Date2 in (GDate, Num) order and shows its totals,
    // staying on the entry that was current when it is still listed.
    void OpenPeriod();
    void ShowPeriodTotals();

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRecaluClick();
    void btnPrintClick();
    void btnRebuildClick();
    void btnGaejungClick();

    DateBox* Date1;
    DateBox* Date2;
    QPushButton* btnTerm;      // "열기"
    QPushButton* btnInput;     // "등록"
    QPushButton* btnEdit;      // "수정"
    QPushButton* btnDelete;    // "삭제"
    QPushButton* btnRecalu;    // "계산"
    QPushButton* btnPrint;     // "출력"
    QPushButton* btnRebuild;   // "자료삭제"
    QPushButton* btnGaejung;   // "계정"
    QPushButton* btnClose;     // "닫기"
    DbGrid* DBGrid1;
    QLineEdit* edtInTotal;     // "수입"
    QLineEdit* edtOutTotal;    // "지출"
    QLineEdit* edtDiff;        // "차액"
    QFrame* pnlProgress;
    TALProgressBar* ALProgressBar1;

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void FirstShown() override;

private:
    // The balances of the whole book, or from an entry's place onward, recomputed with the progress
    // panel shown; throws what the engine throws.
    void recalculate(const std::optional<BookPlace>& from = {});
    // Num of the list's current entry; 0 when the list is empty.
    qint64 currentNum() const;
    // Runs a dialog that changes the book, and lists the period again once it is accepted.
    void execReopening(QDialog& dialog);

    bool left_ = false;  // another window was active since the list was read
};
