#pragma once
#include <QWidget>

#include <functional>

class DbGrid;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The product grid with its search panel, as the goods-receipt and issue forms pick products: a
// search by barcode or by name, "추가" and "삭제". The form says what adding and deleting a line
// do, and handles keys typed into the product grid itself.
class ProductPicker : public QWidget {
    Q_OBJECT
public:
    // The items of "검색 조건" as "Velona.ini" stores them ([FindSangpum] 0).
    enum Mode { ByBarcode = 0, ByName = 1 };

    ProductPicker(std::function<void()> addLine, std::function<void()> deleteLine, QWidget* parent = nullptr);

    DbGrid* DBGrid1;
    QGroupBox* RadioGroup1;
    QLineEdit* edtFind;
    QPushButton* btnInput;
    QPushButton* btnDelete;
    // What the forms reach by Tab after their boxes and grids: the search choice and both buttons.
    QList<QWidget*> KeylessControls() const;

    int FindSangpumIndex() const;
    // Checks the item and orders the products for it, as a click on it does.
    void SetFindSangpumIndex(int index);
    // The stored mode, read when the form is first shown: anything but 0 and 1, a missing key or an
    // unreadable file means 1.
    void ReadFindSangpum();
    void WriteFindSangpum() const;

    // Orders the products by barcode and moves to the first whose barcode is the text.
    bool FindBarcode(const QString& barcode);
    // Adds a line for the current product when the catalogue has rows.
    void AddCurrent();

    void RadioGroup1Click();
    void edtFindChange();
    void edtFindKeyPress();

protected:

private:
    std::function<void()> addLine_;
    QButtonGroup* group_;
};
