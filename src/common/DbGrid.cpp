#include "common/DbGrid.h"

#include "common/DataSource.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

using db::FieldType;

DbGridModel::DbGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DbGridModel::SetDataSet(db::DataSet* dataSet)
{
    for (const auto& link : links_)
        disconnect(link);
    links_.clear();
    beginResetModel();
    dataSet_ = dataSet;
    columns_ = fieldNames();
    rows_ = dataSet && dataSet->Active() ? dataSet->ShownRowCount() : 0;
    endResetModel();
    emit columnsReset();
    if (!dataSet)
        return;
    links_ << connect(dataSet, &db::DataSet::dataChanged, this, &DbGridModel::datasetChanged);
    links_ << connect(dataSet, &db::DataSet::afterClose, this, &DbGridModel::datasetChanged);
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
    const int rows = dataSet_->Active() ? dataSet_->ShownRowCount() : 0;
    if (names != columns_ || rows != rows_) {
        const bool newColumns = names != columns_;
        beginResetModel();
        columns_ = names;
        rows_ = rows;
        endResetModel();
        if (newColumns)
            emit columnsReset();
    } else if (rows > 0 && !columns_.isEmpty()) {
        emit dataChanged(index(0, 0), index(rows - 1, int(columns_.size()) - 1));
    }
}

db::Field* DbGridModel::FieldOf(int column) const
{
    if (!dataSet_ || !dataSet_->Active() || column < 0 || column >= columns_.size() ||
        column >= dataSet_->FieldCount())
        return nullptr;
    return &dataSet_->Fields(column);
}

int DbGridModel::ColumnOf(const QString& fieldName) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    db::Field* field = FieldOf(index.column());
    if (!field || index.row() >= rows_)
        return {};
    // A yes/no field shows as a ticked box, not as the words the field stores.
    const bool flag = field->DataType() == db::FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        if (flag)
            return {};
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
    if (title.isEmpty())
        titles_.remove(fieldName.toLower());
    else
        titles_.insert(fieldName.toLower(), title);
    const int column = ColumnOf(fieldName);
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
    if (!readOnly_ && field && !field->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    db::Field* field = FieldOf(index.column());
    if (role != Qt::EditRole || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        dataSet_->SetShownRow(index.row());
        dataSet_->Edit();
        field->SetAsString(value.toString());
        dataSet_->Post();
        return true;
    } catch (const std::exception& e) {
        dataSet_->Cancel();
        Dialogs::ShowError(e);
        return false;
    }
}

// The footer row under the grid's cells, aligned with the columns as they are moved and resized.
class DbGridFooter : public QWidget {
public:
    explicit DbGridFooter(DbGrid* grid) : QWidget(grid), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::ButtonText));
        const QHeaderView* header = grid_->horizontalHeader();
        for (const DbGrid::FooterCell& cell : grid_->footers_) {
            const int column = grid_->model_->ColumnOf(cell.field);
            if (column < 0 || grid_->isColumnHidden(column))
                continue;
            const QRect r(header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
            const db::Field* field = grid_->model_->FieldOf(column);
            const int align = cell.kind != DbGrid::FooterKind::Text || (field && field->IsNumeric())
                                  ? Qt::AlignRight | Qt::AlignVCenter
                                  : Qt::AlignLeft | Qt::AlignVCenter;
            p.drawText(r.adjusted(3, 0, -3, 0), align, cell.shown);
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }

private:
    DbGrid* grid_;
};

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new DbGridModel(this)), footer_(new DbGridFooter(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No row numbers: a hidden header is never measured over the rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    setTabKeyNavigation(false);
    footer_->hide();
    connect(model_, &DbGridModel::columnsReset, this, &DbGrid::ApplyFieldDefaults);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        followCursor();
        refreshFooters();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &DbGrid::refreshFooters);
    const auto repaintFooter = [this] { footer_->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, footer_, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
    fitLater_.setSingleShot(true);
    fitLater_.setInterval(0);
    connect(&fitLater_, &QTimer::timeout, this, &DbGrid::fitColumns);
    const auto fit = [this] { fitLater_.start(); };
    connect(model_, &QAbstractItemModel::modelReset, this, fit);
    connect(model_, &QAbstractItemModel::dataChanged, this, fit);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, fit);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int oldSize, int newSize) {
        // Hiding a column and showing it again resize it to nothing and back.
        if (!fitting_ && oldSize > 0 && newSize > 0)
            sized_.insert(column);
    });
}

