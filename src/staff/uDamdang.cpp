#include "staff/uDamdang.h"

#include "common/DbGrid.h"
#include "common/ListForm.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "staff/uDamdangInput.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

int NextStaffCode()
{
    db::Query& q = *Dm->QrAnalyze;
    q.Close();
    q.SetSQL("Select Max(code) as code from Damdang");
    q.Open();
    const int code = q.FieldByName("code").AsInteger() + 1;
    q.Close();
    return code;
}

void DeleteStaff()
{
    db::Table& staff = *Dm->DbDamdang;
    const qint64 code = staff.FieldByName("code").AsLargeInt();
    db::Transaction transaction(Dm->Database);
    Dm->Database.Exec("DELETE FROM InoutChk WHERE Code = ?", {code});
    staff.Delete();
    transaction.Commit();
}

TFrmDamdang::TFrmDamdang(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("담당자 등록");
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsDamdang);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    btnInput = new QPushButton("등록", this);
    btnEdit = new QPushButton("수정", this);
    btnDelete = new QPushButton("삭제", this);
    btnClose = new QPushButton("닫기", this);
    buttons->addStretch();
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnInput, &QPushButton::clicked, this, &TFrmDamdang::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmDamdang::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmDamdang::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmDamdang::btnCloseClick);
    resize(820, 460);
}

void TFrmDamdang::btnInputClick()
{
    Dialogs::Guarded([this] {
        const int code = NextStaffCode();
        db::Table& t = *Dm->DbDamdang;
        t.Append();
        t.FieldByName("code").SetAsInteger(code);
        t.FieldByName("Status").SetAsBoolean(false);
        editRow();
    });
}

void TFrmDamdang::btnEditClick()
{
    db::Table& t = *Dm->DbDamdang;
    if (t.IsEmpty())
        return;
    Dialogs::Guarded([&] {
        t.Edit();
        editRow();
    });
}

void TFrmDamdang::editRow()
{
    db::Table& t = *Dm->DbDamdang;
    TFrmDamdangInput dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        t.Cancel();
        return;
    }
    try {
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

void TFrmDamdang::btnDeleteClick()
{
    if (Dm->DbDamdang->IsEmpty())
        return;
    if (Dialogs::MessageDlg("선택한 담당자를 삭제하시겠습니까?", Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        Dialogs::Guarded(DeleteStaff);
}

bool TFrmDamdang::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1
        && HandleListKey(event, {[this] { btnInputClick(); }, [this] { btnEditClick(); },
                                 [this] { btnDeleteClick(); }, [this] { btnCloseClick(); }}))
        return true;
    return QDialog::eventFilter(watched, event);
}
