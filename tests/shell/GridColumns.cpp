#include "GridColumns.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/db/Table.h"

#include <QHeaderView>

namespace {

bool ListsMoreThanAScreen(const DbGrid* grid)
{
    return grid->DataSet() == Dm->DbGomast || grid->window()->inherits("TFrmAnalyze");
}

QString Titles(const DbGrid* grid)
{
    const QHeaderView* header = grid->horizontalHeader();
    QStringList titles;
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return "grid [" + titles.join(", ") + "]";
}

}

QStringList CutColumns(QWidget* window)
{
    QStringList faults;
    for (DbGrid* grid : window->findChildren<DbGrid*>()) {
        if (!grid->isVisible() || grid->window() != window || ListsMoreThanAScreen(grid))
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int room = grid->viewport()->width();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int width = header->sectionSize(c);
            const int end = header->sectionPosition(c) + width;
            // Qt's own measure of what the title and the rows' texts need without an ellipsis.
            const int rows = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
            const int caption = header->sectionSizeHint(c);
            if (end > room)
                faults << QString("%1: \"%2\" ends at %3, past the right edge at %4").arg(Titles(grid), title).arg(end).arg(room);
            if (width < rows || width < caption)
                faults << QString("%1: \"%2\" is %3 wide, its title needs %4 and its rows %5")
                              .arg(Titles(grid), title)
                              .arg(width)
                              .arg(caption)
                              .arg(rows);
        }
    }
    return faults;
}