void DbGrid::SetDataSource(TDataSource* source)
{
    SetDataSet(source ? source->DataSet() : nullptr);
}

void DbGrid::SetDataSet(db::DataSet* dataSet)
{
    if (db::DataSet* old = model_->DataSet())
        disconnect(old, nullptr, this, nullptr);
    model_->SetDataSet(dataSet);
    if (!dataSet)
        return;
    // A detail that re-reads for a new master row may keep its row count and put its cursor back on top.
    connect(dataSet, &db::DataSet::rowChanged, this, &DbGrid::followCursor);
    connect(dataSet, &db::DataSet::dataChanged, this, &DbGrid::followCursor);
}

int DbGrid::FieldWidth(const db::Field& field) const
{
    return field.DisplayWidth() * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
}

void DbGrid::ShareWidth()
{
    const QHeaderView* header = horizontalHeader();
    QList<int> shown;
    int used = 0;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) {
            shown << c;
            used += header->sectionSize(c);
        }
    const int room = viewport()->width();
    if (used <= 0 || used >= room)
        return;
    int given = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        // The last column takes what rounding left over.
        const int width = i + 1 == shown.size() ? room - given
                                                : int(qint64(header->sectionSize(c)) * room / used);
        setColumnWidth(c, width);
        given += width;
    }
}

void DbGrid::ApplyFieldDefaults()
{
    sized_.clear();
    fitting_ = true;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const db::Field* field = model_->FieldOf(c);
        setColumnHidden(c, !field->Visible());
        setColumnWidth(c, FieldWidth(*field));
    }
    fitting_ = false;
    applyColumns();
    keepCurrentVisible();
    // Fitted at once, so that a shown grid never scrolls for widths it is about to give up; and again
    // once the screen has given the fields the captions it sets after opening them.
    fitColumns();
    fitLater_.start();
}

int DbGrid::neededWidth(int column) const
{
    int width = horizontalHeader()->sectionSizeHint(column);
    const int line = showGrid() ? 1 : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int first = std::max(0, rowAt(0));
    const int last = std::min(model_->rowCount(),
                              first + viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1);
    for (int r = first; r < last; ++r) {
        const QModelIndex index = model_->index(r, column);
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width() + line);
    }
    for (const FooterCell& cell : footers_)
        if (model_->ColumnOf(cell.field) == column)
            width = std::max(width, fontMetrics().horizontalAdvance(cell.shown) + 6 + line);
    return width;
}

