/*
 * Provides the plain side of the benchmarks. PlainStatement wraps one prepared SQLite statement,
 * and LazyModel builds four of them per table to page through rows under a MinimalView. A model
 * counts its rows on each setValues. data() then loads a 64-row page on demand and keeps only that
 * page, while positionOf runs its own count. The bound values_ come first in every statement,
 * followed by the paging or key parameters.
 */
#include "support/Plain.h"

#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <QHeaderView>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int PageRows = 64;

// Flips each term's direction, e.g. "Gono COLLATE NOCASE, GDate DESC, rowid" becomes "Gono COLLATE
// NOCASE DESC, GDate, rowid DESC". This lets a table's last rows be read with a small offset.
QString reversedOrder(const QString& order)
{
    QStringList terms;
    for (QString t : order.split(',')) {
        t = t.trimmed();
        terms << (t.endsWith(" DESC", Qt::CaseInsensitive) ? t.chopped(5) : t + " DESC");
    }
    return terms.join(", ");
}
}

PlainStatement::PlainStatement(sqlite3* db, const QString& sql)
{
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement is kept and reused. A statement that
    // fails to prepare throws with the database's message.
    if (sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

PlainStatement::~PlainStatement()
{
    sqlite3_finalize(st_);
}

std::vector<QVariantList> PlainStatement::rows(const QVariantList& values)
{
    // Resetting before binding lets a statement left mid-step take new values. Resetting again
    // afterwards keeps no read open between runs.
    sqlite3_reset(st_);
    for (int i = 0; i < values.size(); ++i)
        db::bindValue(st_, i + 1, values[i]);
    std::vector<QVariantList> out;
    const int n = sqlite3_column_count(st_);
    while (sqlite3_step(st_) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << db::columnValue(st_, c);
        out.push_back(std::move(row));
    }
    sqlite3_reset(st_);
    return out;
}

void PlainStatement::exec(const QVariantList& values)
{
    sqlite3_reset(st_);
    for (int i = 0; i < values.size(); ++i)
        db::bindValue(st_, i + 1, values[i]);
    // Steps to the end and discards any rows.
    while (sqlite3_step(st_) == SQLITE_ROW) {
    }
    sqlite3_reset(st_);
}

LazyModel::LazyModel(sqlite3* db, const QString& table, const QStringList& columns, const QString& order,
                     const QString& where, const QVariantList& values)
    : columns_(columns)
{
    // An empty where leaves every statement unfiltered. Otherwise its ? parameters come first,
    // before LIMIT and OFFSET or the key.
    const QString filter = where.isEmpty() ? QString() : " WHERE " + where;
    const QString reversed = reversedOrder(order);
    const QString select = QString("SELECT %1 FROM %2%3 ORDER BY ").arg(columns.join(", "), table, filter);
    forward_ = std::make_unique<PlainStatement>(db, select + order + " LIMIT ? OFFSET ?");
    backward_ = std::make_unique<PlainStatement>(db, select + reversed + " LIMIT ? OFFSET ?");
    counter_ = std::make_unique<PlainStatement>(db, QString("SELECT count(*) FROM %1%2").arg(table, filter));
    // Takes the first order term without its direction, e.g. "GDate COLLATE NOCASE DESC, rowid"
    // gives "GDate COLLATE NOCASE", so before_ counts the rows whose first term is smaller than
    // the key.
    const QString first = order.section(',', 0, 0).section(" DESC", 0, 0);
    before_ = std::make_unique<PlainStatement>(
        db, QString("SELECT count(*) FROM %1 WHERE %2%3 < ?").arg(table, where.isEmpty() ? QString() : where + " AND ", first));
    setValues(values);
}

LazyModel::~LazyModel() = default;

void LazyModel::setValues(const QVariantList& values)
{
    beginResetModel();
    values_ = values;
    // count_ is fixed here and serves rowCount until the next setValues. A pageStart_ of -1 forces
    // a load on the first data call.
    count_ = counter_->rows(values_).front().front().toInt();
    pageStart_ = -1;
    page_.clear();
    endResetModel();
}

int LazyModel::positionOf(const QVariant& key)
{
    return before_->rows(QVariantList(values_) << key).front().front().toInt();
}

int LazyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

int LazyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

void LazyModel::load(int start) const
{
    // From the nearer end, as a table's last rows are as near as its first.
    if (start < count_ / 2) {
        // Example with 1000 rows: start 128 reads LIMIT 64 OFFSET 128 in forward order.
        page_ = forward_->rows(QVariantList(values_) << PageRows << start);
    } else {
        // Start 960 reads backward: n = min(64, 40) = 40 and offset = 1000 - 960 - 40 = 0.
        // Reversing those 40 rows gives rows 960 to 999 in forward order.
        const int n = std::min(PageRows, count_ - start);
        page_ = backward_->rows(QVariantList(values_) << n << count_ - start - n);
        std::reverse(page_.begin(), page_.end());
    }
    pageStart_ = start;
}

QVariant LazyModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Rows 0 to 63 share page start 0 and row 130 maps to start 128, so a row on the current page
    // costs no query.
    const int start = index.row() / PageRows * PageRows;
    if (start != pageStart_)
        load(start);
    const size_t i = size_t(index.row() - start);
    // An index beyond the rows actually read gives an empty value.
    return i < page_.size() ? page_[i].value(index.column()).toString() : QVariant();
}

QVariant LazyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return columns_.value(section);
}

MinimalView::MinimalView(QAbstractItemModel* model, QWidget* parent) : QTableView(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height from the font lets the view place rows without asking the model for each
    // row's size.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setModel(model);
}

QStringList VisibleColumns(const db::DataSet& dataSet)
{
    QStringList columns;
    // Only visible fields are taken, in field order and quoted, ready to be a LazyModel's column
    // list.
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (dataSet.Fields(i).Visible())
            columns << db::QuoteName(dataSet.Fields(i).FieldName());
    return columns;
}
