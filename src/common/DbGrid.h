#pragma once
#include "common/DbGridFit.h"
#include "common/DbGridFooter.h"
#include "common/DbGridModel.h"

#include <QTableView>

class DbGridLayout;
class TDataSource;

// The one data grid of the list forms: captions as column titles, hidden fields hidden, display
// formats and widths of the fields, the current row in step with the dataset's cursor both ways,
// an optional footer row, and a column layout kept in a section of "Velona.ini". It has no
// row-number header and no type-ahead (typed digits belong to the forms' card readers), and its
// current cell stays in a visible column. Tab, Shift+Tab and Ctrl+Tab leave it for the next or the
// previous control; the arrows move its row. Columns that neither the user, a saved layout nor the
// screen sized are fitted into the grid's width; a figure is never cut, and a text that gives way
// shows whole in its tooltip.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    using FooterKind = DbGridFooter::Kind;

    explicit DbGrid(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return model_->DataSet(); }
    DbGridModel* Model() const { return model_; }

    // The columns this grid shows, in this order, each with the field's caption or the title given;
    // the other fields are hidden. Kept when the dataset reopens.
    struct Column {
        QString field;
        QString title;
    };
    void SetColumns(const QList<Column>& columns);

    // Read-only by default; an editable grid posts each changed cell at once.
    void SetReadOnly(bool readOnly) { model_->SetReadOnly(readOnly); }
    bool ReadOnly() const { return model_->ReadOnly(); }

    // A footer cell under a field's column; the footer row shows once any cell is set. A sum adds
    // the field over every row of the dataset, so it suits the short lists that show one.
    void SetFooter(const QString& fieldName, FooterKind kind, const QString& text = {});
    void ClearFooters();
    QString FooterText(const QString& fieldName) const;

    // A field's column before any layout (DbGridFit::FieldWidth).
    int FieldWidth(const db::Field& field) const;
    // A width that the screen or the user chose: the fit leaves the column at it (a figure still
    // shows whole) and the saved layout keeps it. A width set any other way is the fit's to change.
    void SizeColumn(int column, int width);
    // A field's column is fitted to at least what this text takes in a cell.
    void SetLeastText(const QString& fieldName, const QString& sample);
    // The columns that nobody sized widen in proportion until together they fill the grid's width.
    void SetFillsWidth(bool fills);
    // Shows and sizes each column as its field says now: for fields hidden after their dataset opened.
    void ApplyFieldDefaults();

    // The layout under the grid's own keys, or under the keys of the store given (DbGridLayout).
    void SaveLayout(const QString& section) const;
    void SaveLayout(DbGridLayout& store, const QString& section) const;
    void RestoreLayout(const QString& section);
    void RestoreLayout(DbGridLayout& store, const QString& section);

    void keyboardSearch(const QString&) override {}

signals:
    // Enter on the grid (IsEnter). A grid that a form chooses rows by, through this signal or the
    // next, takes Enter; in any other it goes on to the window, as in a plain view.
    void RowChosen();
    // Enter on the grid or a double click on a row, once each: the one signal of a form that picks a
    // row both ways.
    void RowActivated();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

private:
    void applyColumns();
    int firstVisibleColumn() const;
    // A current cell in a hidden column moves to the first visible one, on the same row.
    void keepCurrentVisible();
    void followCursor();
    void refreshFooters();

    DbGridModel* model_;
    DbGridFooter* footer_;
    DbGridFit fit_;
    QList<Column> columns_;
    bool syncing_ = false;
    bool placing_ = false;
};
