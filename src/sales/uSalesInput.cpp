/*
 * Builds the product-sale form over Dm.DbSalesTemp, one field per column; a new kind is handed to
 * DBComboBox1Change with the amount and incentive column names.
 */
#include "sales/uSalesInput.h"

#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/MoneyDialog.h"

#include <QComboBox>

TFrmSalesInput::TFrmSalesInput(QWidget* parent) : PostingRecordDialog(*Dm->DbSalesTemp, "상품 판매", parent)
{
    DBComboBox1 = AddKindBox("구분", "Gjong");
    AddEdit("금액", "OutPay", Flag::Arrows);
    AddChoiceBox("담당자", "Damdang", StaffChoices(), false);
    AddEdit("인센티브", "Damdangpay", Flag::Arrows);
    AddButtons();
    connect(DBComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& kind) { DBComboBox1Change(kind, "OutPay", "Damdangpay"); });
}
