#pragma once
#include <QDialog>

class QPushButton;
class TFieldBoxes;
namespace db {
class DataSet;
}

// "우편번호 수정": the boxes of one post-code row; "적용" writes them and closes with OK.
class TFrmZipcodeInput : public QDialog {
    Q_OBJECT
public:
    TFrmZipcodeInput(db::DataSet& row, QWidget* owner = nullptr);

    void btnApplyClick();
    QWidget* box(const QString& field) const;

    QPushButton* btnApply;
    QPushButton* btnCancel;

private:
    TFieldBoxes* boxes_;
};
