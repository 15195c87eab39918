#include "sales/uClinicStyleInput.h"

#include "data/uDm.h"
#include "platform/db/Table.h"


TFrmClinicStyleInput::TFrmClinicStyleInput(QWidget* parent)
    : RecordDialog(*Dm->DbClinicstyle, "클리닉  종류 등록", parent)
{
    AddEdit("코드", "code", ReadOnly);
    AddEdit("크리닉명", "Name", Arrows);
    AddEdit("금액", "Pay", Arrows);
    AddEdit("횟수", "Su", Arrows);
    AddEdit("금액/1회", "SetPay", Arrows);
    AddEdit("인센티브", "Damdang", Arrows, "%");
    AddButtons();
    setFixedSize(sizeHint());
}
