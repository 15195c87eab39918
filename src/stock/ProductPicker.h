#pragma once
#include <QWidget>

#include <functional>

class DbGrid;
class ProductSearch;
class QLineEdit;
class QPushButton;

// The product grid with its search panel, as the goods-receipt and issue forms pick products: a
// search by barcode or by name, "추가" and "삭제". The form says what adding and deleting a line
// do, and handles keys typed into the product grid itself.
class ProductPicker : public QWidget {
    Q_OBJECT
public:
    ProductPicker(std::function<void()> addLine, std::function<void()> deleteLine, QWidget* parent = nullptr);

    DbGrid* DBGrid1;
    ProductSearch* RadioGroup1;
    QLineEdit* edtFind;
    QPushButton* btnInput;
    QPushButton* btnDelete;
    // What the forms reach by Tab after their boxes and grids: the search choice and both buttons.
    QList<QWidget*> KeylessControls() const;

    // Adds a line for the current product when the catalogue has rows.
    void AddCurrent();

    // Orders the products for the checked item and gives the search box the focus.
    void RadioGroup1Click();

private:
    std::function<void()> addLine_;
};
