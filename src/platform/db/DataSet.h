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
// states and change signals. The rows themselves stay in the database; a subclass gives their count
// and fetches one by its position, so that opening and scrolling never copy a large table.
//
// A row in edit or insert state is posted (or dropped when nothing was typed) before the cursor moves.
// While controls are disabled no change signal goes out (linked detail tables do not follow either);
// enabling them again sends one dataChanged.
class DataSet : public QObject {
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
    int RecNo() const;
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

    // A field's value on any row (0-based) without moving the cursor: for grids.
    QVariant ValueAt(int row, int field);

    // Linked detail datasets: their pending edits are posted before this dataset moves.
    void AddDetail(DataSet* detail);
    void RemoveDetail(DataSet* detail);

signals:
    void afterOpen();
    void afterClose();
    void afterPost();
    void afterDelete();
    // The cursor moved to another row.
    void rowChanged();
    // The rows or their content changed (open, post, delete, cancel, refresh).
    void dataChanged();
    void stateChanged();

protected:
    // A read-only dataset refuses Edit, Append, Insert and Delete.
    virtual bool readOnly() const { return false; }
    // Opens the row source and gives its columns.
    virtual QList<ColumnInfo> openCursor() = 0;
    virtual void closeCursor() = 0;
    virtual int rowCount() const = 0;
    virtual Row fetchRow(int pos) = 0;
    // The row as it stands in the source now, past any cache.
    virtual Row rereadRow(int pos) { return fetchRow(pos); }
    // Re-reads a row source that others changed, keeping the position where it can.
    virtual void syncCursor() {}
    virtual void refreshCursor() {}
    virtual void initNewRow(Row& row, QList<bool>& changed);
    // Writes the edit buffer; gives the row's position afterwards, or -1 when it left the cursor.
    virtual int writeRow(bool inserting, int pos, const Row& values, const QList<bool>& changed) = 0;
    virtual void removeRow(int pos) = 0;
    // Position of the first matching row, or -1; the default walks the rows.
    virtual int locateRow(const QList<int>& columns, const QVariantList& values, LocateOptions options);

    // Posts or drops a pending edit, then re-reads a stale source; every move starts with it.
    void prepareMove();
    void checkActive() const;
    void checkBrowseMode();
    void checkWritable() const;
    int position() const { return pos_; }
    // Puts the cursor on a position (clamped) and loads that row, without signals.
    void reposition(int pos);
    // The first row, with Bof set.
    void resetToFirst();
    // A row found by a search: neither Bof nor Eof.
    void moveTo(int pos);
    void rowsChanged();
    void emitRowChanged();
    // Drops a pending edit or insert without reading or writing anything.
    void discardEdit();
    const Row& currentRow() const { return current_; }

private:
    friend class Field;
    QVariant value(int index) const;
    void assign(int index, const QVariant& value);
    void buildFields(const QList<ColumnInfo>& columns);
    void loadCurrent();
    void startInsert();
    void setState(DataSetState state);
    void notify(void (DataSet::*signal)());

    Database& db_;
    std::vector<std::unique_ptr<Field>> fields_;
    DataSetState state_ = DataSetState::Inactive;
    Row current_;
    Row edit_;
    QList<bool> changed_;
    bool modified_ = false;
    int pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    int disabled_ = 0;
    bool pending_ = false;
    QHash<int, Row> cache_;
    QList<QPointer<DataSet>> details_;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
