#include "common/DbGrid.h"

#include "common/DataSource.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <cmath>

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

// The titles' row. Its height depends on the titles and the font alone, so it is measured once for
// them: a view measures every title again for its height after any column's width changes.
class DbGridHeader : public QHeaderView {
public:
    explicit DbGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    void setModel(QAbstractItemModel* model) override
    {
        QHeaderView::setModel(model);
        const auto titlesChanged = [this] { height_ = -1; };
        connect(model, &QAbstractItemModel::modelReset, this, titlesChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, titlesChanged);
    }

    QSize sizeHint() const override
    {
        if (height_ < 0)
            height_ = QHeaderView::sizeHint().height();
        return {length(), height_};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            height_ = -1;
        QHeaderView::changeEvent(event);
    }

private:
    mutable int height_ = -1;
};

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new DbGridModel(this)), footer_(new DbGridFooter(this))
{
    setHorizontalHeader(new DbGridHeader(this));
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
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::dataCame);
    connect(model_, &QAbstractItemModel::dataChanged, this, &DbGrid::dataCame);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DbGrid::refit);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int oldSize, int newSize) {
        // Hiding a column and showing it again resize it to nothing and back.
        if (fitting_ || oldSize <= 0 || newSize <= 0)
            return;
        sized_.insert(column);
        // The others make room at once: a grid wider than its view for a moment shows a scroll bar.
        if (isVisible())
            fitColumns();
    });
    // Rows scrolled into view may hold a wider figure than those measured.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isVisible() && !fitStale_ && measureRows())
            fitColumns();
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
    measures_.clear();
    dataCame();
    fitting_ = true;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const db::Field* field = model_->FieldOf(c);
        setColumnHidden(c, !field->Visible());
        setColumnWidth(c, FieldWidth(*field));
    }
    fitting_ = false;
    applyColumns();
    keepCurrentVisible();
    // Fitted at once, so that a shown grid never scrolls for widths it is about to give up; and once
    // more when the screen has given the fields the captions it sets after opening them, which measures
    // only the titles again.
    fitColumns();
    if (isVisible())
        refit();
}

void DbGrid::refit()
{
    fitStale_ = true;
    fitLater_.start();
}

void DbGrid::dataCame()
{
    for (Measure& m : measures_) {
        m.rows = 0;
        m.words = false;
    }
    measuredFirst_ = measuredEnd_ = 0;
    refit();
}

namespace {

// Whether a text holds words, as a name, an address or a note does, rather than a figure, a date,
// a time, a telephone number or a code, which are written in digits and signs alone.
bool HasWords(const QString& text)
{
    static const QString signs = QStringLiteral(" -:.,/()+#*%");
    for (const QChar c : text)
        if (!c.isDigit() && !signs.contains(c))
            return true;
    return false;
}

}

bool DbGrid::showsText(int column) const
{
    const db::Field* field = model_->FieldOf(column);
    if (!field)
        return false;
    // A text field whose rows hold figures alone shows them as figures: never cut.
    return field->DataType() == FieldType::Memo ||
           (field->DataType() == FieldType::String &&
            (column >= measures_.size() || measures_[column].words || measures_[column].rows == 0));
}

int DbGrid::textWidth(const QString& text) const
{
    if (!metrics_) {
        metrics_.emplace(font());
        for (char16_t c = 0; c < ascii_.size(); ++c)
            ascii_[c] = metrics_->horizontalAdvance(QChar(c));
        // What the style adds around a cell's text, taken from one cell's measure.
        QStyleOptionViewItem cell;
        initViewItemOption(&cell);
        cell.features |= QStyleOptionViewItem::HasDisplay;
        cell.text = QStringLiteral("0");
        cellPadding_ = style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, {}, this).width() -
                       int(std::ceil(ascii_['0'])) + (showGrid() ? 1 : 0);
    }
    // Figures, dates and codes are written in ASCII, whose advances add up without shaping; other
    // texts are shaped once.
    qreal advance = 0;
    for (const QChar c : text) {
        if (c.unicode() >= ascii_.size()) {
            if (measured_.size() > 4096)
                measured_.clear();
            auto it = measured_.find(text);
            if (it == measured_.end())
                it = measured_.insert(text, int(std::ceil(metrics_->horizontalAdvance(text))));
            return *it + cellPadding_;
        }
        advance += ascii_[c.unicode()];
    }
    return int(std::ceil(advance)) + cellPadding_;
}

int DbGrid::titleWidth(int column)
{
    Measure& m = measures_[column];
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (m.titleWidth < 0 || m.title != title) {
        m.title = title;
        m.titleWidth = horizontalHeader()->sectionSizeHint(column);
    }
    return m.titleWidth;
}

int DbGrid::footerWidth(int column) const
{
    int width = 0;
    for (const FooterCell& cell : footers_)
        if (model_->ColumnOf(cell.field) == column)
            width = std::max(width, fontMetrics().horizontalAdvance(cell.shown) + 6 + (showGrid() ? 1 : 0));
    return width;
}

