/*
 * Editor for the treatment line that AddClinicItem has just appended to DbClinicTemp.
 */
#include "sales/uClinicInput.h"

#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/MoneyDialog.h"

#include <QComboBox>

TFrmClinicInput::TFrmClinicInput(QWidget* parent) : PostingRecordDialog(*Dm->DbClinicTemp, "크리닉", parent)
{
    DBComboBox1 = AddKindBox("구분", "Gjong");
    AddChoiceBox("담당자", "Damdang", StaffChoices(), false);
    AddEdit("금액", "OutPay", Flag::Arrows);
    AddEdit("인센티브", "DamdangPay", Flag::Arrows);
    AddEdit("비고", "Bigo", Flag::Arrows);
    AddButtons();
    // Changing the kind hands the amount and incentive field names to DBComboBox1Change.
    connect(DBComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& kind) { DBComboBox1Change(kind, "OutPay", "DamdangPay"); });
    setFixedSize(sizeHint());
}
