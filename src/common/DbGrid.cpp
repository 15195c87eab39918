/*
 * Binds a table view to a dataset through DbGridModel for rows and columns, DbGridFit for column
 * widths and DbGridFooter for a totals row under the viewport. Changes that can alter text or
 * room, such as a resize, a new layout or new footer values, ask the fit to run again. The current
 * cell and the dataset's cursor follow each other both ways. followCursor moves the view to the
 * dataset's row, and currentChanged moves the dataset to the view's row. syncing_ stops each of
 * them from starting the other again.
 */
#include "common/DbGrid.h"

#include "common/DataSource.h"
#include "common/DbGridLayout.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

// The titles' row. Its height depends on the titles and the font alone, so it is measured once for
// them: a view measures every title again for its height after any column's width changes.
class DbGridHeader : public QHeaderView {
public:
    explicit DbGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    // Each reset of the model or change of its titles drops the cached height, so the next
    // sizeHint measures again.
    void setModel(QAbstractItemModel* model) override
    {
        QHeaderView::setModel(model);
        const auto titlesChanged = [this] { height_ = -1; };
        connect(model, &QAbstractItemModel::modelReset, this, titlesChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, titlesChanged);
    }

    QSize sizeHint() const override
    {
        // -1 means not measured yet; the measurement happens at the next ask and is then reused.
        if (height_ < 0)
            height_ = QHeaderView::sizeHint().height();
        return {length(), height_};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // A new font or style changes the titles' height.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            height_ = -1;
        QHeaderView::changeEvent(event);
    }

private:
    // Mutable so that the const sizeHint can fill the cache.
    mutable int height_ = -1;
};