bool DbGrid::measureRows()
{
    const int columns = model_->columnCount();
    if (measures_.size() != columns)
        measures_.resize(columns);
    const int first = std::max(0, rowAt(0));
    const int end = std::min(model_->rowCount(),
                             first + viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1);
    // Only the rows not measured yet: a scroll by one row measures one row.
    const bool joins = first <= measuredEnd_ && end >= measuredFirst_ && measuredEnd_ > measuredFirst_;
    const auto measure = [&](int from, int to, bool& outgrown) {
        for (int c = 0; c < columns; ++c) {
            const db::Field* field = model_->FieldOf(c);
            if (isColumnHidden(c) || !field)
                continue;
            Measure& m = measures_[c];
            int widest = m.rows;
            if (field->DataType() == FieldType::Boolean) {
                if (checkWidth_ < 0 && from < to) {
                    QStyleOptionViewItem option;
                    initViewItemOption(&option);
                    const QModelIndex index = model_->index(from, c);
                    checkWidth_ = itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
                }
                widest = from < to ? std::max(widest, checkWidth_) : widest;
            } else {
                for (int r = from; r < to; ++r) {
                    const QString text = model_->data(model_->index(r, c), Qt::DisplayRole).toString();
                    widest = std::max(widest, textWidth(text));
                    m.words = m.words || HasWords(text);
                }
            }
            const bool grew = widest > m.rows;
            m.rows = widest;
            if (grew && !showsText(c) && widest > columnWidth(c))
                outgrown = true;
        }
    };
    bool outgrown = false;
    if (joins) {
        measure(first, std::min(end, measuredFirst_), outgrown);
        measure(std::max(first, measuredEnd_), end, outgrown);
        measuredFirst_ = std::min(first, measuredFirst_);
        measuredEnd_ = std::max(end, measuredEnd_);
    } else {
        measure(first, end, outgrown);
        measuredFirst_ = first;
        measuredEnd_ = end;
    }
    return outgrown;
}

void DbGrid::fitColumns()
{
    fitLater_.stop();
    // Before it shows, the grid has no width of its own to fit into.
    if (!isVisible())
        return;
    fitStale_ = false;
    measureRows();
    const QHeaderView* header = horizontalHeader();
    struct Fit {
        int column;
        int width;
        int texts;  // what the title, the rows and the footer take
        int title;  // what a text column may give way to
        bool text;
    };
    QList<Fit> fits;
    int used = 0;
    bool resized = false;
    fitting_ = true;
    for (int c = 0; c < header->count(); ++c) {
        const db::Field* field = model_->FieldOf(c);
        if (header->isSectionHidden(c) || !field)
            continue;
        const bool text = showsText(c);
        if (sized_.contains(c)) {
            // A figure shows whole whatever width it was given.
            if (!text && header->sectionSize(c) < std::max(measures_[c].rows, footerWidth(c))) {
                setColumnWidth(c, std::max(measures_[c].rows, footerWidth(c)));
                resized = true;
            }
            used += header->sectionSize(c);
            continue;
        }
        const int title = std::max(titleWidth(c), footerWidth(c));
        const int texts = std::max(title, measures_[c].rows);
        fits.append({c, std::max(FieldWidth(*field), texts), texts, text ? title : texts, text});
        used += fits.last().width;
    }
    int excess = used - viewport()->width();
    // Each step cuts the columns it takes to one level, the highest that frees enough, none below its floor.
    const auto giveWay = [&](bool text, auto floor) {
        if (excess <= 0)
            return;
        const auto freed = [&](int level) {
            int sum = 0;
            for (const Fit& f : fits)
                if (f.text == text)
                    sum += f.width - std::max(floor(f), std::min(f.width, level));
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
                f.width = std::max(floor(f), std::min(f.width, low));
    };
    giveWay(true, [](const Fit& f) { return f.texts; });
    giveWay(false, [](const Fit& f) { return f.texts; });
    // A text is cut only where that brings every column into view: a grid that scrolls anyway keeps
    // its texts whole.
    int elidable = 0;
    for (const Fit& f : fits)
        if (f.text)
            elidable += f.width - f.title;
    if (excess <= elidable)
        giveWay(true, [](const Fit& f) { return f.title; });
    for (const Fit& f : fits)
        if (header->sectionSize(f.column) != f.width) {
            setColumnWidth(f.column, f.width);
            resized = true;
        }
    // The scroll bars follow the columns' new sum now, not at the view's next relayout.
    if (resized)
        updateGeometries();
    fitting_ = false;
}

int DbGrid::WholeWidth(const QHash<QString, QString>& typical)
{
    measureRows();
    int sum = width() - viewport()->width();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const QString text = typical.value(model_->FieldOf(c)->FieldName());
        sum += std::max({titleWidth(c), footerWidth(c), measures_[c].rows, text.isEmpty() ? 0 : textWidth(text)});
    }
    return sum;
}

bool DbGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Fitted before the first paint, so that it never shows the widths it gives up.
        if (fitting_)
            refit();
        else if (fitStale_ || fitLater_.isActive())
            fitColumns();
        break;
    case QEvent::Resize: {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size() == resize->oldSize())
            break;
        // Taller shows more rows to measure; wider or narrower gives other room.
        fitStale_ = true;
        if (fitting_)
            refit();
        else
            fitColumns();
        break;
    }
    case QEvent::ToolTip: {
        // A text that gave way shows whole in a tooltip.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        if (!text.isEmpty() && textWidth(text) > columnWidth(index.column()))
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        metrics_.reset();
        measured_.clear();
        checkWidth_ = -1;
        measures_.clear();
        dataCame();
    }
    QTableView::changeEvent(event);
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
    refit();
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
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isSignalConnected(QMetaMethod::fromSignal(&DbGrid::rowChosen))) {
        emit rowChosen();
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
    refit();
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
