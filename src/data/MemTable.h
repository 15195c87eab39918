#pragma once
#include "platform/db/DataSet.h"

#include <vector>

// A dataset whose rows live in memory only, with the fields given at creation; open from the start.
class TMemTable : public db::DataSet {
    Q_OBJECT
public:
    TMemTable(db::Database& db, QList<db::ColumnInfo> columns, QObject* parent = nullptr);
    ~TMemTable() override;

    void EmptyTable();

protected:
    QList<db::ColumnInfo> openCursor() override;
    void closeCursor() override;
    int rowCount() const override { return int(rows_.size()); }
    db::Row fetchRow(int pos) override;
    int writeRow(bool inserting, int pos, const db::Row& values, const QList<bool>& changed) override;
    void removeRow(int pos) override;

private:
    QList<db::ColumnInfo> columns_;
    std::vector<db::Row> rows_;
};
