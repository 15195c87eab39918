/*
 * Builds the category dialog over Dm's category table: the code is shown but cannot be edited, the
 * name takes Hangul input, and the category kind is a fixed two-item choice.
 */
#include "cashbook/uGaejungInput.h"

#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QLineEdit>

TFrmGaejungInput::TFrmGaejungInput(QWidget* parent) : RecordDialog(*Dm->DbGaejung, "계정 [등록/수정]", parent)
{
    // Read-only, yet the arrow keys reach it from the name.
    GaejungCode = AddEdit("계정코드", "GaejungCode", Flag::Arrows);
    SetReadOnly(GaejungCode);
    GaejungName = AddEdit("계정내용", "GaejungName", Flag::Arrows);
    SetHangulInput(GaejungName);
    InorOut = AddChoiceBox("계정구분", "InorOut", {"수입", "지출"}, false);
    AddButtons("확인");
    btnOk = BtnApply();
    btnCancel = BtnCancel();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    GaejungName->setFocus();
}
