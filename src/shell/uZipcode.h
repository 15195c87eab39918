#pragma once
#include "common/ListForm.h"

class QPushButton;
class TDataSource;
namespace db {
class DataSet;
class Table;
}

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
