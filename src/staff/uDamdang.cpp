/*
 * The staff catalogue over Dm->DbDamdang, built on TCatalogForm. A new row gets the next "Damdang"
 * code and a false Status. Editing goes through TFrmDamdangInput. Deleting a staff member removes
 * their InoutChk rows and then the staff row in one transaction.
 */
#include "staff/uDamdang.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "staff/uDamdangInput.h"

TFrmDamdang::TFrmDamdang(QWidget* parent)
    : TCatalogForm({"담당자 등록", "선택한 담당자를 삭제하시겠습니까?", "등록", false}, *Dm->DbDamdang, Dm->DsDamdang,
                   parent)
{
    resize(820, 460);
}

bool TFrmDamdang::AppendRow()
{
    // The code is taken before Append, so the new row is filled in at once.
    const int code = NextCode("Damdang");
    db::Table& t = Table();
    t.Append();
    t.FieldByName("code").SetAsInteger(code);
    t.FieldByName("Status").SetAsBoolean(false);
    return true;
}

std::unique_ptr<QDialog> TFrmDamdang::RecordForm(bool) { return std::make_unique<TFrmDamdangInput>(this); }

void TFrmDamdang::DeleteRow()
{
    db::Table& staff = Table();
    // The code is read while the row is still current, because after Delete it is gone.
    const qint64 code = staff.FieldByName("code").AsLargeInt();
    db::Transaction transaction(Dm->Database);
    // The attendance rows are matched by code and go first; the staff row is deleted only
    // afterwards, inside the same transaction.
    Dm->Database.Exec("DELETE FROM InoutChk WHERE Code = ?", {code});
    staff.Delete();
    transaction.Commit();
}
