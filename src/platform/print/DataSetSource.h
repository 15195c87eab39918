#pragma once
#include "platform/db/ControlsOff.h"
#include "platform/print/Report.h"

namespace print {

// The rows of an engine dataset (a table or query as it stands: order, range, filter) for a report.
// While the source lives the dataset's grids do not follow the walk; afterwards the dataset is back
// on the row it was on.
class DataSetSource : public ReportSource {
public:
    explicit DataSetSource(db::DataSet& dataSet);
    ~DataSetSource() override;
    DataSetSource(const DataSetSource&) = delete;
    DataSetSource& operator=(const DataSetSource&) = delete;

    QStringList ColumnNames() const override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    QVariant Value(const QString& column) const override;
    QVariant ValueAt(int column) const override;

private:
    db::DataSet& dataSet_;
    int startRow_;
    // Last, so that the grids come back after the dataset is back on its row.
    db::ControlsOff quiet_;
};

}