void DbGrid::fitColumns()
{
    fitLater_.stop();
    // Before it shows, the grid has no width of its own to fit into.
    if (!isVisible())
        return;
    const QHeaderView* header = horizontalHeader();
    struct Fit {
        int column;
        int width;
        int least;
        bool text;
    };
    QList<Fit> fits;
    int used = 0;
    for (int c = 0; c < header->count(); ++c) {
        const db::Field* field = model_->FieldOf(c);
        if (header->isSectionHidden(c) || !field)
            continue;
        if (sized_.contains(c)) {
            used += header->sectionSize(c);
            continue;
        }
        const int least = neededWidth(c);
        const FieldType type = field->DataType();
        fits.append({c, std::max(FieldWidth(*field), least), least, type == FieldType::String || type == FieldType::Memo});
        used += fits.last().width;
    }
    int excess = used - viewport()->width();
    for (const bool text : {true, false}) {
        if (excess <= 0)
            break;
        // The columns of this kind wider than a level are cut to it: the highest level that frees enough.
        const auto freed = [&](int level) {
            int sum = 0;
            for (const Fit& f : fits)
                if (f.text == text)
                    sum += f.width - std::max(f.least, std::min(f.width, level));
            return sum;
        };
        int low = 0;
        int high = 0;
        for (const Fit& f : fits)
            high = std::max(high, f.width);
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (freed(mid) >= excess)
                low = mid;
            else
                high = mid - 1;
        }
        excess -= freed(low);
        for (Fit& f : fits)
            if (f.text == text)
                f.width = std::max(f.least, std::min(f.width, low));
    }
    fitting_ = true;
    for (const Fit& f : fits)
        setColumnWidth(f.column, f.width);
    // The scroll bars follow the columns' new sum now, not at the view's next relayout.
    updateGeometries();
    fitting_ = false;
}

int DbGrid::WholeWidth(const QHash<QString, QString>& typical) const
{
    // A cell's text measured as the cells measure theirs.
    QStyleOptionViewItem cell;
    initViewItemOption(&cell);
    cell.features |= QStyleOptionViewItem::HasDisplay;
    int sum = width() - viewport()->width();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        int width = neededWidth(c);
        cell.text = typical.value(model_->FieldOf(c)->FieldName());
        if (!cell.text.isEmpty())
            width = std::max(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, {}, this).width() +
                                        (showGrid() ? 1 : 0));
        sum += width;
    }
    return sum;
}

bool DbGrid::viewportEvent(QEvent* event)
{
    // Fitted before the first paint at a new width, so that it never shows the widths it gives up.
    const auto widened = [event] {
        const auto* resize = static_cast<QResizeEvent*>(event);
        return resize->size().width() != resize->oldSize().width();
    };
    if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && widened())) {
        if (fitting_)
            fitLater_.start();
        else
            fitColumns();
    }
    return QTableView::viewportEvent(event);
}

void DbGrid::SetColumns(const QList<Column>& columns)
{
    for (const Column& c : std::as_const(columns_))
        model_->SetTitle(c.field, {});
    columns_ = columns;
    for (const Column& c : columns)
        model_->SetTitle(c.field, c.title);
    applyColumns();
    keepCurrentVisible();
    fitLater_.start();
}

void DbGrid::applyColumns()
{
    if (columns_.isEmpty())
        return;
    QHeaderView* header = horizontalHeader();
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
    if (row < 0 || row >= model_->rowCount() || (row == current.row() && shown))
        return;
    const int column = shown ? current.column() : firstVisibleColumn();
    syncing_ = true;
    setCurrentIndex(model_->index(row, std::max(column, 0)));
    syncing_ = false;
    scrollTo(currentIndex());
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab reaches the view, not the window's focus chain: it leaves the grid as Tab does.
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    keepCurrentVisible();
    return QTableView::moveCursor(action, modifiers);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    db::DataSet* ds = DataSet();
    if (syncing_ || !ds || !ds->Active() || !current.isValid() || current.row() == ds->ShownRow())
        return;
    syncing_ = true;
    try {
        ds->SetShownRow(current.row());
        syncing_ = false;
        // Leaving a new row drops or posts it, and the rows below it move up or to their places.
        followCursor();
    } catch (const std::exception& e) {
        // The row being left could not be posted: the grid goes back to it.
        syncing_ = false;
        Dialogs::ShowError(e);
        followCursor();
    }
}

void DbGrid::SetFooter(const QString& fieldName, FooterKind kind, const QString& text)
{
    for (FooterCell& cell : footers_)
        if (cell.field.compare(fieldName, Qt::CaseInsensitive) == 0) {
            cell.kind = kind;
            cell.text = text;
            return refreshFooters();
        }
    footers_.append({fieldName, kind, text, {}});
    footer_->show();
    updateGeometries();
    refreshFooters();
}

