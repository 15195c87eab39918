/*
 * A read-only, row-selecting table whose column 0 holds the row number and column 1 a check item,
 * with the caller's cells from column 2 on; Checked, SetChecked and Mark all work through that
 * column-1 item.
 */
#include "messaging/RecipientGrid.h"

#include <QHeaderView>

RecipientGrid::RecipientGrid(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list for the next control; the arrows move its row.
    setTabKeyNavigation(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStretchLastSection(true);
}

void RecipientGrid::SetColumns(const QStringList& headers, const QList<int>& widths)
{
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    // Widths may be fewer than headers; the remaining columns keep their default width, and the
    // last one stretches.
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

void RecipientGrid::AppendRecipient(const QStringList& cells)
{
    const int row = rowCount();
    insertRow(row);
    // Numbered from the row count before insertion: on a grid of 3 rows the new row shows "4".
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, 0, number);
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(Qt::Checked);
    setItem(row, 1, check);
    for (int c = 0; c < cells.size(); ++c)
        setItem(row, c + 2, new QTableWidgetItem(cells[c]));
}

bool RecipientGrid::Checked(int row) const
{
    const QTableWidgetItem* check = item(row, 1);
    // A row without a check item counts as unticked.
    return check && check->checkState() == Qt::Checked;
}

void RecipientGrid::SetChecked(int row, bool checked)
{
    if (QTableWidgetItem* check = item(row, 1))
        check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void RecipientGrid::Mark(Marks marks)
{
    for (int r = 0; r < rowCount(); ++r)
        SetChecked(r, marks == Marks::All || (marks == Marks::Invert && !Checked(r)));
}

QString RecipientGrid::Text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}
