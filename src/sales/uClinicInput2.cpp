/*
 * Editor for a package-use line, with no amount field: UseRegistryItem has already set its OutPay
 * to 0.
 */
#include "sales/uClinicInput2.h"

#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/MoneyDialog.h"

TFrmClinicInput2::TFrmClinicInput2(QWidget* parent) : RecordDialog(*Dm->DbClinicTemp, "크리닉", parent)
{
    AddChoiceBox("담당자", "Damdang", StaffChoices(), false);
    AddEdit("인센티브", "DamdangPay", Flag::Arrows);
    AddEdit("비고", "Bigo", Flag::Arrows);
    AddButtons();
    setFixedSize(sizeHint());
}
