#pragma once
#include <QGroupBox>
#include <QList>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
namespace db {
class Table;
}

// The product search of the visit screen and the goods forms: a search box over the product table
// and its choice "검색 조건", a radio group of searching by name or by barcode. By name, every change
// of the text moves the products to the nearest name at or after it (nothing is ever "not found")
// and Enter goes to the product grid; by barcode, typing does nothing and Enter looks the whole text
// up. With no item checked neither does anything. Enter in the box is always taken.
class ProductSearch : public QGroupBox {
    Q_OBJECT
public:
    enum class Mode { None, Name, Barcode };
    struct Item {
        Mode mode;
        QString caption;
    };
    // How a screen lists and keeps the choice.
    struct Choices {
        // In the screen's order, which is the order the stored item counts in.
        QList<Item> items;
        // An index that is no item checks the item of searching by name instead of none.
        bool alwaysOne = false;
        // Runs after an item is checked, by a click or by SetItemIndex().
        std::function<void()> chosen;
    };

    // add: adds a line for the current product.
    ProductSearch(db::Table& products, QLineEdit* box, QWidget* grid, Choices choices, std::function<void()> add,
                  QWidget* parent);

    // The radio buttons, in the order of the items.
    QList<QAbstractButton*> Buttons() const;
    // The checked item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    Mode CurrentMode() const;

    // Orders the products by barcode and looks the barcode up: the product found is added, otherwise
    // "등록된 상품이 없습니다.".
    void AddBarcode(const QString& barcode);

    void edtFindChange();
    void edtFindKeyPress();

    // [FindSangpum] 0 of "Velona.ini", one key for every screen that searches products: the index of
    // the checked item in the order of the screen that wrote it, -1 for none. Without the key (or
    // the file) it is the item of searching by name. The writer throws IniWriteError.
    void ReadFindSangpum();
    void WriteFindSangpum() const;

private:
    int itemOf(Mode mode) const;

    db::Table& products_;
    QLineEdit* box_;
    QWidget* grid_;
    Choices choices_;
    std::function<void()> add_;
    QButtonGroup* group_;
};
