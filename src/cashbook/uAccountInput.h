#pragma once
#include "cashbook/CashBook.h"
#include "common/RecordDialog.h"

#include <optional>

class DateBox;
class DbGrid;
class QLineEdit;
class QPushButton;

// One cash-book entry, the current row of Dm.DbAccount, which the cash book has put into insert or
// edit: "계속F8" posts it and starts the next, "저장F9" posts it, recomputes the balances from the
// earliest entry it posted on and closes the dialog accepted, "취소" drops the entry being typed.
class TFrmAccountInPut : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmAccountInPut(QWidget* parent);
    ~TFrmAccountInPut() override;

    // Puts the entry's fields in their boxes.
    void ShowEntry() { Reload(); }

    void btnNextClick();
    void btnSaveClick();

    DateBox* DateEdit1;        // "월  일", written into GDate when the entry is posted
    QLineEdit* edtCode;        // "계정코드", looks the category up as it is typed
    DbEdit* GaejungName;
    DbEdit* InOutText;
    DbEdit* Inpay;
    DbEdit* Outpay;
    QPushButton* btnNext;      // "계속F8"
    QPushButton* btnSave;      // "저장F9"
    QPushButton* btnCancel;    // "취소"
    DbGrid* DBGrid1;           // the categories in code order

protected:
    void FirstShown() override;
    void BitBtn1Click() override { btnSaveClick(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enter and the arrows go from box to box in the order of an entry, past the amount it does not take.
    void walkBoxes();
    // The category list's current category copied into the entry and shown in the code edit.
    void copyCategory();
    void findCategory(const QString& typed);
    // Writes the boxes and the date into the entry and posts it, for a save with the balances put
    // right; false (with the reason shown) when a box or the date does not convert, the shop has no
    // category yet, the entry names none or holds no amount, or the post fails.
    bool postEntry(bool save);

    // Where the balances stand stale from since this dialog posted without recomputing them.
    std::optional<BookPlace> staleFrom_;
    QString gaejungIndex_;
};
