#pragma once
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <memory>
#include <vector>

namespace db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

using Row = QVariantList;

// The cursor that tables and queries share: a current row in an order, navigation, fields, editing
// states and change signals. The rows themselves stay in the source. A source read by position (a
// query's result, a memory table) gives its count and a row by its position; a table moves by key
// instead and counts or numbers its rows only when asked, so that opening, moving and searching never
// step through a large table.
//
// A row in edit or insert state is posted (or dropped when nothing was typed) before the cursor moves.
// While controls are disabled no change signal goes out (linked detail tables do not follow either);
// enabling them again sends one dataChanged.
class DataSet : public QObject, private FieldRow {
    Q_OBJECT
public:
    explicit DataSet(Database& db, QObject* parent = nullptr);
    ~DataSet() override;

    Database& GetDatabase() const { return db_; }

    void Open();
    // Closing never fails: a listener that throws is written to the log, and the result is false.
    bool Close() noexcept;
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool active);
    // What the log calls this dataset.
    virtual QString Describe() const;
    DataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // 1-based position in the current order; 0 when there is no row.
    int RecNo();
    void SetRecNo(int recNo);
    int RecordCount();
    bool IsEmpty();

    int FieldCount() const { return int(fields_.size()); }
    Field& Fields(int index) const;
    // Field names match without regard to case; an unknown name throws DbError.
    Field& FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Moves to the first row, in the current order, whose fields ("A;B") hold the values.
    bool Locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});
    // Re-reads the rows, staying on the current one where it still exists.
    void Refresh();

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // What a grid shows: the rows of the cursor and, while a row is inserted, that row at its place
    // (after the last row for Append, before the current row for Insert). Rows are 0-based.
    int ShownRowCount();
    // The row of the cursor, or of the row being inserted; -1 when there is none.
    int ShownRow();
    // Moves to a shown row, posting a row being inserted first as every move does.
    void SetShownRow(int row);
    // A field's value on any shown row without moving the cursor.
    QVariant ValueAt(int row, int field);

    // Linked detail datasets: their pending edits are posted before this dataset moves.
    void AddDetail(DataSet* detail);
    void RemoveDetail(DataSet* detail);

signals:
    void AfterOpen();
    void AfterClose();
    void AfterPost();
    void AfterDelete();
    // The cursor moved to another row.
    void RowChanged();
    // The rows or their content changed (open, post, delete, cancel, refresh).
    void DataChanged();
    void StateChanged();

protected:
    // A read-only dataset refuses Edit, Append, Insert and Delete.
    virtual bool readOnly() const { return false; }
    // Opens the row source and gives its columns.
    virtual QList<ColumnInfo> openCursor() = 0;
    virtual void closeCursor() = 0;
    virtual void initNewRow(Row& row, QList<bool>& changed);
    // Re-reads a row source that others changed, keeping the current row where it can; both place
    // the cursor themselves.
    virtual void syncCursor() {}
    virtual void refreshCursor();

    // A source read by position: its count and rows, and the writes; the cursor operations below
    // place the cursor by position over them.
    virtual int rowCount() const { return 0; }
    // Whether a row stands at a position; a source that reads its rows as they are asked for answers
    // this without counting them all.
    virtual bool hasRow(int pos) { return pos >= 0 && pos < rowCount(); }
    virtual Row fetchRow(int) { return Row(FieldCount()); }
    // The row as it stands in the source now, past any cache.
    virtual Row rereadRow(int pos) { return fetchRow(pos); }
    // Writes the edit buffer; gives the row's position afterwards, or -1 when it left the cursor.
    virtual int writeRow(bool inserting, int pos, const Row& values, const QList<bool>& changed);
    virtual void removeRow(int) {}

    // The cursor over the source. Each placing call gives whether the cursor stands on a row (it does
    // whenever the source has rows).
    virtual bool cursorFirst();
    virtual bool cursorLast();
    // Gives the rows moved; stops at either end.
    virtual int cursorMove(int distance);
    // To a 0-based position, clamped.
    virtual bool cursorSeek(int pos);
    // 0-based; only called on a row.
    virtual int cursorPosition() { return pos_; }
    virtual int cursorCount() { return rowCount(); }
    // The current row's values, and the same past any cache.
    virtual Row cursorRow();
    virtual Row cursorReread();
    // Writes the edit buffer and places the cursor on the written row, or on a row near where it was
    // when the row left the cursor.
    virtual bool cursorWrite(bool inserting, const Row& values, const QList<bool>& changed);
    // Deletes the current row; the cursor goes to the row after it, or to the new last row.
    virtual bool cursorDelete();
    // To the first matching row; stays when there is none. The default walks the rows.
    virtual bool cursorLocate(const QList<int>& columns, const QVariantList& values, LocateOptions options);
    // A row by its position without moving the cursor, for grids.
    virtual Row rowAt(int pos) { return fetchRow(pos); }

    // Posts or drops a pending edit, then re-reads a stale source; every move starts with it.
    void prepareMove();
    void checkActive() const;
    void checkBrowseMode();
    void checkWritable() const;
    bool onRow() const { return onRow_; }
    // The first row, with Bof set.
    void resetToFirst();
    // The cursor was placed by a search or a jump: load its row, neither Bof nor Eof.
    void placed(bool onRow);
    // The rows were read again with the cursor kept where it was.
    void rowsReloaded(bool onRow);
    void rowsChanged();
    void emitRowChanged();
    // Drops a pending edit or insert without reading or writing anything.
    void discardEdit();
    const Row& currentRow() const { return current_; }

private:
    QVariant Value(int index) const override;
    void Assign(int index, const QVariant& value) override;
    void buildFields(const QList<ColumnInfo>& columns);
    void loadCurrent();
    void startInsert(bool appending);
    // The shown row of the row being inserted.
    int insertedRow();
    void setState(DataSetState state);
    void notify(void (DataSet::*signal)());

    Database& db_;
    std::vector<std::unique_ptr<Field>> fields_;
    DataSetState state_ = DataSetState::Inactive;
    Row current_;
    Row edit_;
    QList<bool> changed_;
    bool modified_ = false;
    // The default cursor's position.
    int pos_ = -1;
    bool onRow_ = false;
    bool appending_ = false;
    bool bof_ = true;
    bool eof_ = true;
    int disabled_ = 0;
    bool pending_ = false;
    QHash<int, Row> cache_;
    QList<QPointer<DataSet>> details_;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
