#pragma once
#include "common/RecordDialog.h"

class DateBox;
class QComboBox;
class QPushButton;
class TimeBox;

// "예약 추가" / "예약 수정": edits the reservation row the board put into insert or edit state; "적용"
// posts it, "취소" and the close box cancel it.
class TFrmYeyakInput : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmYeyakInput(QWidget* parent = nullptr);

    void btnFindClick();                  // "검색"
    void BitBtn1Click() override;         // "적용"
    using PostingRecordDialog::BitBtn2Click;  // "취소"

    DbEdit* EdGDate;
    DateBox* DateEdit1;     // "예약일"
    TimeBox* MaskEdit1;     // "예약시간"
    DbEdit* EdName;
    QPushButton* btnFind;
    DbEdit* EdTel;
    DbEdit* EdHandphone;
    QComboBox* CbClinicName;
    QComboBox* CbDamdang;
    DbEdit* EdBigo;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void FirstShown() override;
};
