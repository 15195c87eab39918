/*
 * Keeps the footer cells as a list matched to fields by name, not by column, so a cell follows its
 * field wherever the column moves. Set stores a cell's kind and text, but the text a cell shows is
 * worked out only by Refresh, so Text and Texts return nothing new for a cell until Refresh runs.
 * Refresh then asks for a repaint, and paintEvent draws each shown text in its column's current
 * header section.
 */
#include "common/DbGridFooter.h"

#include "common/DbGridModel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

DbGridFooter::DbGridFooter(QTableView* view, const DbGridModel* model) : QWidget(view), view_(view), model_(model) {}

// Names match without regard to case: a second Set for the same field replaces the kind and text
// of the cell it has and returns false.
bool DbGridFooter::Set(const QString& fieldName, Kind kind, const QString& text)
{
    for (Cell& cell : cells_)
        if (cell.field.compare(fieldName, Qt::CaseInsensitive) == 0) {
            cell.kind = kind;
            cell.text = text;
            return false;
        }
    cells_.append({fieldName, kind, text, {}});
    return true;
}

void DbGridFooter::Clear()
{
    cells_.clear();
}

QString DbGridFooter::Text(const QString& fieldName) const
{
    for (const Cell& cell : cells_)
        if (cell.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return cell.shown;
    return {};
}

void DbGridFooter::Refresh()
{
    db::DataSet* ds = model_->DataSet();
    // With no dataset, or one that is not active, counts show 0 and every sum adds up no rows.
    const int rows = ds && ds->Active() ? model_->rowCount() : 0;
    for (Cell& cell : cells_) {
        const int column = model_->ColumnOf(cell.field);
        switch (cell.kind) {
        case Kind::Text:
            cell.shown = cell.text;
            break;
        case Kind::Count:
            cell.shown = QString::number(rows);
            break;
        case Kind::Sum: {
            double sum = 0;
            // A field that has no column in the grid (column -1) adds up nothing.
            for (int r = 0; column >= 0 && r < rows; ++r)
                sum += ds->ValueAt(r, column).toDouble();
            const db::Field* field = model_->FieldOf(column);
            // Formatted as a Float with the field's display format; empty where the model has no
            // field for the column.
            cell.shown = field ? db::FormatValue(sum, db::FieldType::Float, field->DisplayFormat()) : QString();
            break;
        }
        }
    }
    update();
}

// Several cells can name fields of one column, and each shown text is listed in the cells' order.
QStringList DbGridFooter::Texts(int column) const
{
    QStringList texts;
    for (const Cell& cell : cells_)
        if (model_->ColumnOf(cell.field) == column)
            texts << cell.shown;
    return texts;
}

void DbGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* header = view_->horizontalHeader();
    for (const Cell& cell : cells_) {
        const int column = model_->ColumnOf(cell.field);
        if (column < 0 || view_->isColumnHidden(column))
            continue;
        // Taken from the header at each paint, so the cell lines up with its column after a move,
        // resize or scroll.
        const QRect r(header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
        const db::Field* field = model_->FieldOf(column);
        // Sums and counts are always right-aligned; a plain text is right-aligned only under a
        // numeric field.
        const int align = cell.kind != Kind::Text || (field && field->IsNumeric()) ? Qt::AlignRight | Qt::AlignVCenter
                                                                                   : Qt::AlignLeft | Qt::AlignVCenter;
        p.drawText(r.adjusted(3, 0, -3, 0), align, cell.shown);
        p.drawLine(r.topRight(), r.bottomRight());
    }
}
