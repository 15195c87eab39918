#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <memory>
#include <optional>
#include <vector>

namespace db {

// A cursor over one table of the database. It reads the row numbers of its rows in the current order
// (an index, given fields, or the primary index) and fetches each row by its number when it is needed.
//
// Orders compare text without regard to case where their index does, and break ties by row number.
// A detail table (SetMasterSource) holds only the rows whose leading order fields equal the master's
// link fields on its current row, and re-reads whenever the master moves or changes.
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(Database& db, QObject* parent = nullptr);
    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    // "Gomast.DB" and "Gomast" name the same table.
    void SetTableName(const QString& name);
    const QString& TableName() const { return tableName_; }

    // A secondary index's name; empty for the primary order. Changing the order posts a pending edit
    // and keeps the current row.
    void SetIndexName(const QString& name);
    const QString& IndexName() const { return indexName_; }
    // Fields of the order, "Field1;Field2".
    void SetIndexFieldNames(const QString& fields);
    const QString& IndexFieldNames() const { return indexFieldNames_; }

    // Exact match on the leading fields of the current order; the cursor stays when nothing matches.
    bool FindKey(const QVariantList& keys);
    // The first row at or after the key in the current order; the last row when the key is beyond all.
    void FindNearest(const QVariantList& keys);

    // The detail follows `master`; masterFields ("A;B") name the master's fields that the detail's
    // leading order fields must equal. Append and Insert fill those fields.
    void SetMasterSource(DataSet* master, const QString& masterFields);
    DataSet* MasterSource() const { return master_; }
    QString MasterFields() const { return masterFields_.join(';'); }

    // Only rows whose leading order fields lie between the two keys (both included).
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();

    // Deletes every row of the table (not only those of a detail's link).
    void EmptyTable();

    // Another cursor or a statement wrote to the table: re-read before the next use.
    void Invalidate();

    QString Describe() const override { return tableName_; }

protected:
    QList<ColumnInfo> openCursor() override;
    void closeCursor() override;
    int rowCount() const override { return int(keys_.size()); }
    Row fetchRow(int pos) override;
    Row rereadRow(int pos) override;
    void syncCursor() override;
    void refreshCursor() override;
    void initNewRow(Row& row, QList<bool>& changed) override;
    int writeRow(bool inserting, int pos, const Row& values, const QList<bool>& changed) override;
    void removeRow(int pos) override;
    int locateRow(const QList<int>& columns, const QVariantList& values, LocateOptions options) override;

private:
    friend class Database;
    // Back in step after a rollback: see Transaction.
    void recover() noexcept;

    struct Part {
        int column;     // -1: the row number
        bool desc;
        bool nocase;
    };
    struct Sql {
        QString text;
        QVariantList values;
        void add(const QString& condition, const QVariantList& vals = {});
    };
    enum class Rel { Before, BeforeOrEqual, After, AfterOrEqual };

    void resolveOrder();
    QString orderBy() const;
    QString partName(const Part& p) const;
    // Conditions that hold alone or together, never both: each can use the index by itself.
    QList<Sql> compare(const Part& p, const QVariant& v, Rel rel) const;
    QList<Sql> branches(const QList<Part>& parts, const QVariantList& vals, Rel rel) const;
    Sql lexical(const QList<Part>& parts, const QVariantList& vals, Rel rel) const;
    Sql filter() const;
    QVariant coerce(int column, const QVariant& v) const;
    QVariantList coerceKeys(const QVariantList& keys) const;
    qint64 firstMatch(const Sql& where);
    // A statement prepared once for the open cursor, reset and ready to bind.
    Statement& prepared(const QString& sql);
    QVariantList orderKey(qint64 rowid);
    bool before(const QVariantList& a, qint64 rowA, const QVariantList& b, qint64 rowB) const;
    Row readRow(Statement& st, int first) const;
    void loadPage(int pos, bool walking);
    // Empty when the row is gone.
    Row readOne(qint64 rowid);
    void keysChanged();
    void loadKeys();
    void reloadKeepingRow();
    void setOrder(const QString& name, const QString& fields);
    void reorder();
    int positionOf(qint64 rowid);
    int placeRow(qint64 rowid, int oldPos, bool moved);
    void masterChanged();
    // No rows and no statement: the master has closed.
    void clearRows();
    void connectMaster();
    void disconnectMaster();
    int rowidColumn() const;

    QString tableName_;
    QString indexName_;
    QString indexFieldNames_;
    DataSet* master_ = nullptr;
    QStringList masterFields_;
    QList<QMetaObject::Connection> masterLinks_;
    std::optional<std::pair<QVariantList, QVariantList>> range_;

    QList<ColumnInfo> columns_;
    QList<IndexInfo> indexes_;
    QList<Part> order_;
    std::vector<qint64> keys_;
    QString columnList_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    // Rows of the current order read together, valid while the connection writes nothing.
    int pageStart_ = -1;
    qint64 pageStamp_ = -1;
    std::vector<Row> page_;
    int lastFetch_ = -1;
    // Row number to position, built when first needed after the order changes.
    QHash<qint64, int> positions_;
    bool stale_ = false;
    bool refreshQueued_ = false;
};

}
