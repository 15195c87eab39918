#include "staff/uDamdangInput.h"

#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QLineEdit>

TFrmDamdangInput::TFrmDamdangInput(QWidget* parent) : RecordDialog(*Dm->DbDamdang, "담당자 등록", parent)
{
    AddEdit("번호", "code", ReadOnly);
    SetHangulInput(AddEdit("성명", "Name", Arrows));
    AddEdit("입사일", "InDate", Arrows);
    AddEdit("퇴사일", "OutDate", Arrows);
    AddEdit("자택전화", "Tel", Arrows);
    AddEdit("이동전화", "HandPhone", Arrows);
    SetHangulInput(AddEdit("주소", "Juso1", Arrows));
    SetHangulInput(AddEdit("", "Juso2", Arrows));
    AddButtons();
    BitBtn1 = BtnApply();
    BitBtn2 = BtnCancel();
    setMinimumWidth(360);
}

QLineEdit* TFrmDamdangInput::Edit(const QString& field) const { return qobject_cast<QLineEdit*>(Editor(field)); }
