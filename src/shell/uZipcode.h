#pragma once
#include "shell/ListForm.h"

class QPushButton;
class TDataSource;
namespace db {
class DataSet;
class Table;
}

// The post-code table's columns in a grid: "우편번호", "시도", "시군구", "읍면동", "리", "도서", "번지"
// and the bulk-delivery building under its own title; the row number hidden. Call it on the open
// dataset before the grid is bound to it.
void ShowPostCodeColumns(DbGrid* grid, db::DataSet& postCodes, const QString& bulkTitle);

// "우편번호 ": adds, corrects, deletes and finds rows of the post-code table, on a table of its own
// (the data module holds none).
class TFrmZipcode : public TListForm {
    Q_OBJECT
public:
    explicit TFrmZipcode(QWidget* owner = nullptr);
    ~TFrmZipcode() override;

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnQuitClick() { close(); }

    db::Table* DbZipcode;
    TDataSource* DsZipcode;
    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnFind;
    QPushButton* btnQuit;

private:
    // Shows the dialog on the row appended or put into edit; posts on "적용", cancels otherwise.
    void editRow();
};
