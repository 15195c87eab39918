/*
 * Lays out one edit per supplier field of Dm's company table, with the code read-only and the
 * trading name, representative and contact person set to Hangul input. AddButtons then adds OK and
 * Cancel below them.
 */
#include "stock/uCompanyInput.h"

#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QLineEdit>

TFrmCompanyInput::TFrmCompanyInput(QWidget* parent) : RecordDialog(*Dm->DbCompany, "거래처 등록", parent)
{
    AddEdit("코드", "Code", Flag::ReadOnly);
    SetHangulInput(AddEdit("상호", "Sangho", Flag::Arrows));
    AddEdit("사업자번호", "SaNo", Flag::Arrows);
    SetHangulInput(AddEdit("대표", "Name", Flag::Arrows));
    AddEdit("전화번호", "Tel", Flag::Arrows);
    AddEdit("팩스번호", "Fax", Flag::Arrows);
    AddEdit("결제잔액", "JanPay", Flag::Arrows);
    SetHangulInput(AddEdit("담 당 자", "Damdang", Flag::Arrows));
    AddEdit("휴대폰", "HandPhone", Flag::Arrows);
    AddButtons();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}
