#pragma once
#include "analysis/uMyList.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// A bound of a condition as typed, made into the value that is bound and the text that is shown.
struct ConditionBound {
    QVariant value;  // qlonglong or double for a numeric column, the text otherwise
    QString shown;
};

// A numeric column takes a number with an optional leading minus and one decimal point; blanks and
// thousands separators are dropped. A text column takes the text without surrounding blanks.
// Empty when a numeric bound is no number.
std::optional<ConditionBound> MakeConditionBound(const QString& typed, bool numeric);

// The condition named by a column's display label: `column` is the column as the report's statement
// names it, `field` its field name in the result (which names the markers).
TMyCollectionItem MakeCondition(const QString& label, const QString& column, const QString& field,
                                const ConditionBound& start, const ConditionBound& end);
// A condition on a column replaces the column's earlier one and goes to the end of the list.
void SetCondition(TMyCollection& conditions, const TMyCollectionItem& condition);
// The line of the condition list.
QString ConditionLine(const TMyCollectionItem& condition);
// The line of the sort list.
QString SortLine(const QString& label, bool ascending);

// The range dialog of one column: the start box shows the selected cell, the end box is empty.
// "적용" checks the numbers of a numeric column first and stays open on a bad one.
class TFrmFillter : public QDialog {
    Q_OBJECT
public:
    TFrmFillter(const QString& label, bool numeric, const QString& start, QWidget* parent = nullptr);

    // The bounds made from the boxes; valid after "적용".
    ConditionBound Start() const { return start_; }
    ConditionBound End() const { return end_; }

    QLineEdit* edtStart;
    QLineEdit* edtEnd;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void apply();

    bool numeric_;
    ConditionBound start_;
    ConditionBound end_;
};
