/*
 * Presents a dataset as a flat Qt table. SetDataSet swaps in a dataset under a model reset, caches
 * its field names as columns_ and its shown row count as rows_, and links the dataset's change,
 * close and destruction signals to the model. datasetChanged compares fresh names and counts with
 * the cached ones: it resets only when they differ, and otherwise repaints every cell. data,
 * flags, headerData and setData each reach a field through FieldOf. FieldOf checks the column
 * against both the cached names and the live dataset.
 */
#include "common/DbGridModel.h"

#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

DbGridModel::DbGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DbGridModel::SetDataSet(db::DataSet* dataSet)
{
    // Old links are cut first, so a replaced dataset can no longer reset this model when it
    // changes or is destroyed.
    for (const auto& link : links_)
        disconnect(link);
    links_.clear();
    beginResetModel();
    dataSet_ = dataSet;
    // fieldNames reads dataSet_, so it must follow the assignment. A null or inactive dataset
    // gives no columns and zero rows.
    columns_ = fieldNames();
    rows_ = dataSet && dataSet->Active() ? dataSet->ShownRowCount() : 0;
    endResetModel();
    // Emitted after endResetModel, so listeners already see the new column count.
    emit ColumnsReset();
    if (!dataSet)
        return;
    links_ << connect(dataSet, &db::DataSet::DataChanged, this, &DbGridModel::datasetChanged);
    links_ << connect(dataSet, &db::DataSet::AfterClose, this, &DbGridModel::datasetChanged);
    // On destruction the model empties itself and drops its links, so rowCount and columnCount
    // fall to zero with the dataset.
    links_ << connect(dataSet, &QObject::destroyed, this, [this] { SetDataSet(nullptr); });
}

QStringList DbGridModel::fieldNames() const
{
    QStringList names;
    if (dataSet_ && dataSet_->Active())
        for (int i = 0; i < dataSet_->FieldCount(); ++i)
            names << dataSet_->Fields(i).FieldName();
    return names;
}

void DbGridModel::datasetChanged()
{
    const QStringList names = fieldNames();
    // An inactive dataset counts as zero rows, as in SetDataSet.
    const int rows = dataSet_->Active() ? dataSet_->ShownRowCount() : 0;
    // A reset happens only when the column names or the row count differ. For example, 10 rows
    // staying 10 with the same fields only repaints.
    if (names != columns_ || rows != rows_) {
        const bool newColumns = names != columns_;
        beginResetModel();
        columns_ = names;
        rows_ = rows;
        endResetModel();
        if (newColumns)
            emit ColumnsReset();
    } else if (rows > 0 && !columns_.isEmpty()) {
        // With the same shape, the whole block is marked changed so views read the values again;
        // for 10 rows of 4 fields, that is (0,0) to (9,3).
        emit dataChanged(index(0, 0), index(rows - 1, int(columns_.size()) - 1));
    }
}

db::Field* DbGridModel::FieldOf(int column) const
{
    // columns_ can lag the live field list until datasetChanged runs, so the column must fit both
    // before Fields() is indexed.
    if (!dataSet_ || !dataSet_->Active() || column < 0 || column >= columns_.size() ||
        column >= dataSet_->FieldCount())
        return nullptr;
    return &dataSet_->Fields(column);
}

int DbGridModel::ColumnOf(const QString& fieldName) const
{
    // The match ignores case, like the lower-cased keys of titles_. The first match wins, and -1
    // means absent.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbGridModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: any valid parent has no children.
    return parent.isValid() ? 0 : rows_;
}

int DbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    db::Field* field = FieldOf(index.column());
    // Rows past the cached count give nothing, as do columns that FieldOf refuses.
    if (!field || index.row() >= rows_)
        return {};
    // A yes/no field shows as a ticked box, not as the words the field stores.
    const bool flag = field->DataType() == db::FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        if (flag)
            return {};
        // Display text is formatted by field type and display format, while EditRole gives the raw
        // value to editors.
        return db::FormatValue(dataSet_->ValueAt(index.row(), index.column()), field->DataType(),
                               field->DisplayFormat());
    case Qt::CheckStateRole:
        if (!flag)
            return {};
        return dataSet_->ValueAt(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
        return dataSet_->ValueAt(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return field->IsNumeric() ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void DbGridModel::SetTitle(const QString& fieldName, const QString& title)
{
    // Keys are lower-cased so that SetTitle and headerData agree whatever case the caller uses.
    if (title.isEmpty())
        titles_.remove(fieldName.toLower());
    else
        titles_.insert(fieldName.toLower(), title);
    const int column = ColumnOf(fieldName);
    // Only a column in the current field list gets a header repaint. A title for an absent field
    // is still stored and shows once that field appears.
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (db::Field* field = FieldOf(section))
            return titles_.value(field->FieldName().toLower(), field->DisplayLabel());
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    db::Field* field = FieldOf(index.column());
    // The model-wide readOnly_, on by default, overrides per-field writability.
    if (!readOnly_ && field && !field->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    db::Field* field = FieldOf(index.column());
    // flags() is checked again here, so a direct setData call obeys the same read-only rules as a
    // view.
    if (role != Qt::EditRole || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The dataset edits its current row, so the shown row is made current first; then Edit,
        // SetAsString and Post run in that order.
        dataSet_->SetShownRow(index.row());
        dataSet_->Edit();
        field->SetAsString(value.toString());
        dataSet_->Post();
        return true;
    } catch (const std::exception& e) {
        // A failure at any step cancels the pending edit, so the dataset does not stay in edit
        // state, and the error is shown to the user.
        dataSet_->Cancel();
        Dialogs::ShowError(e);
        return false;
    }
}
