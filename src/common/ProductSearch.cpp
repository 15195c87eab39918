/*
 * Wires a search box and a radio group to the product table. The checked radio's Mode decides
 * whether typing seeks the nearest name, and whether Enter moves to the grid or looks up a
 * barcode. Radio ids equal item indexes, so ItemIndex, CurrentMode and the stored FindSangpum
 * value all count in the order of Choices.
 */
#include "common/ProductSearch.h"

#include "common/FormKeys.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

ProductSearch::ProductSearch(db::Table& products, QLineEdit* box, QWidget* grid, Choices choices,
                             std::function<void()> add, QWidget* parent)
    : QGroupBox("검색 조건", parent), products_(products), box_(box), grid_(grid), choices_(std::move(choices)),
      add_(std::move(add)), group_(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    for (const Item& item : std::as_const(choices_.items)) {
        auto* radio = new QRadioButton(item.caption, this);
        // The id is the count before adding, so the buttons get 0, 1, 2 in item order.
        group_->addButton(radio, int(group_->buttons().size()));
        layout->addWidget(radio);
    }
    if (choices_.chosen)
        connect(group_, &QButtonGroup::idClicked, this, [this] { Dialogs::Guarded(choices_.chosen); });
    connect(box_, &QLineEdit::textChanged, this, [this] { Dialogs::Guarded([this] { edtFindChange(); }); });
    (new FormKeys(this))->OnKey(box_, Qt::Key_Return, [this] { Dialogs::Guarded([this] { edtFindKeyPress(); }); });
}

QList<QAbstractButton*> ProductSearch::Buttons() const { return group_->buttons(); }

int ProductSearch::ItemIndex() const { return group_->checkedId(); }

void ProductSearch::SetItemIndex(int index)
{
    // With alwaysOne, -1 or an out-of-range index becomes the name item; if there is no name item,
    // itemOf gives -1 and nothing is checked.
    if (!group_->button(index) && choices_.alwaysOne)
        index = itemOf(Mode::Name);
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
    } else {
        // An exclusive group keeps one button checked.
        group_->setExclusive(false);
        for (QAbstractButton* other : group_->buttons())
            other->setChecked(false);
        group_->setExclusive(true);
    }
    // chosen also runs here when nothing was checked.
    if (choices_.chosen)
        choices_.chosen();
}

ProductSearch::Mode ProductSearch::CurrentMode() const
{
    const int index = ItemIndex();
    // checkedId is -1 when no button is checked, which maps to None.
    return index < 0 ? Mode::None : choices_.items[index].mode;
}

int ProductSearch::itemOf(Mode mode) const
{
    for (qsizetype i = 0; i < choices_.items.size(); ++i)
        if (choices_.items[i].mode == mode)
            return int(i);
    return -1;
}

void ProductSearch::AddBarcode(const QString& barcode)
{
    // The index is set on every lookup because typing by name switches the table to the Name
    // index.
    products_.SetIndexFieldNames("Barcode");
    if (products_.FindKey({barcode}))
        add_();
    else
        Dialogs::ShowMessage("등록된 상품이 없습니다.");
}

void ProductSearch::edtFindChange()
{
    if (CurrentMode() != Mode::Name)
        return;
    products_.SetIndexFieldNames("Name");
    products_.FindNearest({box_->text()});
}

void ProductSearch::edtFindKeyPress()
{
    if (CurrentMode() == Mode::Name)
        grid_->setFocus();
    else if (CurrentMode() == Mode::Barcode)
        AddBarcode(box_->text());
}

void ProductSearch::ReadFindSangpum()
{
    // The name item is the default when the key is missing.
    SetItemIndex(IniFile(PcSettingsFile()).ReadInteger("FindSangpum", "0", itemOf(Mode::Name)));
}

void ProductSearch::WriteFindSangpum() const
{
    IniFile(PcSettingsFile()).WriteInteger("FindSangpum", "0", ItemIndex());
}
