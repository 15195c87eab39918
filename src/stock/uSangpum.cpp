/*
 * Product catalogue screen on Dm.DbSangpum, built on TCatalogForm, which is given the caption, the
 * delete question, the table and its data source. On top of that form it adds a find-by-name
 * button, a right-click menu over the grid that changes the table's index order, the initial
 * values of a new product row and the dialog that edits a record.
 */
#include "stock/uSangpum.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "stock/uSangpumInput.h"

#include <QMenu>

TFrmSangpum* FrmSangpum = nullptr;

TFrmSangpum::TFrmSangpum(QWidget* parent)
    : TCatalogForm({"상품등록", "상품을 삭제 하시겠습니까?"}, *Dm->DbSangpum, Dm->DsSangpum, parent)
{
    btnFind = AddButton("찾기", {}, Qt::Key_Space, [this] { btnFindClick(); }, btnQuit);
    PopupMenu1 = new QMenu(this);
    QMenu* order = PopupMenu1->addMenu("자료 정렬");
    connect(order->addAction("상품코드"), &QAction::triggered, this, &TFrmSangpum::N6Click);
    connect(order->addAction("상품명"), &QAction::triggered, this, &TFrmSangpum::N7Click);
    connect(order->addAction("바코드"), &QAction::triggered, this, &TFrmSangpum::N8Click);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    resize(800, 560);
}

bool TFrmSangpum::AppendRow()
{
    // The next code is taken before the row is appended, so the new row gets it as soon as it
    // exists.
    const int code = NextCode("Sangpum");
    db::Table& t = Table();
    t.Append();
    t.FieldByName("Code").SetAsInteger(code);
    t.FieldByName("PrnStatus").SetAsBoolean(false);
    // Prices, stock and the stock target start at zero rather than empty, and the barcode print
    // flag starts off.
    for (const char* f : {"LastInpay", "OutPay", "Jaego", "Jukjung"})
        t.FieldByName(f).SetAsFloat(0);
    return true;
}

// The dialog is returned to the catalogue form to run; only the caption depends on whether a row
// is being added.
std::unique_ptr<QDialog> TFrmSangpum::RecordForm(bool adding)
{
    auto dialog = std::make_unique<TFrmSangpumInput>(this);
    dialog->setWindowTitle(adding ? "상품등록" : "상품수정");
    return dialog;
}

void TFrmSangpum::btnFindClick()
{
    QString name;
    // A cancelled query leaves both the order and the position as they were.
    if (!Dialogs::InputQuery("상품 검색", "상품명을 입력하세요", name))
        return;
    // The table is switched to the Name order before FindNearest searches it; the list stays
    // sorted by name afterwards.
    Dm->DbSangpum->SetIndexFieldNames("Name");
    Dm->DbSangpum->FindNearest({name});
}

// Each menu item only changes the index order of the product table.
void TFrmSangpum::N6Click() { Dm->DbSangpum->SetIndexFieldNames("Code"); }
void TFrmSangpum::N7Click() { Dm->DbSangpum->SetIndexFieldNames("Name"); }
void TFrmSangpum::N8Click() { Dm->DbSangpum->SetIndexFieldNames("barcode"); }
