#include "stock/uSangpum.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"
#include "stock/uSangpumInput.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSangpum* FrmSangpum = nullptr;

TFrmSangpum::TFrmSangpum(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("상품등록");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnInput = ListButton("등록", this);
    btnEdit = ListButton("수정", this);
    btnDelete = ListButton("삭제", this);
    btnFind = ListButton("찾기", this);
    btnQuit = ListButton("닫기", this);
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnFind, btnQuit})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsSangpum);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    QMenu* order = PopupMenu1->addMenu("자료 정렬");
    connect(order->addAction("상품코드"), &QAction::triggered, this, &TFrmSangpum::N6Click);
    connect(order->addAction("상품명"), &QAction::triggered, this, &TFrmSangpum::N7Click);
    connect(order->addAction("바코드"), &QAction::triggered, this, &TFrmSangpum::N8Click);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    connect(btnInput, &QPushButton::clicked, this, &TFrmSangpum::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmSangpum::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmSangpum::btnDeleteClick);
    connect(btnFind, &QPushButton::clicked, this, &TFrmSangpum::btnFindClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmSangpum::btnQuitClick);
    resize(800, 560);
}

void TFrmSangpum::btnInputClick()
{
    const int code = NextCode("Sangpum");
    db::Table& t = *Dm->DbSangpum;
    t.Append();
    t.FieldByName("Code").SetAsInteger(code);
    t.FieldByName("PrnStatus").SetAsBoolean(false);
    for (const char* f : {"LastInpay", "OutPay", "Jaego", "Jukjung"})
        t.FieldByName(f).SetAsFloat(0);
    editRow("상품등록");
}

void TFrmSangpum::btnEditClick()
{
    db::Table& t = *Dm->DbSangpum;
    if (t.IsEmpty())
        return;
    t.Edit();
    editRow("상품수정");
}

void TFrmSangpum::editRow(const QString& caption)
{
    TFrmSangpumInput dialog(this);
    dialog.setWindowTitle(caption);
    ShowRecordDialog(dialog, *Dm->DbSangpum);
}

void TFrmSangpum::btnDeleteClick()
{
    if (!DBGrid1->hasFocus() || Dm->DbSangpum->IsEmpty())
        return;
    if (Dialogs::MessageDlg("상품을 삭제 하시겠습니까?", Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        Dm->DbSangpum->Delete();
}

void TFrmSangpum::btnFindClick()
{
    QString name;
    if (!Dialogs::InputQuery("상품 검색", "상품명을 입력하세요", name))
        return;
    Dm->DbSangpum->SetIndexFieldNames("Name");
    Dm->DbSangpum->FindNearest({name});
}

void TFrmSangpum::N6Click() { Dm->DbSangpum->SetIndexFieldNames("Code"); }
void TFrmSangpum::N7Click() { Dm->DbSangpum->SetIndexFieldNames("Name"); }
void TFrmSangpum::N8Click() { Dm->DbSangpum->SetIndexFieldNames("barcode"); }

bool TFrmSangpum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1
        && RunKeyAction(event, {{Qt::Key_Insert, [this] { btnInputClick(); }},
                                {Qt::Key_Return, [this] { btnEditClick(); }},
                                {Qt::Key_Delete, [this] { btnDeleteClick(); }},
                                {Qt::Key_Space, [this] { btnFindClick(); }},
                                {Qt::Key_Escape, [this] { btnQuitClick(); }}}))
        return true;
    return QDialog::eventFilter(watched, event);
}
