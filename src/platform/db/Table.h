#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace db {

// A cursor over one table of the database, in the current order (an index, given fields, or the
// primary index). It keeps a window of rows around the current one and reads the next rows by key
// from where the window ends (keyset paging), so that a move, a search or a post never steps through
// the table. The count of rows and the position of the current row are asked of the file only when
// someone wants them (RecordCount, RecNo, a grid), and are then kept until the rows change.
//
// Orders compare text without regard to case where their index does, and break ties by row number.
// A detail table (SetMasterSource) holds only the rows whose leading order fields equal the master's
// link fields on its current row, and re-reads whenever the master moves to other link values or its
// own rows change.
class Table : public DataSet, public WatchedTable {
    Q_OBJECT
public:
    explicit Table(Database& db, QObject* parent = nullptr);
    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    // "Gomast.DB" and "Gomast" name the same table.
    void SetTableName(const QString& name);
    const QString& TableName() const final { return tableName_; }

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

    void Invalidate() final;
    // Reads the rows again now when another cursor or a statement wrote to the table since they were
    // read, as the next move would; an error is left to the next call on the table, which reports it.
    void CatchUp() noexcept;

    QString Describe() const override { return tableName_; }

protected:
    QList<ColumnInfo> openCursor() override;
    void closeCursor() override;
    void syncCursor() override;
    void refreshCursor() override;
    void initNewRow(Row& row, QList<bool>& changed) override;
    bool cursorFirst() override;
    bool cursorLast() override;
    int cursorMove(int distance) override;
    bool cursorSeek(int pos) override;
    int cursorPosition() override;
    int cursorCount() override;
    Row cursorRow() override;
    Row cursorReread() override;
    bool cursorWrite(bool inserting, const Row& values, const QList<bool>& changed) override;
    bool cursorDelete() override;
    bool cursorLocate(const QList<int>& columns, const QVariantList& values, LocateOptions options) override;
    Row rowAt(int pos) override;

private:
    WatchedTable* masterTable() const final;
    void recover() noexcept final;

    struct Part {
        int column; // -1: the row number
        bool desc;
        bool nocase;
        bool operator==(const Part&) const = default;
    };
    struct Sql {
        QString text;
        QVariantList values;
        void add(const QString& condition, const QVariantList& vals = {});
    };
    enum class Rel { Before, BeforeOrEqual, After, AfterOrEqual };
    struct Entry {
        qint64 rowid = -1;
        Row row;
        // The connection's read mark when the row was read: while it holds, the row is as read.
        qint64 readAt = 0;
    };
    // Rows at known positions, read for a grid.
    struct Page {
        int start;
        std::vector<Entry> rows;
    };

    void resolveOrder();
    QString orderBy(bool reversed = false) const;
    QString partName(const Part& p) const;
    // Conditions that hold alone or together, never both: each can use the index by itself.
    QList<Sql> compare(const Part& p, const QVariant& v, Rel rel) const;
    // Disjoint conditions for the rows before or after a key: read in that direction, the rows meeting
    // the first come before those meeting the next.
    QList<Sql> branches(const QList<Part>& parts, const QVariantList& vals, Rel rel) const;
    Sql lexical(const QList<Part>& parts, const QVariantList& vals, Rel rel) const;
    // The rows strictly before or after a row, as disjoint conditions nearest first.
    QList<Sql> beyond(const Entry& from, bool forward) const;
    Sql filter() const;
    // The master's link values on its current row, as the detail's order fields hold them.
    QVariantList linkValues() const;
    QVariant coerce(int column, const QVariant& v) const;
    QVariantList coerceKeys(const QVariantList& keys) const;
    // A statement prepared once for the connection, reset and ready to bind.
    StatementUse prepared(const QString& sql);
    Entry readEntry(Statement& st) const;
    // `count` rows in order (backward: nearest first) after skipping `skip`, meeting one of the
    // conditions, taken in turn; no conditions: from the first (or last) row.
    std::vector<Entry> readRows(const QList<Sql>& arms, bool forward, int count, int skip);
    std::optional<Entry> firstRow(const Sql& where);
    // The row by its number if it is in the cursor (or anywhere, `anywhere`).
    std::optional<Entry> readById(qint64 rowid, bool anywhere = false);
    int countRows(const QList<Sql>& arms);
    int rowidColumn() const;
    bool before(const Entry& a, const Entry& b) const;

    // The window.
    void forget();
    void forgetPages() { pages_.clear(); }
    void loadEnd(bool first);
    void anchorOn(const Entry& e);
    // Puts a row that just took its place into the window where its neighbours show where it goes.
    bool placeInWindow(const Entry& e);
    void landOn(const Entry& e);
    void append(std::vector<Entry> rows, bool forward);
    void trim(bool keepFront);
    // The window becomes rows read past its edge after skipping `skip`, `asked` of them wanted.
    void jump(std::vector<Entry> rows, bool forward, int skip, int asked);
    // After the current row (`gone`) left the window and the cursor: on the row after it, else on the
    // new last row.
    bool dropCurrent(const Entry& gone);

    // A post's three steps. The values of a new row for the insert (its every column but the rowid's),
    // each AutoInc one numbered after the highest in the table.
    QVariantList insertValues(const Row& values);
    struct Written {
        bool any = false;
        // The row as written, when it meets the cursor's conditions.
        std::optional<Entry> entry;
    };
    // Runs the insert (`rowid` -1) or update of one row; a key already taken gives the key-conflict
    // message.
    Written writeRow(const QString& sql, const QVariantList& values, qint64 rowid);
    // The window after a write: the row in its place in the order, or gone where it left the cursor.
    // `moved`: the write may have changed its place.
    bool placeWritten(bool inserting, bool moved, const std::optional<Entry>& e);
    void resolveBase();
    Page readPageAt(int start);
    // Re-reads the rows, staying on the current one where it is still there, else on the row now at
    // its place; gives whether the cursor stands on a row.
    bool reload();
    void reloaded();
    void reorder();
    void setOrder(const QString& name, const QString& fields);
    void masterChanged();
    // No rows and no statement: the master has closed.
    void clearRows();
    void connectMaster();
    void disconnectMaster();

    QString tableName_;
    QString indexName_;
    QString indexFieldNames_;
    DataSet* master_ = nullptr;
    QStringList masterFields_;
    QList<QMetaObject::Connection> masterLinks_;
    // The link values every row kept was read for; unset once a read used others.
    mutable std::optional<QVariantList> readFor_;
    std::optional<std::pair<QVariantList, QVariantList>> range_;

    QList<ColumnInfo> columns_;
    QList<IndexInfo> indexes_;
    QList<Part> order_;
    QString columnList_;
    // The insert of a row's every column but the rowid's own, made once the columns are known.
    QString insertInto_;

    std::deque<Entry> win_;
    int cur_ = -1;
    // Position of the window's first row; -1 while unknown.
    int base_ = -1;
    bool atStart_ = false;
    bool atEnd_ = false;
    int count_ = -1;
    std::vector<Page> pages_;
    bool stale_ = false;
    bool refreshQueued_ = false;
};

}
