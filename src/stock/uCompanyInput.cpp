#include "stock/uCompanyInput.h"

#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QLineEdit>

TFrmCompanyInput::TFrmCompanyInput(QWidget* parent) : RecordDialog(*Dm->DbCompany, "거래처 등록", parent)
{
    AddEdit("코드", "Code", ReadOnly);
    SetHangulInput(AddEdit("상호", "Sangho", Arrows));
    AddEdit("사업자번호", "SaNo", Arrows);
    SetHangulInput(AddEdit("대표", "Name", Arrows));
    AddEdit("전화번호", "Tel", Arrows);
    AddEdit("팩스번호", "Fax", Arrows);
    AddEdit("결제잔액", "JanPay", Arrows);
    SetHangulInput(AddEdit("담 당 자", "Damdang", Arrows));
    AddEdit("휴대폰", "HandPhone", Arrows);
    AddButtons();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}
