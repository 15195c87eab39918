/*
 * Finds the columns that a window's shown data grids cut. For each column of a grid belonging to
 * that very window, its width is compared with Qt's size hint for its title, for its rows' texts
 * and with the measured width of its footer text. Its right end is compared with the grid's
 * viewport width. Columns that hold words skip the rows' measure so that they may be elided, and
 * the grids that ListsMoreThanAScreen names skip the right-edge check. Each fault is one line
 * naming the grid by its shown titles.
 */
#include "GridColumns.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/db/Table.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace {

bool ListsMoreThanAScreen(const DbGrid* grid)
{
    // The grids allowed to scroll sideways are every grid on the customer table, any grid on the
    // analysis form and the package grid on the customer form.
    return grid->DataSet() == Dm->DbGomast || grid->window()->inherits("TFrmAnalyze")
           || (grid->DataSet() == Dm->DbRegistry && grid->window()->inherits("TFrmCustomer"));
}

QString Titles(const DbGrid* grid)
{
    const QHeaderView* header = grid->horizontalHeader();
    QStringList titles;
    // Goes through the columns in the order they are shown, not the model's order, and skips
    // hidden ones.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return "grid [" + titles.join(", ") + "]";
}

// A column of words (names, addresses, notes) may give way; one of figures, dates, times, telephone
// numbers and codes, written in digits and signs alone, never.
bool HoldsWords(const DbGrid* grid, int column)
{
    const db::Field* field = grid->Model()->FieldOf(column);
    // A memo column always holds words, and any other non-string column never does. A string
    // column holds words once any cell has a character outside digits and the listed signs: a
    // phone number like 010-1234-5678 is figures, an address is words. A column with no rows
    // counts as figures.
    if (field->DataType() == db::FieldType::Memo)
        return true;
    if (field->DataType() != db::FieldType::String)
        return false;
    const QRegularExpression figure("^[0-9 \\-:.,/()+#*%]*$");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (!figure.match(grid->model()->index(row, column).data().toString()).hasMatch())
            return true;
    return false;
}

}

QStringList CutColumns(QWidget* window)
{
    QStringList faults;
    for (DbGrid* grid : window->findChildren<DbGrid*>()) {
        // Hidden grids and grids of windows embedded in this one are left to their own window's
        // check.
        if (!grid->isVisible() || grid->window() != window)
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int room = grid->viewport()->width();
        for (int c = 0; c < header->count(); ++c) {
            const db::Field* field = grid->Model()->FieldOf(c);
            // Columns without a field behind them, and hidden ones, are not measured.
            if (header->isSectionHidden(c) || !field)
                continue;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int width = header->sectionSize(c);
            const int end = header->sectionPosition(c) + width;
            const bool text = HoldsWords(grid, c);
            // Qt's own measure of what the title and the rows' texts need without an ellipsis.
            const int rows = text ? 0 : static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
            const QString footer = grid->FooterText(field->FieldName());
            // The footer needs its text's pixel width plus 6; an empty footer needs nothing.
            const int total = footer.isEmpty() ? 0 : grid->fontMetrics().horizontalAdvance(footer) + 6;
            const int caption = header->sectionSizeHint(c);
            // A column ending past the viewport's width is cut at the right edge unless its grid
            // may scroll.
            if (end > room && !ListsMoreThanAScreen(grid))
                faults << QString("%1: \"%2\" ends at %3, past the right edge at %4").arg(Titles(grid), title).arg(end).arg(room);
            if (width < caption || width < rows || width < total)
                faults << QString("%1: \"%2\" is %3 wide, its title needs %4, its figures %5 and its footer %6")
                              .arg(Titles(grid), title)
                              .arg(width)
                              .arg(caption)
                              .arg(rows)
                              .arg(total);
        }
    }
    return faults;
}
