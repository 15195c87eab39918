#pragma once
#include "common/RecordDialog.h"

class QLineEdit;

// The staff record dialog: edits the current row of Dm->DbDamdang in place (the list has put it
// into edit or insert); "적용" ends it with OK and "취소" with Cancel.
class TFrmDamdangInput : public RecordDialog {
    Q_OBJECT
public:
    explicit TFrmDamdangInput(QWidget* parent = nullptr);

    // The box of a field of the staff row, or null.
    QLineEdit* Edit(const QString& field) const;

    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
