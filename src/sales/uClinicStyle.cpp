/*
 * Treatment-kind catalogue on DbClinicstyle. TCatalogForm calls AppendRow for a new row and
 * RecordForm for its editor.
 */
#include "sales/uClinicStyle.h"

#include "data/uDm.h"
#include "platform/db/Table.h"
#include "sales/uClinicStyleInput.h"

TFrmClinicStyle::TFrmClinicStyle(QWidget* parent)
    : TCatalogForm({"클리닉 종류 ", "클리닉 종류을 삭제 하시겠습니까?"}, *Dm->DbClinicstyle, Dm->DsClinicstyle, parent)
{
    resize(640, 420);
}

bool TFrmClinicStyle::AppendRow()
{
    // The new kind gets the next code, and its money and count fields start at 0 rather than
    // empty.
    const int code = NextCode("ClinicStyle");
    db::Table& t = Table();
    t.Append();
    t.FieldByName("code").SetAsInteger(code);
    for (const char* f : {"Pay", "Su", "SetPay", "Damdang"})
        t.FieldByName(f).SetAsFloat(0);
    return true;
}

std::unique_ptr<QDialog> TFrmClinicStyle::RecordForm(bool) { return std::make_unique<TFrmClinicStyleInput>(this); }
