#pragma once
#include <QDialog>

class QLineEdit;
namespace db {
class DataSet;
}

struct ColumnSum {
    double sum = 0;
    double average = 0;  // the sum over the number of rows; 0 without rows
};

// Adds a field over every row of the dataset (a blank counts as 0), with the dataset's grids held
// still meanwhile; afterwards the dataset stands on its last row. A query's result too large for
// memory is added up by the file in one pass instead, the current row left where it is: reaching
// its last row would read and sort every row of it.
ColumnSum SumColumn(db::DataSet& dataSet, int field);

// The sum and the average of one column, each shown "###,##0".
class TFrmDspSum : public QDialog {
    Q_OBJECT
public:
    TFrmDspSum(const QString& label, const ColumnSum& sum, QWidget* parent = nullptr);

    QLineEdit* edtSum;
    QLineEdit* edtAverage;
};
