/*
 * Sets one grid column to the wider of two widths, plus 16 pixels: a sample text in the grid's
 * font, and the field's title in the header's font.
 */
#include "cashbook/GridColumns.h"

#include "common/DbGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>

void FitColumn(DbGrid* grid, const QString& fieldName, const QString& sample)
{
    const int column = grid->Model()->ColumnOf(fieldName);
    const db::Field* field = grid->Model()->FieldOf(column);
    // When the model gives no field for the column, the width stays as it is.
    if (!field)
        return;
    const int text = grid->fontMetrics().horizontalAdvance(sample);
    const int title = grid->horizontalHeader()->fontMetrics().horizontalAdvance(field->DisplayLabel());
    grid->setColumnWidth(column, std::max(text, title) + 16);
}
