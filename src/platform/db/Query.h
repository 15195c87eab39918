#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <QHash>

#include <memory>
#include <vector>

namespace db {

class ResultStore;

// Adds numbers with the rounding error of each addition carried along, so that a total does not
// depend on the order of the rows it is taken over.
class NumberSum {
public:
    void Add(double value);
    double Value() const { return sum_ + carry_; }

private:
    double sum_ = 0;
    double carry_ = 0;
};

struct ColumnTotal {
    double sum = 0;
    int rows = 0;
};

// A `:name` parameter of a query: its value is always bound, never put into the statement text.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    // True once a value (NULL included) has been given.
    bool Bound() const { return bound_; }
    QVariant Value() const { return value_; }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    QString AsString() const { return value_.toString(); }

    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(qint64(value ? 1 : 0)); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

private:
    QString name_;
    QVariant value_;
    bool bound_ = false;
};

// A statement with `:name` parameters, in the dialect the program's statements are written in
// (rewritten for SQLite on every run). Open() runs a statement that gives rows and shows them as a read-only dataset; ExecSQL() runs
// any other statement, or several separated by ';' as one transaction.
//
// Opening reads only the first rows: the rest are read as the cursor or a grid comes to them, and the
// count is asked of the file apart. Before the connection writes anything, every query still reading
// reads the rest of its result, so that a result never mixes rows from before and after a write and a
// write never waits for a query. A large result is kept in a temporary file and read back a page at a
// time.
//
// Column types: a column taken straight from a table has that column's declared type. For an
// expression, the storage class of its first non-NULL value among the first rows decides (integer,
// real, text, bytes); when there is none, the expression itself: COUNT and LENGTH give Integer;
// SUM, TOTAL, AVG, ROUND, ABS and arithmetic give Float; MAX, MIN, IFNULL and COALESCE take the type
// of their first argument; CAST the type it names; a column name the type declared in the tables of
// the FROM clause; anything else is text.
class Query : public DataSet, public PendingRead {
    Q_OBJECT
public:
    explicit Query(Database& db, QObject* parent = nullptr);
    ~Query() override;

    // Setting the statement closes the query; parameters of the same name keep their values.
    void SetSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    void AddSQL(const QString& line);
    void ClearSQL() { SetSQL(QString()); }

    int ParamCount() const { return int(params_.size()); }
    Param& Params(int index) const;
    // Parameter names match without regard to case; an unknown name throws DbError.
    Param& ParamByName(const QString& name) const;
    Param* FindParam(const QString& name) const;

    // Whether the whole result is in memory or small enough to be read whole at once (a large one
    // goes to a temporary file).
    bool FitsInMemory() const;
    // The sum of a column's values over every row of the result, each value as QVariant::toDouble
    // takes it (NULL and a text that is no number count 0), and the number of rows: asked of the file
    // in one pass of the statement, without reading the rows into the result or sorting them.
    ColumnTotal Total(int column) const;

    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    void FinishReading() const final;

protected:
    bool readOnly() const override { return true; }
    QList<ColumnInfo> openCursor() override;
    void closeCursor() override;
    int rowCount() const override;
    bool hasRow(int pos) override;
    Row fetchRow(int pos) override;
    // Never reached: the query is read-only.
    int writeRow(bool, int, const Row&, const QList<bool>&) override { return -1; }
    void removeRow(int) override {}

private:
    // Prepares the first statement of the text with the parameters it names bound; `rest` as in Statement.
    std::unique_ptr<Statement> prepare(const QString& sql, QString* rest = nullptr) const;

    QString sql_;
    std::vector<std::unique_ptr<Param>> params_;
    // Rows read so far; the count of the whole result once known. Filled as they are asked for.
    int rowsRead() const;
    // Reads one more row of the open statement; false at the end, where the statement is let go.
    bool readRow() const;
    void keep(Row row) const;
    void stopReading() const;

    // After a sorted first page read with a limit: starts the whole statement for the rest.
    bool readRest() const;
    // Whether the whole statement's row is one the first page already gave.
    bool givenAlready(const Row& row) const;

    // The statement while rows of it are left to read.
    mutable std::unique_ptr<Statement> reading_;
    // A sorted result's whole statement while only its first page has been read, and then the first
    // page's rows that the whole statement has yet to give.
    mutable std::unique_ptr<Statement> rest_;
    mutable QHash<QByteArray, int> firstPage_;
    mutable std::vector<Row> rows_;
    mutable size_t rowsBytes_ = 0;
    mutable std::unique_ptr<ResultStore> store_;
    mutable int count_ = -1;
    int rowsAffected_ = 0;
};

// The `:name` parameters of a statement in order of first appearance (quoted text skipped).
QStringList ParameterNames(const QString& sql);

}
