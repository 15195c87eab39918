/*
 * Implements the shared dataset cursor: each move and insert first runs prepareMove, which posts
 * or drops pending edits, details first, and lets the source resync, then calls the virtual cursor
 * operations, whose defaults keep a 0-based pos_ over hasRow, rowCount and fetchRow. current_
 * holds the current row, and edit_ with changed_ the buffer that Value reads in Edit and Insert
 * state. Change signals pass through notify, which only records them while controls are disabled.
 * ValueAt reads other rows for grids through a cache that rowsChanged empties.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DbError.h"

#include <algorithm>

namespace db {

namespace {
constexpr int CacheRows = 256;

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool matches(const QVariant& have, const QVariant& want, bool text, LocateOptions options)
{
    // An empty or null wanted value, or empty text for a text column, matches only a null or
    // invalid value.
    if (isNull(want) || (text && want.toString().isEmpty()))
        return isNull(have);
    if (isNull(have))
        return false;
    // Text on either side compares as strings, with PartialKey a prefix match, so "Kim" partially
    // matches "Kimura"; all other values compare as numbers, so 1 and 1.0 match.
    if (text || isText(have) || isText(want)) {
        const Qt::CaseSensitivity cs =
            options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString h = have.toString();
        const QString w = want.toString();
        return options.testFlag(LocateOption::PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    return have.toDouble() == want.toDouble();
}
}

DataSet::DataSet(Database& db, QObject* parent) : QObject(parent), db_(db) {}

DataSet::~DataSet() = default;

void DataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void DataSet::Open()
{
    if (Active())
        return;
    // Fields are rebuilt before the first row is read, so loadCurrent sizes an empty row by the
    // new field count.
    buildFields(openCursor());
    cache_.clear();
    state_ = DataSetState::Browse;
    modified_ = false;
    pos_ = -1;
    resetToFirst();
    emit StateChanged();
    emit AfterOpen();
    notify(&DataSet::DataChanged);
}

bool DataSet::Close() noexcept
{
    if (!Active())
        return true;
    bool clean = true;
    const auto report = [&](const char* what) {
        qWarning("%s: %s", qPrintable(Describe()), what);
        clean = false;
    };
    // A pending edit is dropped, as closing never writes.
    try {
        closeCursor();
    } catch (const std::exception& e) {
        report(e.what());
    }
    state_ = DataSetState::Inactive;
    current_.clear();
    edit_.clear();
    cache_.clear();
    modified_ = false;
    pos_ = -1;
    onRow_ = false;
    bof_ = eof_ = true;
    try {
        emit StateChanged();
        emit AfterClose();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    return clean;
}

QString DataSet::Describe() const
{
    return metaObject()->className();
}

void DataSet::buildFields(const QList<ColumnInfo>& columns)
{
    // Field objects outlive a close and reopen, with their captions and formats, where the column stays.
    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo& c = columns[i];
        std::unique_ptr<Field> f;
        // A field is reused only where an old one has the same name, ignoring case, and the same
        // type; it is moved out so it matches once, and old fields left unmatched are destroyed
        // with the old list.
        for (auto& old : fields_)
            if (old && old->name_.compare(c.name, Qt::CaseInsensitive) == 0 && old->type_ == c.type) {
                f = std::move(old);
                break;
            }
        if (f) {
            f->index_ = i;
            f->name_ = c.name;
        } else {
            // The field reads and writes its value through this dataset as its FieldRow, that is
            // through Value and Assign.
            f = std::make_unique<Field>(static_cast<FieldRow&>(*this), i, c.name, c.type, c.size);
        }
        fields.push_back(std::move(f));
    }
    fields_ = std::move(fields);
}

void DataSet::checkActive() const
{
    if (!Active())
        throw DbError("데이터셋이 열려 있지 않습니다.");
}

void DataSet::checkBrowseMode()
{
    checkActive();
    // Details are brought to browse mode first, so their pending rows are posted before the
    // master's row changes.
    for (const QPointer<DataSet>& d : details_)
        if (d && d->Active())
            d->checkBrowseMode();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        // Only a row that was typed into is posted; an untouched insert or edit is dropped.
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void DataSet::prepareMove()
{
    checkBrowseMode();
    syncCursor();
}

void DataSet::loadCurrent()
{
    // Off any row current_ is a row of nulls, one per field, so Value still answers by index.
    current_ = onRow_ ? cursorRow() : Row(FieldCount());
}

void DataSet::resetToFirst()
{
    onRow_ = cursorFirst();
    loadCurrent();
    bof_ = true;
    eof_ = !onRow_;
}

void DataSet::rowsReloaded(bool onRow)
{
    onRow_ = onRow;
    loadCurrent();
    if (!onRow_)
        bof_ = eof_ = true;
}

void DataSet::placed(bool onRow)
{
    onRow_ = onRow;
    loadCurrent();
    bof_ = eof_ = !onRow_;
}

void DataSet::notify(void (DataSet::*signal)())
{
    // Any signal held back here becomes one DataChanged in EnableControls, even a RowChanged.
    if (disabled_ > 0) {
        pending_ = true;
        return;
    }
    (this->*signal)();
}

void DataSet::rowsChanged()
{
    cache_.clear();
    notify(&DataSet::DataChanged);
}

void DataSet::emitRowChanged()
{
    notify(&DataSet::RowChanged);
}

void DataSet::setState(DataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged();
}

void DataSet::First()
{
    prepareMove();
    resetToFirst();
    emitRowChanged();
}

void DataSet::Last()
{
    prepareMove();
    onRow_ = cursorLast();
    loadCurrent();
    // Last sets Eof even on a row, as nothing lies after it; Bof only when there are no rows.
    eof_ = true;
    bof_ = !onRow_;
    emitRowChanged();
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

int DataSet::MoveBy(int distance)
{
    prepareMove();
    // With no rows there is nothing to move, and both ends are set.
    if (!onRow_) {
        bof_ = eof_ = true;
        return 0;
    }
    const int moved = distance == 0 ? 0 : cursorMove(distance);
    if (moved != 0) {
        loadCurrent();
        emitRowChanged();
    }
    // An end is reached when the cursor moved less than asked: MoveBy(5) that moves 3 sets Eof,
    // and MoveBy(-2) from the first row moves 0 and sets Bof. Moving by 0 clears both.
    eof_ = distance > 0 && moved < distance;
    bof_ = distance < 0 && moved > distance;
    return moved;
}

int DataSet::RecNo()
{
    return Active() && onRow_ ? cursorPosition() + 1 : 0;
}

void DataSet::SetRecNo(int recNo)
{
    prepareMove();
    // recNo 1 seeks position 0; with the default cursorSeek a number past the end lands on the
    // last row.
    placed(cursorSeek(recNo - 1));
    emitRowChanged();
}

int DataSet::RecordCount()
{
    checkActive();
    // The source is re-read only in browse state; during an edit the cursor is left where it
    // stands.
    if (state_ == DataSetState::Browse)
        syncCursor();
    return cursorCount();
}

bool DataSet::IsEmpty()
{
    checkActive();
    if (state_ == DataSetState::Browse)
        syncCursor();
    return state_ != DataSetState::Insert && !onRow_;
}

Field& DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DbError(QString("필드 번호 %1이(가) 범위를 벗어났습니다.").arg(index));
    return *fields_[size_t(index)];
}

Field* DataSet::FindField(const QString& name) const
{
    for (const auto& f : fields_)
        if (f->FieldName().size() == name.size() && f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f)
        throw DbError(QString("필드 '%1'을(를) 찾을 수 없습니다.").arg(name));
    return *f;
}

QVariant DataSet::Value(int index) const
{
    checkActive();
    // While editing, reads see the edit buffer; an index past the row gives an invalid QVariant.
    const Row& row = (state_ == DataSetState::Edit || state_ == DataSetState::Insert) ? edit_ : current_;
    return index < row.size() ? row[index] : QVariant();
}

void DataSet::Assign(int index, const QVariant& value)
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DbError("데이터셋이 편집 상태가 아닙니다.");
    const Field& f = Fields(index);
    if (f.ReadOnly())
        throw DbError(QString("필드 '%1'은(는) 수정할 수 없습니다.").arg(f.FieldName()));
    edit_[index] = value;
    changed_[index] = true;
    modified_ = true;
}

void DataSet::startInsert(bool appending)
{
    checkWritable();
    prepareMove();
    appending_ = appending;
    edit_ = Row(FieldCount());
    changed_ = QList<bool>(FieldCount(), false);
    // A subclass may fill defaults here; the row still counts as unmodified until Assign, so an
    // untouched new row is dropped on the next move.
    initNewRow(edit_, changed_);
    modified_ = false;
    setState(DataSetState::Insert);
    // A grid shows the new row among the others.
    rowsChanged();
}

void DataSet::Append()
{
    startInsert(true);
}

void DataSet::Insert()
{
    startInsert(false);
}

void DataSet::Edit()
{
    checkWritable();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    syncCursor();
    if (!onRow_)
        return startInsert(true);
    // The row as it stands now, not as it was read when the cursor came to it.
    current_ = cursorReread();
    edit_ = current_;
    changed_ = QList<bool>(FieldCount(), false);
    modified_ = false;
    setState(DataSetState::Edit);
}

void DataSet::Post()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // On failure the row stays in its state with what was typed.
    const bool on = cursorWrite(state_ == DataSetState::Insert, edit_, changed_);
    // Reached only when the write did not throw: the buffer is cleared and the cursor placed on
    // the written row, neither Bof nor Eof.
    modified_ = false;
    edit_.clear();
    state_ = DataSetState::Browse;
    placed(on);
    emit StateChanged();
    emit AfterPost();
    rowsChanged();
}

void DataSet::Cancel()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    modified_ = false;
    edit_.clear();
    state_ = DataSetState::Browse;
    loadCurrent();
    emit StateChanged();
    rowsChanged();
}

void DataSet::discardEdit()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    modified_ = false;
    edit_.clear();
    state_ = DataSetState::Browse;
    emit StateChanged();
}

void DataSet::Delete()
{
    checkWritable();
    if (state_ == DataSetState::Insert)
        return Cancel();
    if (state_ == DataSetState::Browse)
        syncCursor();
    if (!onRow_)
        throw DbError("삭제할 자료가 없습니다.");
    const bool on = cursorDelete();
    modified_ = false;
    edit_.clear();
    setState(DataSetState::Browse);
    onRow_ = on;
    loadCurrent();
    // After a delete the cursor stands on the next row, or on the new last row; Bof and Eof are
    // set only when no row is left.
    eof_ = bof_ = !onRow_;
    emit AfterDelete();
    rowsChanged();
}

bool DataSet::Locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    prepareMove();
    // "A;;B" gives two names, each trimmed, and the count must equal the values given: two names
    // need two values.
    const QStringList names = keyFields.split(';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        throw DbError("찾을 필드와 값의 수가 맞지 않습니다.");
    QList<int> columns;
    for (const QString& n : names)
        columns << FieldByName(n.trimmed()).Index();
    if (!cursorLocate(columns, values, options))
        return false;
    placed(true);
    emitRowChanged();
    return true;
}

bool DataSet::cursorLocate(const QList<int>& columns, const QVariantList& values, LocateOptions options)
{
    // The default search reads each row from the first until one matches on every key column;
    // String and Memo fields compare as text.
    for (int pos = 0; hasRow(pos); ++pos) {
        const Row row = fetchRow(pos);
        bool all = true;
        for (int i = 0; i < columns.size() && all; ++i) {
            const FieldType t = Fields(columns[i]).DataType();
            all = matches(row[columns[i]], values[i], t == FieldType::String || t == FieldType::Memo, options);
        }
        if (all)
            return cursorSeek(pos);
    }
    return false;
}

void DataSet::Refresh()
{
    checkBrowseMode();
    refreshCursor();
    rowsChanged();
}

void DataSet::DisableControls()
{
    ++disabled_;
}

void DataSet::EnableControls()
{
    // Nested disables count up; only the call that brings the count back to 0 releases a held
    // change, and a call with none disabled does nothing.
    if (disabled_ == 0 || --disabled_ > 0)
        return;
    if (std::exchange(pending_, false)) {
        cache_.clear();
        emit DataChanged();
    }
}

// In Append the new row shows after the last, at the row count, so 10 rows put it at 10; in Insert
// it takes the current row's place.
int DataSet::insertedRow()
{
    // Counted only when a grid asks: Append itself reads nothing.
    return appending_ ? cursorCount() : (onRow_ ? cursorPosition() : 0);
}

int DataSet::ShownRowCount()
{
    return RecordCount() + (state_ == DataSetState::Insert ? 1 : 0);
}

int DataSet::ShownRow()
{
    checkActive();
    if (state_ == DataSetState::Insert)
        return insertedRow();
    return RecNo() - 1;
}

void DataSet::SetShownRow(int row)
{
    // Shown rows after the inserted one are one higher than their cursor row, so they are shifted
    // back; moving onto the inserted row itself does nothing.
    if (state_ == DataSetState::Insert) {
        const int inserted = insertedRow();
        if (row == inserted)
            return;
        if (row > inserted)
            --row;
    }
    SetRecNo(row + 1);
}

QVariant DataSet::ValueAt(int row, int field)
{
    checkActive();
    if (field < 0 || field >= FieldCount() || row < 0)
        return QVariant();
    if (state_ == DataSetState::Insert) {
        const int inserted = insertedRow();
        if (row == inserted)
            return edit_.value(field);
        if (row > inserted)
            --row;
    }
    if (!onRow_)
        return QVariant();
    // The current row comes from the buffers, so a grid sees typed values before they are posted.
    if (row == cursorPosition())
        return (state_ == DataSetState::Edit ? edit_ : current_).value(field);
    auto it = cache_.find(row);
    if (it == cache_.end()) {
        if (cache_.size() >= CacheRows)
            cache_.clear();
        it = cache_.insert(row, rowAt(row));
    }
    return it->value(field);
}

void DataSet::AddDetail(DataSet* detail)
{
    if (!details_.contains(detail))
        details_ << detail;
}

void DataSet::RemoveDetail(DataSet* detail)
{
    details_.removeAll(detail);
}

void DataSet::initNewRow(Row&, QList<bool>&) {}

int DataSet::writeRow(bool, int, const Row&, const QList<bool>&)
{
    throw DbError("이 데이터셋은 수정할 수 없습니다.");
}

bool DataSet::cursorFirst()
{
    pos_ = hasRow(0) ? 0 : -1;
    return pos_ >= 0;
}

bool DataSet::cursorLast()
{
    pos_ = rowCount() - 1;
    return pos_ >= 0;
}

int DataSet::cursorMove(int distance)
{
    // A move before the first row stops at 0, past the end at the last row: from position 2,
    // MoveBy(-5) targets 0 and returns -2.
    int target = std::max(0, pos_ + distance);
    // Past the last row: every row has been reached, so the count is known.
    if (!hasRow(target))
        target = std::max(0, rowCount() - 1);
    const int moved = target - pos_;
    pos_ = target;
    return moved;
}

void DataSet::refreshCursor()
{
    placed(cursorSeek(pos_));
}

bool DataSet::cursorSeek(int pos)
{
    pos = std::max(0, pos);
    pos_ = hasRow(pos) ? pos : rowCount() - 1;
    return pos_ >= 0;
}

Row DataSet::cursorRow()
{
    return pos_ >= 0 ? fetchRow(pos_) : Row(FieldCount());
}

Row DataSet::cursorReread()
{
    return pos_ >= 0 ? rereadRow(pos_) : Row(FieldCount());
}

bool DataSet::cursorWrite(bool inserting, const Row& values, const QList<bool>& changed)
{
    const int pos = writeRow(inserting, pos_, values, changed);
    // When the row left the cursor (-1), the cursor seeks the old position, which is clamped to
    // the rows left.
    return cursorSeek(pos >= 0 ? pos : pos_);
}

bool DataSet::cursorDelete()
{
    removeRow(pos_);
    return cursorSeek(pos_);
}

void DataSet::checkWritable() const
{
    checkActive();
    if (readOnly())
        throw DbError("읽기 전용 데이터셋은 수정할 수 없습니다.");
}

}
