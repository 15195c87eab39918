#include "common/DbGridFit.h"

#include "common/DbGridFooter.h"
#include "common/DbGridModel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <cmath>
#include <utility>

using db::FieldType;

DbGridFit::DbGridFit(QTableView& view, const DbGridModel& model, const DbGridFooter& footer, Grid grid)
    : view_(view), model_(model), footer_(footer), grid_(std::move(grid))
{
}

void DbGridFit::Attach()
{
    QTableView* view = &view_;
    const DbGridModel* model = &model_;
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [this] { dataCame(); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, [this] { dataCame(); });
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, [this] { Request(); });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                     [this](int column, int oldSize, int newSize) {
                         // Hiding a column and showing it again resize it to nothing and back.
                         if (fitting_ || oldSize <= 0 || newSize <= 0)
                             return;
                         if (userSizing_)
                             sized_.insert(column);
                         Request();
                     });
    // A column's edge is dragged, or double-clicked, between a press and a release of the button.
    class UserSizing : public QObject {
    public:
        UserSizing(QWidget* titles, bool& sizing) : QObject(titles), sizing_(sizing) { titles->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                sizing_ = true;
            else if (type == QEvent::MouseButtonRelease)
                sizing_ = false;
            return false;
        }

    private:
        bool& sizing_;
    };
    new UserSizing(view->horizontalHeader()->viewport(), userSizing_);
    // Rows scrolled into view may hold a wider figure than those measured.
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [this] { Request(); });
}

void DbGridFit::Request()
{
    // A posted call, not a timer: it runs before the window's next paint, which is posted at a lower
    // priority, where a timer may run after it and let that paint show the widths the fit gives up.
    if (std::exchange(requested_, true))
        return;
    QMetaObject::invokeMethod(
        &view_, [this] {
            if (requested_)
                Run();
        },
        Qt::QueuedConnection);
}

void DbGridFit::SetLeast(const QString& fieldName, const QString& sample)
{
    least_.insert(fieldName.toLower(), sample);
    Request();
}

void DbGridFit::Reset()
{
    sized_.clear();
    measures_.clear();
    dataCame();
}

void DbGridFit::Remeasure()
{
    metrics_.reset();
    measured_.clear();
    checkWidth_ = -1;
    measures_.clear();
    dataCame();
}

