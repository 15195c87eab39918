/*
 * Manages the post-code table through a db::Table that this form creates over "Zipcode.DB". The
 * table is opened in the constructor and closed in the destructor. Add and correct put the table
 * into insert or edit and pass it to editRow, which posts the row or cancels it. Delete asks for
 * confirmation first. Find moves to the nearest town in the "Idong" index.
 */
#include "shell/uZipcode.h"

#include "common/DataSource.h"
#include "customers/uPostFind.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "shell/uZipcodeInput.h"


TFrmZipcode::TFrmZipcode(QWidget* owner) : TListForm(QStringLiteral("우편번호 "), owner)
{
    setObjectName("FrmZipcode");
    btnInput = AddButton(QStringLiteral("추가"), {}, Qt::Key_Insert, [this] { btnInputClick(); });
    btnEdit = AddButton(QStringLiteral("수정"), {}, Qt::Key_Return, [this] { btnEditClick(); });
    btnDelete = AddButton(QStringLiteral("삭제"), {}, Qt::Key_Delete, [this] { btnDeleteClick(); });
    btnFind = AddButton(QStringLiteral("검색"), {}, Qt::Key_Space, [this] { btnFindClick(); });
    btnQuit = AddButton(QStringLiteral("닫기"), {}, Qt::Key_Escape, [this] { btnQuitClick(); });
    DbZipcode = new db::Table(Dm->Database, "Zipcode.DB", this);
    DsZipcode = new TDataSource(DbZipcode, this);
    // The table must be open before ShowPostCodeColumns lays out the grid columns from it.
    DbZipcode->Open();
    ShowPostCodeColumns(DBGrid1, *DbZipcode, QStringLiteral("대량"));
    resize(900, 560);
}

TFrmZipcode::~TFrmZipcode()
{
    DbZipcode->Close();
}

void TFrmZipcode::editRow()
{
    TFrmZipcodeInput dialog(*DbZipcode, this);
    // Cancel is reached when the dialog is not accepted and also when Guarded returns false for
    // the Post. Either way, no half-written row stays in insert or edit.
    if (dialog.exec() == QDialog::Accepted) {
        if (Dialogs::Guarded([this] { DbZipcode->Post(); }))
            return;
    }
    DbZipcode->Cancel();
}

void TFrmZipcode::btnInputClick()
{
    DbZipcode->Append();
    editRow();
}

void TFrmZipcode::btnEditClick()
{
    // Editing and deleting need a current row, so an empty table ends both at once.
    if (DbZipcode->IsEmpty())
        return;
    DbZipcode->Edit();
    editRow();
}

void TFrmZipcode::btnDeleteClick()
{
    if (DbZipcode->IsEmpty())
        return;
    // Only an explicit "Yes" deletes; "No" or closing the box keeps the row.
    if (Dialogs::MessageDlg(QStringLiteral("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?"), Dialogs::Kind::Warning,
                            Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        DbZipcode->Delete();
}

void TFrmZipcode::btnFindClick()
{
    QString town;
    // When the query is dismissed, the position and the index stay as they are.
    if (!Dialogs::InputQuery(QStringLiteral("우편번호 찾기"), QStringLiteral("읍면동을 입력하세요"), town))
        return;
    // The town order stays for the rest of the form's life.
    DbZipcode->SetIndexName("Idong");
    // FindNearest moves to the closest match in the "Idong" order, so the typed text does not have
    // to match a town exactly.
    DbZipcode->FindNearest({town});
}