void DbGrid::ClearFooters()
{
    footers_.clear();
    footer_->hide();
    updateGeometries();
}

QString DbGrid::FooterText(const QString& fieldName) const
{
    for (const FooterCell& cell : footers_)
        if (cell.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return cell.shown;
    return {};
}

void DbGrid::refreshFooters()
{
    db::DataSet* ds = DataSet();
    const int rows = ds && ds->Active() ? model_->rowCount() : 0;
    for (FooterCell& cell : footers_) {
        const int column = model_->ColumnOf(cell.field);
        switch (cell.kind) {
        case FooterKind::Text:
            cell.shown = cell.text;
            break;
        case FooterKind::Count:
            cell.shown = QString::number(rows);
            break;
        case FooterKind::Sum: {
            double sum = 0;
            for (int r = 0; column >= 0 && r < rows; ++r)
                sum += ds->ValueAt(r, column).toDouble();
            const db::Field* field = model_->FieldOf(column);
            cell.shown = field ? db::FormatValue(sum, FieldType::Float, field->DisplayFormat()) : QString();
            break;
        }
        }
    }
    footer_->update();
}

int DbGrid::footerHeight() const
{
    return footers_.isEmpty() ? 0 : verticalHeader()->defaultSectionSize();
}

void DbGrid::updateGeometries()
{
    // Setting the margins below moves the viewport, which comes back here.
    if (placing_)
        return;
    placing_ = true;
    QTableView::updateGeometries();  // the header margins, with no room below
    const int footer = footerHeight();
    if (footer > 0) {
        const QMargins m = viewportMargins();
        setViewportMargins(m.left(), m.top(), m.right(), footer);
        // The table measured its rows on the viewport before the footer took its room.
        const QRect vg = viewport()->geometry();
        verticalHeader()->setGeometry(vg.left() - m.left(), vg.top(), m.left(), vg.height());
        QMetaObject::invokeMethod(verticalHeader(), "updateGeometries");
        const int rows = model_->rowCount();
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
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer);
    placing_ = false;
}

void DbGrid::SaveLayout(const QString& section) const
{
    QStringList order, widths, hidden;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const db::Field* field = model_->FieldOf(column);
        if (!field)
            continue;
        const QString name = field->FieldName();
        order << name;
        // A width that nobody chose is fitted again at the next show.
        widths << QString::number(sized_.contains(column) ? header->sectionSize(column) : 0);
        if (header->isSectionHidden(column))
            hidden << name;
    }
    IniFile(ProgramFile("Velona.ini"))
        .WriteEntries({{section, "Order", order.join(',')},
                       {section, "Widths", widths.join(',')},
                       {section, "Hidden", hidden.join(',')}});
}

void DbGrid::RestoreLayout(const QString& section)
{
    const IniFile ini(ProgramFile("Velona.ini"));
    if (!ini.SectionExists(section))
        return;
    const QStringList order = ini.ReadString(section, "Order", {}).split(',', Qt::SkipEmptyParts);
    const QStringList widths = ini.ReadString(section, "Widths", {}).split(',');
    const QStringList hidden = ini.ReadString(section, "Hidden", {}).split(',', Qt::SkipEmptyParts);
    QHeaderView* header = horizontalHeader();
    // Fields that the file names go first, in its order; fields it does not know keep their place after them.
    int visual = 0;
    for (int i = 0; i < order.size(); ++i) {
        const int column = model_->ColumnOf(order[i]);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), visual++);
        bool ok = false;
        const int width = widths.value(i).toInt(&ok);
        if (ok && width > 0) {
            header->resizeSection(column, width);
            sized_.insert(column);
        }
        setColumnHidden(column, hidden.contains(order[i], Qt::CaseInsensitive));
    }
    keepCurrentVisible();
}
