#pragma once
// The plain side of a benchmark pair: SQLite statements prepared once and stepped by hand, and a
// minimal lazy model under a bare QTableView, as a program without our layers would show a table.
#include <QAbstractTableModel>
#include <QTableView>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One statement prepared once; each run binds the values and reads every column of every row.
class PlainStatement {
public:
    PlainStatement(sqlite3* db, const QString& sql);
    ~PlainStatement();
    PlainStatement(const PlainStatement&) = delete;
    PlainStatement& operator=(const PlainStatement&) = delete;

    // The rows, each column read as a value as a cursor would hold it.
    std::vector<QVariantList> rows(const QVariantList& values = {});
    // Runs a statement that gives no rows (or ignores them).
    void exec(const QVariantList& values = {});

private:
    sqlite3_stmt* st_ = nullptr;
};

// A table's rows in an order, read a page at a time from whichever end is nearer and kept while shown.
class LazyModel : public QAbstractTableModel {
public:
    // `where` may be empty; `values` binds its parameters.
    LazyModel(sqlite3* db, const QString& table, const QStringList& columns, const QString& order,
              const QString& where = {}, const QVariantList& values = {});
    ~LazyModel() override;

    // The same statements with new values (a detail following another customer).
    void setValues(const QVariantList& values);
    // Position of the first row whose first order column equals `key` (counted as a plain program would).
    int positionOf(const QVariant& key);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void load(int start) const;

    QStringList columns_;
    QVariantList values_;
    int count_ = 0;
    std::unique_ptr<PlainStatement> forward_;
    std::unique_ptr<PlainStatement> backward_;
    std::unique_ptr<PlainStatement> counter_;
    std::unique_ptr<PlainStatement> before_;
    mutable int pageStart_ = -1;
    mutable std::vector<QVariantList> page_;
};

// A bare QTableView as a plain program shows a large table: rows of one fixed height, no row numbers.
class MinimalView : public QTableView {
public:
    explicit MinimalView(QAbstractItemModel* model, QWidget* parent = nullptr);
};

namespace db {
class DataSet;
}
// The columns, quoted, that a grid of ours shows for a dataset: its visible fields.
QStringList VisibleColumns(const db::DataSet& dataSet);
