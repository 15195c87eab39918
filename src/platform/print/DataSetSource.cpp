/*
 * Adapts a db::DataSet to the report walk. First, Next and Eof move the dataset itself, and Value
 * or ValueAt read fields of its current row, giving an empty QVariant past the last row or for an
 * unknown column. The constructor records RecNo so that the destructor can return the dataset to
 * that row.
 */
#include "platform/print/DataSetSource.h"

#include "platform/db/DataSet.h"

namespace print {

DataSetSource::DataSetSource(db::DataSet& dataSet) : dataSet_(dataSet), startRow_(dataSet.RecNo()), quiet_(dataSet) {}

DataSetSource::~DataSetSource()
{
    // Only a positive recorded position is restored, and any exception from SetRecNo is swallowed
    // because a destructor must not throw.
    try {
        if (dataSet_.Active() && startRow_ > 0)
            dataSet_.SetRecNo(startRow_);
    } catch (...) {
        // The rows changed under the report; the dataset stays where the walk left it.
    }
}

QStringList DataSetSource::ColumnNames() const
{
    QStringList names;
    for (int i = 0; i < dataSet_.FieldCount(); ++i)
        names << dataSet_.Fields(i).FieldName();
    return names;
}

void DataSetSource::First()
{
    dataSet_.First();
}

void DataSetSource::Next()
{
    dataSet_.Next();
}

bool DataSetSource::Eof() const
{
    return dataSet_.Eof();
}

QVariant DataSetSource::Value(const QString& column) const
{
    const db::Field* field = dataSet_.FindField(column);
    return field && !dataSet_.Eof() ? field->Value() : QVariant();
}

QVariant DataSetSource::ValueAt(int column) const
{
    return column >= 0 && column < dataSet_.FieldCount() && !dataSet_.Eof() ? dataSet_.Fields(column).Value() : QVariant();
}

}
