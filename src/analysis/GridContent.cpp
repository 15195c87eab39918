/*
 * Captures the analysis grid's shown columns and footer texts once, when it is built, and reads
 * the cell values from the dataset row by row as they are asked for. The constructor walks the
 * header in visual order. So column numbers 0 to ColumnCount()-1 follow the screen order, while
 * each entry keeps the grid's own column number for the dataset reads.
 */
#include "analysis/GridContent.h"

#include "common/DbGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>

GridContent::GridContent(DbGrid& grid) : dataSet_(grid.DataSet())
{
    // With no dataset, or an inactive one, the content stays empty: no columns, no rows and no
    // footer.
    if (!dataSet_ || !dataSet_->Active())
        return;
    const QHeaderView* header = grid.horizontalHeader();
    bool footer = false;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const db::Field* field = grid.Model()->FieldOf(column);
        if (!field || header->isSectionHidden(column))
            continue;
        columns_.append({column, field->DisplayLabel(), field->IsNumeric(), header->sectionSize(column),
                         field->DisplayFormat()});
        footer_ << grid.FooterText(field->FieldName());
        footer = footer || !footer_.last().isEmpty();
    }
    // A footer that is empty in every kept column is dropped, so HasFooter() is false and no
    // footer row is exported or printed.
    if (!footer)
        footer_.clear();
    rows_ = grid.Model()->rowCount();
}

QVariant GridContent::Value(int row, int column) const
{
    return dataSet_->ValueAt(row, columns_[column].field);
}

QString GridContent::Text(int row, int column) const
{
    const db::Field& field = dataSet_->Fields(columns_[column].field);
    // The text is formatted from the stored value with the field's data type and the display
    // format captured in the constructor.
    return db::FormatValue(Value(row, column), field.DataType(), columns_[column].format);
}
