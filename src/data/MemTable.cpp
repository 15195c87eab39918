/*
 * Keeps a dataset's rows in a vector and serves the base dataset's cursor hooks from it: opening
 * reports the columns given at construction, reads and writes go by row position, and closing or
 * emptying drops every row.
 */
#include "data/MemTable.h"

TMemTable::TMemTable(db::Database& db, QList<db::ColumnInfo> columns, QObject* parent)
    : db::DataSet(db, parent), columns_(std::move(columns))
{
}

TMemTable::~TMemTable() = default;

void TMemTable::EmptyTable()
{
    checkActive();
    Cancel();
    rows_.clear();
    resetToFirst();
    rowsChanged();
}

QList<db::ColumnInfo> TMemTable::openCursor()
{
    return columns_;
}

void TMemTable::closeCursor()
{
    rows_.clear();
}

db::Row TMemTable::fetchRow(int pos)
{
    return rows_.at(pos);
}

int TMemTable::writeRow(bool inserting, int pos, const db::Row& values, const QList<bool>&)
{
    if (inserting) {
        rows_.push_back(values);
        // An inserted row is appended, so its position is the last index.
        return int(rows_.size()) - 1;
    }
    rows_.at(pos) = values;
    return pos;
}

void TMemTable::removeRow(int pos)
{
    rows_.erase(rows_.begin() + pos);
}
