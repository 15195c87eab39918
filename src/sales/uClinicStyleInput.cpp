/*
 * Editor for one DbClinicstyle row. The code is read-only because AppendRow assigns it; Damdang is
 * a percent that the visit and package screens divide by 100.
 */
#include "sales/uClinicStyleInput.h"

#include "data/uDm.h"
#include "platform/db/Table.h"


TFrmClinicStyleInput::TFrmClinicStyleInput(QWidget* parent)
    : RecordDialog(*Dm->DbClinicstyle, "클리닉  종류 등록", parent)
{
    AddEdit("코드", "code", Flag::ReadOnly);
    AddEdit("크리닉명", "Name", Flag::Arrows);
    AddEdit("금액", "Pay", Flag::Arrows);
    AddEdit("횟수", "Su", Flag::Arrows);
    AddEdit("금액/1회", "SetPay", Flag::Arrows);
    AddEdit("인센티브", "Damdang", Flag::Arrows, "%");
    AddButtons();
    setFixedSize(sizeHint());
}
