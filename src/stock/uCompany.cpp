/*
 * Provides the catalogue form for Dm's supplier table. A new supplier gets the next code and a
 * zero balance, and TFrmCompanyInput edits the current row.
 */
#include "stock/uCompany.h"

#include "data/uDm.h"
#include "platform/db/Table.h"
#include "stock/uCompanyInput.h"

TFrmCompany* FrmCompany = nullptr;

TFrmCompany::TFrmCompany(QWidget* parent)
    : TCatalogForm({"거래처 등록", "거래처를 삭제 하시겠습니까?"}, *Dm->DbCompany, Dm->DsCompany, parent)
{
    resize(900, 500);
}

bool TFrmCompany::AppendRow()
{
    const int code = NextCode("Company");
    db::Table& t = Table();
    t.Append();
    t.FieldByName("Code").SetAsInteger(code);
    t.FieldByName("JanPay").SetAsFloat(0);
    return true;
}

std::unique_ptr<QDialog> TFrmCompany::RecordForm(bool) { return std::make_unique<TFrmCompanyInput>(this); }
