#include "stock/uCompany.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"
#include "stock/uCompanyInput.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCompany* FrmCompany = nullptr;

TFrmCompany::TFrmCompany(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("거래처 등록");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnInput = ListButton("등록", this);
    btnEdit = ListButton("수정", this);
    btnDelete = ListButton("삭제", this);
    btnQuit = ListButton("닫기", this);
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnQuit})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsCompany);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    connect(btnInput, &QPushButton::clicked, this, &TFrmCompany::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmCompany::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmCompany::btnDeleteClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmCompany::btnQuitClick);
    resize(900, 500);
}

void TFrmCompany::btnInputClick()
{
    const int code = NextCode("Company");
    db::Table& t = *Dm->DbCompany;
    t.Append();
    t.FieldByName("Code").SetAsInteger(code);
    t.FieldByName("JanPay").SetAsFloat(0);
    TFrmCompanyInput dialog(this);
    ShowRecordDialog(dialog, t);
}

void TFrmCompany::btnEditClick()
{
    db::Table& t = *Dm->DbCompany;
    if (t.IsEmpty())
        return;
    t.Edit();
    TFrmCompanyInput dialog(this);
    ShowRecordDialog(dialog, t);
}

void TFrmCompany::btnDeleteClick()
{
    if (!DBGrid1->hasFocus() || Dm->DbCompany->IsEmpty())
        return;
    if (Dialogs::MessageDlg("거래처를 삭제 하시겠습니까?", Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        Dm->DbCompany->Delete();
}

bool TFrmCompany::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1
        && RunKeyAction(event, {{Qt::Key_Insert, [this] { btnInputClick(); }},
                                {Qt::Key_Return, [this] { btnEditClick(); }},
                                {Qt::Key_Delete, [this] { btnDeleteClick(); }},
                                {Qt::Key_Escape, [this] { btnQuitClick(); }}}))
        return true;
    return QDialog::eventFilter(watched, event);
}
