#pragma once
#include "common/RecordDialog.h"

namespace db {
class DataSet;
}

// "우편번호 수정": the boxes of one post-code row; "적용" writes them and closes with OK.
class TFrmZipcodeInput : public RecordDialog {
    Q_OBJECT
public:
    TFrmZipcodeInput(db::DataSet& row, QWidget* owner = nullptr);

    void btnApplyClick() { BitBtn1Click(); }
    QWidget* box(const QString& field) const { return Editor(field); }

    QPushButton* btnApply;
    QPushButton* btnCancel;
};
