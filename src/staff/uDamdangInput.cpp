/*
 * Builds the staff record dialog on RecordDialog over Dm->DbDamdang. It has eight boxes bound to
 * fields; the code is read-only, and the name and both address lines open in Hangul input. The
 * apply and cancel buttons come from AddButtons.
 */
#include "staff/uDamdangInput.h"

#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QLineEdit>

TFrmDamdangInput::TFrmDamdangInput(QWidget* parent) : RecordDialog(*Dm->DbDamdang, "담당자 등록", parent)
{
    AddEdit("번호", "code", Flag::ReadOnly);
    SetHangulInput(AddEdit("성명", "Name", Flag::Arrows));
    AddEdit("입사일", "InDate", Flag::Arrows);
    AddEdit("퇴사일", "OutDate", Flag::Arrows);
    AddEdit("자택전화", "Tel", Flag::Arrows);
    AddEdit("이동전화", "HandPhone", Flag::Arrows);
    SetHangulInput(AddEdit("주소", "Juso1", Flag::Arrows));
    SetHangulInput(AddEdit("", "Juso2", Flag::Arrows));
    AddButtons();
    BitBtn1 = BtnApply();
    BitBtn2 = BtnCancel();
    setMinimumWidth(360);
}

// A field with no editor, or one whose editor is not a QLineEdit, yields null from qobject_cast.
QLineEdit* TFrmDamdangInput::Edit(const QString& field) const { return qobject_cast<QLineEdit*>(Editor(field)); }
