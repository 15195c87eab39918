#include "sales/uClinicStyle.h"

#include "common/DbGrid.h"
#include "common/ListForm.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/uClinicStyleInput.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

int NextClinicStyleCode()
{
    db::Query& q = *Dm->QrAnalyze;
    q.Close();
    q.SetSQL("Select Max(code) as code from ClinicStyle");
    q.Open();
    const int code = q.FieldByName("code").AsInteger() + 1;
    q.Close();
    return code;
}

TFrmClinicStyle::TFrmClinicStyle(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("클리닉 종류 ");
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsClinicstyle);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    btnInput = new QPushButton("등록", this);
    btnEdit = new QPushButton("수정", this);
    btnDelete = new QPushButton("삭제", this);
    btnQuit = new QPushButton("닫기", this);
    // The buttons leave the focus in the grid, where the delete looks for it.
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnQuit}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnInput, &QPushButton::clicked, this, &TFrmClinicStyle::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmClinicStyle::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmClinicStyle::btnDeleteClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmClinicStyle::btnQuitClick);
    resize(640, 420);
}

void TFrmClinicStyle::btnInputClick()
{
    const int code = NextClinicStyleCode();
    db::Table& t = *Dm->DbClinicstyle;
    t.Append();
    t.FieldByName("code").SetAsInteger(code);
    for (const char* f : {"Pay", "Su", "SetPay", "Damdang"})
        t.FieldByName(f).SetAsFloat(0);
    editRow();
}

void TFrmClinicStyle::btnEditClick()
{
    db::Table& t = *Dm->DbClinicstyle;
    if (t.IsEmpty())
        return;
    t.Edit();
    editRow();
}

void TFrmClinicStyle::editRow()
{
    db::Table& t = *Dm->DbClinicstyle;
    TFrmClinicStyleInput dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        t.Post();
    else
        t.Cancel();
}

void TFrmClinicStyle::btnDeleteClick()
{
    if (!DBGrid1->hasFocus() || Dm->DbClinicstyle->IsEmpty())
        return;
    if (Dialogs::MessageDlg("클리닉 종류을 삭제 하시겠습니까?", Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        Dm->DbClinicstyle->Delete();
}

bool TFrmClinicStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1
        && HandleListKey(event, {[this] { btnInputClick(); }, [this] { btnEditClick(); },
                                 [this] { btnDeleteClick(); }, [this] { btnQuitClick(); }}))
        return true;
    return QDialog::eventFilter(watched, event);
}
