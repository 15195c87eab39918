#pragma once
#include "common/ListForm.h"

class QPushButton;

// "관리자": the program users. Users of the level "제한없음" add, delete and edit anyone; others edit
// only their own entry.
class TFrmUserList : public TListForm {
    Q_OBJECT
public:
    explicit TFrmUserList(QWidget* owner = nullptr);

    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnQuitClick() { close(); }

    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnQuit;
};
