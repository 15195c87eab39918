#pragma once
#include "common/RecordDialog.h"

class QComboBox;
class QLineEdit;

// "사용자 [등록/수정]": edits the current row of Dm->DbUserList, which the caller appended or put into
// edit. "확인" posts it; "취소" and the close box cancel it.
class TFrmUserInput : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmUserInput(QWidget* owner = nullptr);
    ~TFrmUserInput() override { FormClose(); }

    void btnOKClick();
    void btnCancelClick() { reject(); }
    void FormClose() { CancelRow(); }

    QLineEdit* DBEdit1;        // dName
    QComboBox* DBComboBox1;    // Level
    QLineEdit* edtPw1;
    QLineEdit* edtPw2;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void BitBtn1Click() override { btnOKClick(); }

private:
    // The names of every user but the row being edited.
    QStringList otherNames() const;
};

// Shown while open; null otherwise.
inline TFrmUserInput* FrmUserInput = nullptr;