// The initializers depend on the members' declaration order (model_, footer_, fit_), since each is
// built from the ones before it. The fit gets two callbacks: one fills a cell's style option the
// way the view does, the other lays out the view again.
DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent), model_(new DbGridModel(this)), footer_(new DbGridFooter(this, model_)),
      fit_(*this, *model_, *footer_,
           {[this](QStyleOptionViewItem* cell) { initViewItemOption(cell); }, [this] { updateGeometries(); }})
{
    // The header is set before the model, so DbGridHeader::setModel receives the model and
    // connects to its resets.
    setHorizontalHeader(new DbGridHeader(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No row numbers: a hidden header is never measured over the rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height; updateGeometries uses the same height for the footer.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    // Off so that Tab reaches keyPressEvent, which moves the focus out of the grid.
    setTabKeyNavigation(false);
    footer_->hide();
    // New columns take their fields' visibility and width; a reset of the rows realigns the cursor
    // and the footer values.
    connect(model_, &DbGridModel::ColumnsReset, this, &DbGrid::ApplyFieldDefaults);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        followCursor();
        refreshFooters();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &DbGrid::refreshFooters);
    const auto repaintFooter = [this] { footer_->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, footer_, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
    connect(this, &QAbstractItemView::doubleClicked, this, &DbGrid::RowActivated);
    // Attached last, once the header and the model are in place.
    fit_.Attach();
}

void DbGrid::SetDataSource(TDataSource* source)
{
    SetDataSet(source ? source->DataSet() : nullptr);
}

void DbGrid::SetDataSet(db::DataSet* dataSet)
{
    // Every connection from the old dataset to this grid is dropped, not only the two made below.
    if (db::DataSet* old = model_->DataSet())
        disconnect(old, nullptr, this, nullptr);
    model_->SetDataSet(dataSet);
    if (!dataSet)
        return;
    // A detail that re-reads for a new master row may keep its row count and put its cursor back on top.
    connect(dataSet, &db::DataSet::RowChanged, this, &DbGrid::followCursor);
    connect(dataSet, &db::DataSet::DataChanged, this, &DbGrid::followCursor);
}

int DbGrid::FieldWidth(const db::Field& field) const
{
    return fit_.FieldWidth(field);
}

void DbGrid::SizeColumn(int column, int width)
{
    setColumnWidth(column, width);
    // Marked so that the fit keeps this width from now on.
    fit_.MarkSized(column);
}

void DbGrid::SetLeastText(const QString& fieldName, const QString& sample)
{
    fit_.SetLeast(fieldName, sample);
}

void DbGrid::SetFillsWidth(bool fills)
{
    fit_.SetFillsWidth(fills);
    fit_.Request();
}

void DbGrid::ApplyFieldDefaults()
{
    for (int c = 0; c < model_->columnCount(); ++c) {
        const db::Field* field = model_->FieldOf(c);
        // Hidden when the field says so; applyColumns below may then override this with the chosen
        // columns.
        setColumnHidden(c, !field->Visible());
        setColumnWidth(c, FieldWidth(*field));
    }
    // These widths are the fields', not chosen: the fit takes the columns as new.
    fit_.Reset();
    // A column list set earlier overrides the fields' own visibility and order.
    applyColumns();
    keepCurrentVisible();
}

bool DbGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Fitted before the first paint, so that it never shows the widths it gives up.
        fit_.Run();
        break;
    case QEvent::Resize: {
        // Taller shows more rows to measure; wider or narrower gives other room.
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A resize event that leaves the size unchanged asks for no new fit.
        if (resize->size() != resize->oldSize())
            fit_.Request();
        break;
    }
    case QEvent::ToolTip: {
        // A text that gave way shows whole in a tooltip.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        // Only a text whose measured width exceeds its column gets a tooltip. Returning true keeps
        // the base view from showing its own tooltip.
        if (!text.isEmpty() && fit_.TextWidth(text) > columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void DbGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit_.Remeasure();
    QTableView::changeEvent(event);
}

void DbGrid::SetColumns(const QList<Column>& columns)
{
    // The old titles are cleared first, so a field dropped from the list shows its own caption
    // again.
    for (const Column& c : std::as_const(columns_))
        model_->SetTitle(c.field, {});
    columns_ = columns;
    for (const Column& c : columns)
        model_->SetTitle(c.field, c.title);
    applyColumns();
    keepCurrentVisible();
    fit_.Request();
}

void DbGrid::applyColumns()
{
    // With no list set, the fields' own visibility stays as it is.
    if (columns_.isEmpty())
        return;
    QHeaderView* header = horizontalHeader();
    // Everything is hidden, and then each listed field is shown and moved to the next visual
    // place. For the list [B, A], B goes to place 0 and A to place 1. A field the model lacks is
    // skipped and takes no place.
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnHidden(c, true);
    int visual = 0;
    for (const Column& c : std::as_const(columns_)) {
        const int column = model_->ColumnOf(c.field);
        if (column < 0)
            continue;
        setColumnHidden(column, false);
        header->moveSection(header->visualIndex(column), visual++);
    }
}

int DbGrid::firstVisibleColumn() const
{
    const QHeaderView* header = horizontalHeader();
    // Visual order, so the result is the leftmost column on screen, given as its logical index.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return -1;
}

void DbGrid::keepCurrentVisible()
{
    const QModelIndex current = currentIndex();
    const int column = firstVisibleColumn();
    if (!current.isValid() || column < 0 || !isColumnHidden(current.column()))
        return;
    // The move is the grid's own, so currentChanged must not send it to the dataset.
    syncing_ = true;
    setCurrentIndex(model_->index(current.row(), column));
    syncing_ = false;
}

void DbGrid::followCursor()
{
    db::DataSet* ds = DataSet();
    if (syncing_ || !ds || !ds->Active())
        return;
    const int row = ds->ShownRow();
    const QModelIndex current = currentIndex();
    const bool shown = current.isValid() && !isColumnHidden(current.column());
    // Nothing is done when the dataset's row is outside the model (for example -1), or when the
    // view already shows that row in a visible column.
    if (row < 0 || row >= model_->rowCount() || (row == current.row() && shown))
        return;
    const int column = shown ? current.column() : firstVisibleColumn();
    syncing_ = true;
    // With no visible column at all, firstVisibleColumn gives -1 and column 0 is used.
    setCurrentIndex(model_->index(row, std::max(column, 0)));
    syncing_ = false;
    scrollTo(currentIndex());
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab reaches the view, not the window's focus chain: it leaves the grid as Tab does.
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift+Tab, or Backtab, goes to the previous control; Tab and Ctrl+Tab go to the next.
        focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    // Enter is taken only when a form listens for one of the signals; otherwise it goes to the
    // base view and on to the window.
    if (IsEnter(event) && (isSignalConnected(QMetaMethod::fromSignal(&DbGrid::RowChosen))
                           || isSignalConnected(QMetaMethod::fromSignal(&DbGrid::RowActivated)))) {
        emit RowChosen();
        emit RowActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The move starts from a visible column, so the arrow keys act from a cell the user can see.
    keepCurrentVisible();
    return QTableView::moveCursor(action, modifiers);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    db::DataSet* ds = DataSet();
    // Nothing to do when the dataset is already on the view's row; this also ends the echo of
    // followCursor.
    if (syncing_ || !ds || !ds->Active() || !current.isValid() || current.row() == ds->ShownRow())
        return;
    syncing_ = true;
    try {
        // Leaving the row can post or drop a new row, which shifts the rows below it.
        ds->SetShownRow(current.row());
        syncing_ = false;
        // Leaving a new row drops or posts it, and the rows below it move up or to their places.
        followCursor();
    } catch (const std::exception& e) {
        // The row being left could not be posted: the grid goes back to it.
        syncing_ = false;
        // Only exceptions derived from std::exception are caught here. After the message,
        // followCursor puts the view back on the row the dataset kept.
        Dialogs::ShowError(e);
        followCursor();
    }
}

void DbGrid::SetFooter(const QString& fieldName, FooterKind kind, const QString& text)
{
    // When Set returns true, the footer is shown and its room is reserved; the values are
    // refreshed in either case.
    if (footer_->Set(fieldName, kind, text)) {
        footer_->show();
        updateGeometries();
    }
    refreshFooters();
}

void DbGrid::ClearFooters()
{
    footer_->Clear();
    footer_->hide();
    updateGeometries();
}

QString DbGrid::FooterText(const QString& fieldName) const
{
    return footer_->Text(fieldName);
}

void DbGrid::refreshFooters()
{
    footer_->Refresh();
    // New footer texts can need wider columns.
    fit_.Request();
}

void DbGrid::updateGeometries()
{
    // Setting the margins below moves the viewport, which comes back here.
    if (placing_)
        return;
    placing_ = true;
    QTableView::updateGeometries();  // the header margins, with no room below
    // The footer is one row high, and takes no room while it has no cells.
    const int footer = footer_->IsEmpty() ? 0 : verticalHeader()->defaultSectionSize();
    if (footer > 0) {
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), footer);
        // The table measured its rows on the viewport before the footer took its room.
        const QRect vg = viewport()->geometry();
        // The hidden row header is lined up with the viewport that lost its bottom rows, so that
        // the rows are measured against the space that remains.
        verticalHeader()->setGeometry(vg.left() - m.left(), vg.top(), m.left(), vg.height());
        QMetaObject::invokeMethod(verticalHeader(), "updateGeometries");
        const int rows = model_->rowCount();
        // For 50 rows, a 200-pixel viewport and 20-pixel rows, shown is 10, the range is 0 to 40
        // and the page step is 10. Scrolling by pixels uses the header's length minus the
        // viewport's height.
        const int shown = std::min(rows, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        QScrollBar* bar = verticalScrollBar();
        if (verticalScrollMode() == ScrollPerItem) {
            bar->setRange(0, rows - shown);
            bar->setPageStep(std::max(1, shown));
        } else {
            bar->setRange(0, std::max(0, verticalHeader()->length() - viewport()->height()));
        }
    }
    const QRect vp = viewport()->geometry();
    // The footer sits directly below the viewport, with the same left edge and width, and has
    // height 0 when empty.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer);
    placing_ = false;
}

void DbGrid::SaveLayout(const QString& section) const
{
    // A store made here gives the grid's own keys.
    DbGridLayout store;
    SaveLayout(store, section);
}

void DbGrid::SaveLayout(DbGridLayout& store, const QString& section) const
{
    store.Save(*horizontalHeader(), *model_, fit_, section);
}

void DbGrid::RestoreLayout(const QString& section)
{
    DbGridLayout store;
    RestoreLayout(store, section);
}

void DbGrid::RestoreLayout(DbGridLayout& store, const QString& section)
{
    store.Restore(*horizontalHeader(), *model_, fit_, section);
    // A restored layout can hide the current column, and the viewport is repainted with the new
    // widths.
    keepCurrentVisible();
    viewport()->update();
}
