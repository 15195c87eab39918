/*
 * Builds the product grid and its search row over Dm's product table, and wires them to the form's
 * callbacks. A double-click on the grid and "추가" both go through AddCurrent, which calls the
 * form's addLine only when the product table has rows. "삭제" goes straight to the form's
 * deleteLine, and every such call runs inside Dialogs::Guarded. Choosing barcode or name search
 * re-orders the product table by that field and puts the focus back in the search box.
 */
#include "stock/ProductPicker.h"

#include "common/DbGrid.h"
#include "common/ProductSearch.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"
#include "stock/StockUi.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProductPicker::ProductPicker(std::function<void()> addLine, std::function<void()> deleteLine, QWidget* parent)
    : QWidget(parent), addLine_(std::move(addLine))
{
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsSangpum);
    edtFind = new QLineEdit(this);
    SetHangulInput(edtFind);
    // Barcode first, then name: the visit screen lists them the other way round, so one stored item
    // means opposite searches on the two kinds of screen.
    RadioGroup1 = new ProductSearch(
        *Dm->DbSangpum, edtFind, DBGrid1,
        {.items = {{ProductSearch::Mode::Barcode, "바코드 사용"}, {ProductSearch::Mode::Name, "상품명 사용"}},
         .alwaysOne = true,
         .chosen = [this] { RadioGroup1Click(); }},
        [this] { AddCurrent(); }, this);
    btnInput = ListButton("추가", this);
    btnDelete = ListButton("삭제", this);

    auto* search = new QHBoxLayout;
    search->addWidget(RadioGroup1);
    search->addWidget(edtFind, 1);
    search->addWidget(btnInput);
    search->addWidget(btnDelete);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(search);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Dialogs::Guarded([this] { AddCurrent(); }); });
    connect(btnInput, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { AddCurrent(); }); });
    // deleteLine is captured by value because the constructor keeps no member for it; only
    // addLine_ is stored on the widget.
    connect(btnDelete, &QPushButton::clicked, this, [deleteLine] { Dialogs::Guarded(deleteLine); });
}

QList<QWidget*> ProductPicker::KeylessControls() const
{
    QList<QWidget*> controls;
    // The radio buttons come first, in the order Buttons gives them, and then the add and delete
    // buttons.
    for (QAbstractButton* radio : RadioGroup1->Buttons())
        controls << radio;
    return controls << btnInput << btnDelete;
}

void ProductPicker::AddCurrent()
{
    // With an empty catalogue there is no current product, so addLine_ is skipped and a
    // double-click or "추가" does nothing.
    if (!Dm->DbSangpum->IsEmpty())
        addLine_();
}

void ProductPicker::RadioGroup1Click()
{
    // The table's index fields set the row order the grid shows, so searching by barcode lists the
    // products sorted by barcode.
    Dm->DbSangpum->SetIndexFieldNames(RadioGroup1->CurrentMode() == ProductSearch::Mode::Barcode ? "Barcode" : "Name");
    edtFind->setFocus();
}
