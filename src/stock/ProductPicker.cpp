#include "stock/ProductPicker.h"

#include "common/ClosingSettings.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"
#include "stock/StockUi.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ProductPicker::ProductPicker(std::function<void()> addLine, std::function<void()> deleteLine, QWidget* parent)
    : QWidget(parent), addLine_(std::move(addLine))
{
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsSangpum);
    RadioGroup1 = new QGroupBox("검색 조건", this);
    group_ = new QButtonGroup(this);
    auto* modes = new QHBoxLayout(RadioGroup1);
    for (const QString& item : {QString("바코드 사용"), QString("상품명 사용")}) {
        auto* radio = new QRadioButton(item, RadioGroup1);
        group_->addButton(radio, int(group_->buttons().size()));
        modes->addWidget(radio);
    }
    edtFind = new QLineEdit(this);
    SetHangulInput(edtFind);
    (new FormKeys(this))->OnKey(edtFind, Qt::Key_Return, [this] { Dialogs::Guarded([this] { edtFindKeyPress(); }); });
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

    connect(group_, &QButtonGroup::idClicked, this, [this] { Dialogs::Guarded([this] { RadioGroup1Click(); }); });
    connect(edtFind, &QLineEdit::textChanged, this, [this] { Dialogs::Guarded([this] { edtFindChange(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Dialogs::Guarded([this] { AddCurrent(); }); });
    connect(btnInput, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { AddCurrent(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [deleteLine] { Dialogs::Guarded(deleteLine); });
}

QList<QWidget*> ProductPicker::KeylessControls() const
{
    QList<QWidget*> controls;
    for (QAbstractButton* radio : group_->buttons())
        controls << radio;
    return controls << btnInput << btnDelete;
}

int ProductPicker::FindSangpumIndex() const { return group_->checkedId(); }

void ProductPicker::SetFindSangpumIndex(int index)
{
    group_->button(index == ByBarcode ? ByBarcode : ByName)->setChecked(true);
    RadioGroup1Click();
}

void ProductPicker::ReadFindSangpum()
{
    SetFindSangpumIndex(IniFile(PcSettingsFile()).ReadInteger("FindSangpum", "0", ByName));
}

void ProductPicker::WriteFindSangpum() const
{
    SaveClosingSettings([this] { IniFile(PcSettingsFile()).WriteInteger("FindSangpum", "0", FindSangpumIndex()); });
}

bool ProductPicker::FindBarcode(const QString& barcode)
{
    Dm->DbSangpum->SetIndexFieldNames("Barcode");
    return Dm->DbSangpum->FindKey({barcode});
}

void ProductPicker::AddCurrent()
{
    if (!Dm->DbSangpum->IsEmpty())
        addLine_();
}

void ProductPicker::RadioGroup1Click()
{
    Dm->DbSangpum->SetIndexFieldNames(FindSangpumIndex() == ByBarcode ? "Barcode" : "Name");
    edtFind->setFocus();
}

void ProductPicker::edtFindChange()
{
    if (FindSangpumIndex() != ByName)
        return;
    Dm->DbSangpum->SetIndexFieldNames("Name");
    Dm->DbSangpum->FindNearest({edtFind->text()});
}

void ProductPicker::edtFindKeyPress()
{
    if (FindSangpumIndex() == ByName) {
        DBGrid1->setFocus();
        return;
    }
    if (FindBarcode(edtFind->text()))
        AddCurrent();
    else
        Dialogs::ShowMessage("등록된 상품이 없습니다.");
}

