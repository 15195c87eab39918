/*
 * Lists the account categories through the shared catalog form over Dm's category table. Adding a
 * row derives the next four-digit code from the last row's code and marks the new row as an
 * expense; the record dialog then edits the current row.
 */
#include "cashbook/uGaejung.h"

#include "cashbook/CashBook.h"
#include "cashbook/FormParts.h"
#include "cashbook/uGaejungInput.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

TFrmGaejung::TFrmGaejung(QWidget* parent)
    : TCatalogForm({"계정", "계정코드를 삭제하시겠습니까?", "추가", false}, *Dm->DbGaejung, Dm->DsGaejung, parent)
{
    DBGrid1->SetLeastText("GaejungCode", "0000");
    DBGrid1->SetLeastText("GaejungName", QString(15, QChar(0xAC00)));  // fifteen syllables fill the name
    resize(420, 480);
}

bool TFrmGaejung::AppendRow()
{
    db::Table& t = Table();
    // An empty table leaves last unset, so the code is made with no predecessor.
    std::optional<QString> last;
    if (!t.IsEmpty()) {
        t.Last();
        last = t.FieldByName("GaejungCode").AsString();
    }
    const QString code = NextGaejungCode(last);
    // An empty code means no four-digit code follows the last one: nothing is appended, and false
    // tells the list that no row was added.
    if (code.isEmpty()) {
        Dialogs::Warning(QString("마지막 계정코드(%1) 다음의 네 자리 코드를 만들 수 없습니다.").arg(*last));
        return false;
    }
    t.Append();
    // New categories default to "지출"; the dialog's choice box can change this.
    t.FieldByName("InorOut").SetAsString("지출");
    t.FieldByName("GaejungCode").SetAsString(code);
    return true;
}

std::unique_ptr<QDialog> TFrmGaejung::RecordForm(bool) { return std::make_unique<TFrmGaejungInput>(this); }