void DbGridFit::dataCame()
{
    for (Measure& m : measures_) {
        m.rows = 0;
        m.words = false;
    }
    measuredFirst_ = measuredEnd_ = 0;
    Request();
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

bool DbGridFit::showsText(int column) const
{
    const db::Field* field = model_.FieldOf(column);
    if (!field)
        return false;
    // A text field whose rows hold figures alone shows them as figures: never cut.
    return field->DataType() == FieldType::Memo ||
           (field->DataType() == FieldType::String &&
            (column >= measures_.size() || measures_[column].words || measures_[column].rows == 0));
}

int DbGridFit::TextWidth(const QString& text) const
{
    if (!metrics_) {
        metrics_.emplace(view_.font());
        for (char16_t c = 0; c < ascii_.size(); ++c)
            ascii_[c] = metrics_->horizontalAdvance(QChar(c));
        // What the style adds around a cell's text, taken from one cell's measure.
        QStyleOptionViewItem cell;
        grid_.initCell(&cell);
        cell.features |= QStyleOptionViewItem::HasDisplay;
        cell.text = QStringLiteral("0");
        cellPadding_ = view_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, {}, &view_).width() -
                       int(std::ceil(ascii_['0'])) + (view_.showGrid() ? 1 : 0);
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

int DbGridFit::FieldWidth(const db::Field& field) const
{
    return field.DisplayWidth() * view_.fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
}

int DbGridFit::titleWidth(int column)
{
    Measure& m = measures_[column];
    const QString title = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (m.titleWidth < 0 || m.title != title) {
        m.title = title;
        m.titleWidth = view_.horizontalHeader()->sectionSizeHint(column);
    }
    return m.titleWidth;
}

int DbGridFit::footerWidth(int column) const
{
    int width = 0;
    for (const QString& text : footer_.Texts(column))
        width = std::max(width, TextWidth(text));
    return width;
}

int DbGridFit::rowsWidth(int column) const
{
    const db::Field* field = model_.FieldOf(column);
    const auto least = field ? least_.constFind(field->FieldName().toLower()) : least_.constEnd();
    return std::max(measures_[column].rows, least == least_.constEnd() ? 0 : TextWidth(*least));
}

void DbGridFit::measureRows()
{
    const DbGridModel* model = &model_;
    const int columns = model->columnCount();
    if (measures_.size() != columns)
        measures_.resize(columns);
    const int first = std::max(0, view_.rowAt(0));
    const int end = std::min(model->rowCount(), first + view_.viewport()->height() /
                                                            std::max(1, view_.verticalHeader()->defaultSectionSize()) +
                                                    1);
    // Only the rows not measured yet: a scroll by one row measures one row.
    const bool joins = first <= measuredEnd_ && end >= measuredFirst_ && measuredEnd_ > measuredFirst_;
    const auto measure = [&](int from, int to) {
        for (int c = 0; c < columns; ++c) {
            const db::Field* field = model->FieldOf(c);
            if (view_.isColumnHidden(c) || !field)
                continue;
            Measure& m = measures_[c];
            if (field->DataType() == FieldType::Boolean) {
                if (checkWidth_ < 0 && from < to) {
                    QStyleOptionViewItem option;
                    grid_.initCell(&option);
                    const QModelIndex index = model->index(from, c);
                    checkWidth_ = view_.itemDelegateForIndex(index)->sizeHint(option, index).width() +
                                  (view_.showGrid() ? 1 : 0);
                }
                if (from < to)
                    m.rows = std::max(m.rows, checkWidth_);
            } else {
                for (int r = from; r < to; ++r) {
                    const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
                    m.rows = std::max(m.rows, TextWidth(text));
                    m.words = m.words || HasWords(text);
                }
            }
        }
    };
    if (joins) {
        measure(first, std::min(end, measuredFirst_));
        measure(std::max(first, measuredEnd_), end);
        measuredFirst_ = std::min(first, measuredFirst_);
        measuredEnd_ = std::max(end, measuredEnd_);
    } else {
        measure(first, end);
        measuredFirst_ = first;
        measuredEnd_ = end;
    }
}

void DbGridFit::Run()
{
    requested_ = false;
    // Before it shows, the grid has no width of its own to fit into; a fit that set a width which
    // changed the room runs again after this one.
    if (!view_.isVisible())
        return;
    if (fitting_)
        return Request();
    fitting_ = true;
    measureRows();
    const QHeaderView* header = view_.horizontalHeader();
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
    for (int c = 0; c < header->count(); ++c) {
        const db::Field* field = model_.FieldOf(c);
        if (header->isSectionHidden(c) || !field)
            continue;
        const bool text = showsText(c);
        if (sized_.contains(c)) {
            // A figure shows whole whatever width it was given.
            const int figure = std::max(rowsWidth(c), footerWidth(c));
            if (!text && header->sectionSize(c) < figure) {
                view_.setColumnWidth(c, figure);
                resized = true;
            }
            used += header->sectionSize(c);
            continue;
        }
        const int title = std::max(titleWidth(c), footerWidth(c));
        const int texts = std::max(title, rowsWidth(c));
        fits.append({c, std::max(FieldWidth(*field), texts), texts, text ? title : texts, text});
        used += fits.last().width;
    }
    const int room = view_.viewport()->width();
    int excess = used - room;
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
    if (fillsWidth_ && excess < 0) {
        // In proportion to their widths; the last column takes what rounding left over.
        qint64 fitted = 0;
        for (const Fit& f : fits)
            fitted += f.width;
        int left = -excess;
        for (int i = 0; i < fits.size() && fitted > 0; ++i) {
            const int more = i + 1 == fits.size() ? left : int(fits[i].width * qint64(-excess) / fitted);
            fits[i].width += more;
            left -= more;
        }
    }
    for (const Fit& f : fits)
        if (header->sectionSize(f.column) != f.width) {
            view_.setColumnWidth(f.column, f.width);
            resized = true;
        }
    // The scroll bars follow the columns' new sum now, not at the view's next relayout.
    if (resized)
        grid_.placeScrollBars();
    fitting_ = false;
}

