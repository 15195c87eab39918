#include "platform/db/Table.h"

#include "platform/Cp949.h"
#include "platform/db/DbError.h"
#include "platform/db/FloatFormat.h"

#include <QMetaObject>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

void bindAll(Statement& st, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
}

QString stripExtension(const QString& name)
{
    return name.endsWith(".db", Qt::CaseInsensitive) ? name.left(name.size() - 3) : name;
}

constexpr int PageRows = 64;

// Ends a cached statement's run, so that it holds no read lock on the file.
struct Finished {
    Statement& st;
    ~Finished() { st.reset(); }
};

// SQLite's storage classes in their sort order: NULL, numbers, text, blobs.
int storageClass(const QVariant& v)
{
    if (isNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

int compareBytes(const QByteArray& a, const QByteArray& b, bool nocase)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned char x = uchar(a[i]), y = uchar(b[i]);
        // NOCASE folds ASCII letters only.
        if (nocase) {
            x = (x >= 'A' && x <= 'Z') ? x + 32 : x;
            y = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The order SQLite gives two column values under BINARY or NOCASE.
int compareValues(const QVariant& a, const QVariant& b, bool nocase)
{
    const int ca = storageClass(a), cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 1:
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x == y ? 0 : (x < y ? -1 : 1);
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x == y ? 0 : (x < y ? -1 : 1);
        }
    case 2:
        return compareBytes(a.toString().toUtf8(), b.toString().toUtf8(), nocase);
    case 3:
        return compareBytes(a.toByteArray(), b.toByteArray(), false);
    default:
        return 0;
    }
}

}

void Table::Sql::add(const QString& condition, const QVariantList& vals)
{
    text += (text.isEmpty() ? "" : " AND ") + condition;
    values += vals;
}

Table::Table(Database& db, QObject* parent) : DataSet(db, parent) {}

Table::Table(Database& db, const QString& tableName, QObject* parent) : DataSet(db, parent)
{
    SetTableName(tableName);
}

Table::~Table()
{
    // The details and grids of a table that goes away see it close.
    Close();
    disconnectMaster();
}

void Table::SetTableName(const QString& name)
{
    if (Active())
        throw DbError("열려 있는 테이블의 이름은 바꿀 수 없습니다.");
    tableName_ = stripExtension(name.trimmed());
}

QList<ColumnInfo> Table::openCursor()
{
    if (tableName_.isEmpty())
        throw DbError("테이블 이름이 정해지지 않았습니다.");
    Database& db = GetDatabase();
    if (!db.TableExists(tableName_))
        throw DbError(QString("테이블 '%1'을(를) 찾을 수 없습니다.").arg(tableName_));
    columns_ = db.Columns(tableName_);
    indexes_ = db.Indexes(tableName_);
    resolveOrder();
    QStringList cols;
    for (const ColumnInfo& c : columns_)
        cols << QuoteName(c.name);
    columnList_ = cols.join(", ");
    loadKeys();
    db.Register(this);
    return columns_;
}

void Table::closeCursor()
{
    GetDatabase().Unregister(this);
    statements_.clear();
    keys_.clear();
    keys_.shrink_to_fit();
    keysChanged();
    stale_ = false;
}

int Table::rowidColumn() const
{
    for (const IndexInfo& ix : indexes_)
        if (ix.rowid)
            for (int i = 0; i < columns_.size(); ++i)
                if (columns_[i].name.compare(ix.fields.first(), Qt::CaseInsensitive) == 0)
                    return i;
    return -1;
}

void Table::resolveOrder()
{
    auto column = [&](const QString& name) {
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        throw DbError(QString("필드 '%1'을(를) 찾을 수 없습니다.").arg(name));
    };
    QList<Part> order;
    auto take = [&](const IndexInfo& ix, int n) {
        for (int j = 0; j < n; ++j)
            order << Part{column(ix.fields[j]), ix.descending[j], ix.nocase[j]};
    };
    if (!indexName_.isEmpty()) {
        auto it = std::find_if(indexes_.begin(), indexes_.end(), [&](const IndexInfo& ix) {
            return !ix.primary && ix.name.compare(indexName_, Qt::CaseInsensitive) == 0;
        });
        if (it == indexes_.end())
            throw DbError(QString("인덱스 '%1'을(를) 찾을 수 없습니다.").arg(indexName_));
        take(*it, int(it->fields.size()));
    } else if (!indexFieldNames_.isEmpty()) {
        const QStringList names = indexFieldNames_.split(';', Qt::SkipEmptyParts);
        // Direction and collation come from an index that starts with these fields.
        auto it = std::find_if(indexes_.begin(), indexes_.end(), [&](const IndexInfo& ix) {
            if (ix.fields.size() < names.size())
                return false;
            for (int j = 0; j < names.size(); ++j)
                if (ix.fields[j].compare(names[j].trimmed(), Qt::CaseInsensitive) != 0)
                    return false;
            return true;
        });
        if (it != indexes_.end())
            take(*it, int(names.size()));
        else
            for (const QString& n : names)
                order << Part{column(n), false, true};
    } else {
        for (const IndexInfo& ix : indexes_)
            if (ix.primary) {
                take(ix, int(ix.fields.size()));
                break;
            }
    }
    if (masterFields_.size() > order.size())
        throw DbError(QString("테이블 '%1'의 순서에 연결 필드 '%2'이(가) 없습니다.").arg(tableName_, MasterFields()));
    order_ = order;
}

QString Table::partName(const Part& p) const
{
    if (p.column < 0)
        return "rowid";
    return QuoteName(columns_[p.column].name) + (p.nocase ? " COLLATE NOCASE" : "");
}

QString Table::orderBy() const
{
    QStringList parts;
    for (const Part& p : order_)
        parts << partName(p) + (p.desc ? " DESC" : "");
    parts << "rowid";
    return parts.join(", ");
}

// NULL sorts first in an ascending order and last in a descending one.
QList<Table::Sql> Table::compare(const Part& p, const QVariant& v, Rel rel) const
{
    const QString n = partName(p);
    const bool before = rel == Rel::Before || rel == Rel::BeforeOrEqual;
    const bool inclusive = rel == Rel::BeforeOrEqual || rel == Rel::AfterOrEqual;
    // Towards NULL: before in ascending order, after in descending order.
    const bool towardsNull = before != p.desc;
    if (isNull(v)) {
        if (towardsNull)
            return {Sql{inclusive ? n + " IS NULL" : "0", {}}};
        return {Sql{inclusive ? "1" : n + " IS NOT NULL", {}}};
    }
    const QString op = QString(towardsNull ? "<" : ">") + (inclusive ? "=" : "");
    const Sql cmp{QString("%1 %2 ?").arg(n, op), {v}};
    if (towardsNull)
        return {cmp, Sql{n + " IS NULL", {}}};
    return {cmp};
}

// A key before (or after) another: equal up to some part, then before (or after) on it.
QList<Table::Sql> Table::branches(const QList<Part>& parts, const QVariantList& vals, Rel rel) const
{
    const int k = int(std::min(parts.size(), vals.size()));
    if (k == 0)
        return {Sql{"1", {}}};
    const Rel strict = (rel == Rel::Before || rel == Rel::BeforeOrEqual) ? Rel::Before : Rel::After;
    QList<Sql> out;
    for (int i = 0; i < k; ++i) {
        Sql prefix;
        for (int j = 0; j < i; ++j)
            prefix.add(partName(parts[j]) + " IS ?", {vals[j]});
        for (const Sql& c : compare(parts[i], vals[i], i == k - 1 ? rel : strict)) {
            Sql b = prefix;
            b.add(c.text, c.values);
            out << b;
        }
    }
    return out;
}

Table::Sql Table::lexical(const QList<Part>& parts, const QVariantList& vals, Rel rel) const
{
    Sql s;
    QStringList texts;
    for (const Sql& b : branches(parts, vals, rel)) {
        texts << "(" + b.text + ")";
        s.values += b.values;
    }
    s.text = "(" + texts.join(" OR ") + ")";
    return s;
}

QVariant Table::coerce(int column, const QVariant& v) const
{
    if (isNull(v) || column < 0)
        return isNull(v) ? QVariant() : v;
    const ColumnInfo& c = columns_[column];
    const bool text = v.typeId() == QMetaType::QString;
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Boolean:
        if (text) {
            bool ok = false;
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            const qint64 n = t.toLongLong(&ok);
            if (ok)
                return n;
            const double d = t.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(d) : v;
        }
        if (v.typeId() == QMetaType::Bool)
            return qint64(v.toBool());
        return v;
    case FieldType::String:
    case FieldType::Memo: {
        QString t = v.typeId() == QMetaType::Double ? FloatToStr(v.toDouble()) : v.toString();
        if (t.isEmpty())
            return QVariant();
        return c.size > 0 ? cp949::cut(t, c.size) : t;
    }
    case FieldType::Blob:
        break;
    }
    return v;
}

QVariantList Table::coerceKeys(const QVariantList& keys) const
{
    if (keys.isEmpty() || keys.size() > order_.size())
        throw DbError(QString("키 값의 수(%1)가 순서의 필드 수(%2)와 맞지 않습니다.").arg(keys.size()).arg(order_.size()));
    QVariantList out;
    for (int i = 0; i < keys.size(); ++i)
        out << coerce(order_[i].column, keys[i]);
    return out;
}

Table::Sql Table::filter() const
{
    Sql s;
    if (master_) {
        if (!master_->Active() || (master_->State() == DataSetState::Browse && master_->RecordCount() == 0)) {
            s.add("0");
        } else {
            for (int i = 0; i < masterFields_.size(); ++i) {
                const Part& p = order_[i];
                // A NULL link value matches nothing: a new master row has no details.
                s.add(partName(p) + " = ?", {coerce(p.column, master_->FieldByName(masterFields_[i]).Value())});
            }
        }
    }
    if (range_) {
        const Sql from = lexical(order_, range_->first, Rel::AfterOrEqual);
        const Sql to = lexical(order_, range_->second, Rel::BeforeOrEqual);
        s.add(from.text, from.values);
        s.add(to.text, to.values);
    }
    return s;
}

Statement& Table::prepared(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        // Searches build their text from the key's shape: keep the set small.
        if (statements_.size() >= 64)
            statements_.clear();
        it = statements_.insert(sql, std::make_shared<Statement>(GetDatabase().Handle(), sql));
    }
    Statement& st = **it;
    st.reset();
    return st;
}

qint64 Table::firstMatch(const Sql& where)
{
    Statement& st = prepared(QString("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                 .arg(QuoteName(tableName_), where.text.isEmpty() ? "1" : where.text, orderBy()));
    const Finished done{st};
    bindAll(st, where.values);
    return st.step() ? st.columnInt64(0) : -1;
}

QVariantList Table::orderKey(qint64 rowid)
{
    QStringList cols;
    for (const Part& p : order_)
        cols << QuoteName(columns_[p.column].name);
    QVariantList key;
    if (cols.isEmpty())
        return key;
    Statement& st = prepared(QString("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(", "), QuoteName(tableName_)));
    const Finished done{st};
    st.bind(1, rowid);
    const bool found = st.step();
    for (int i = 0; i < order_.size(); ++i)
        key << (found ? st.column(i) : QVariant());
    return key;
}

bool Table::before(const QVariantList& a, qint64 rowA, const QVariantList& b, qint64 rowB) const
{
    for (int i = 0; i < order_.size() && i < a.size() && i < b.size(); ++i) {
        const int c = compareValues(a[i], b[i], order_[i].nocase);
        if (c != 0)
            return order_[i].desc ? c > 0 : c < 0;
    }
    return rowA < rowB;
}

void Table::keysChanged()
{
    page_.clear();
    pageStart_ = -1;
    positions_.clear();
}

void Table::loadKeys()
{
    const Sql where = filter();
    std::vector<qint64> keys;
    Statement& st = prepared(QString("SELECT rowid FROM %1%2 ORDER BY %3")
                                 .arg(QuoteName(tableName_), where.text.isEmpty() ? QString() : " WHERE " + where.text, orderBy()));
    const Finished done{st};
    bindAll(st, where.values);
    keys.reserve(keys_.size());
    while (st.step())
        keys.push_back(st.columnInt64(0));
    keys_ = std::move(keys);
    keysChanged();
    stale_ = false;
}

int Table::positionOf(qint64 rowid)
{
    if (positions_.isEmpty()) {
        positions_.reserve(qsizetype(keys_.size()));
        for (size_t i = 0; i < keys_.size(); ++i)
            positions_.insert(keys_[i], int(i));
    }
    return positions_.value(rowid, -1);
}

void Table::reloadKeepingRow()
{
    const qint64 rowid = position() >= 0 && position() < rowCount() ? keys_[size_t(position())] : -1;
    loadKeys();
    const int pos = positionOf(rowid);
    reposition(pos >= 0 ? pos : position());
}

void Table::reorder()
{
    resolveOrder();
    reloadKeepingRow();
    rowsChanged();
}

Row Table::readRow(Statement& st, int first) const
{
    Row row;
    row.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i)
        row << st.column(first + i);
    return row;
}

void Table::loadPage(int pos, bool walking)
{
    pageStamp_ = sqlite3_total_changes64(GetDatabase().Handle());
    if (!walking) {
        page_ = {readOne(keys_[size_t(pos)])};
        pageStart_ = pos;
        return;
    }
    const int start = pos / PageRows * PageRows;
    const int n = std::min<int>(PageRows, int(keys_.size()) - start);
    QStringList marks;
    for (int i = 1; i <= PageRows; ++i)
        marks << QString("?%1").arg(i);
    Statement& st = prepared(QString("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                 .arg(columnList_, QuoteName(tableName_), marks.join(", ")));
    const Finished done{st};
    QHash<qint64, int> slot;
    for (int i = 0; i < n; ++i) {
        st.bind(i + 1, keys_[size_t(start + i)]);
        slot.insert(keys_[size_t(start + i)], i);
    }
    std::vector<Row> page;
    page.resize(size_t(n));
    while (st.step())
        page[size_t(slot.value(st.columnInt64(0)))] = readRow(st, 1);
    page_ = std::move(page);
    pageStart_ = start;
}

Row Table::readOne(qint64 rowid)
{
    Statement& st = prepared(QString("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columnList_, QuoteName(tableName_)));
    const Finished done{st};
    st.bind(1, rowid);
    return st.step() ? readRow(st, 0) : Row();
}

Row Table::fetchRow(int pos)
{
    if (pos < 0 || pos >= rowCount())
        return Row(int(columns_.size()));
    // A walk reads ahead; a jump (a search, a master's move) reads only the row it lands on.
    const bool walking = std::abs(pos - lastFetch_) == 1;
    lastFetch_ = pos;
    if (pageStart_ < 0 || pos < pageStart_ || pos >= pageStart_ + int(page_.size())
        || pageStamp_ != sqlite3_total_changes64(GetDatabase().Handle()))
        loadPage(pos, walking);
    const Row row = page_[size_t(pos - pageStart_)];
    if (!row.isEmpty())
        return row;
    // Deleted behind the cursor's back: an empty row until the next re-read.
    Invalidate();
    return Row(int(columns_.size()));
}

Row Table::rereadRow(int pos)
{
    pageStart_ = -1;
    lastFetch_ = pos;
    return fetchRow(pos);
}

void Table::syncCursor()
{
    if (stale_ && State() == DataSetState::Browse) {
        reloadKeepingRow();
        rowsChanged();
    }
}

void Table::refreshCursor()
{
    reloadKeepingRow();
}

void Table::Invalidate()
{
    stale_ = true;
    // A rollback undoes rows without counting as a change.
    pageStart_ = -1;
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            try {
                if (Active())
                    syncCursor();
            } catch (const std::exception&) {
                // The next call on the table meets the same error and reports it.
            }
        },
        Qt::QueuedConnection);
}

void Table::initNewRow(Row& row, QList<bool>& changed)
{
    if (!master_ || !master_->Active())
        return;
    for (int i = 0; i < masterFields_.size(); ++i) {
        const int col = order_[i].column;
        row[col] = coerce(col, master_->FieldByName(masterFields_[i]).Value());
        changed[col] = true;
    }
}

int Table::writeRow(bool inserting, int pos, const Row& values, const QList<bool>& changed)
{
    Database& db = GetDatabase();
    const QString table = QuoteName(tableName_);
    qint64 rowid = -1;
    bool moved = inserting || range_ || master_;
    try {
        if (inserting) {
            const int rowidCol = rowidColumn();
            QStringList cols, marks;
            QVariantList vals;
            for (int i = 0; i < columns_.size(); ++i) {
                if (i == rowidCol)
                    continue;
                QVariant v = values[i];
                if (columns_[i].type == FieldType::AutoInc) {
                    Statement& next = prepared(QString("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QuoteName(columns_[i].name), table));
                    const Finished done{next};
                    next.step();
                    v = next.columnInt64(0);
                }
                cols << QuoteName(columns_[i].name);
                marks << "?";
                vals << v;
            }
            if (cols.isEmpty())
                db.Exec(prepared(QString("INSERT INTO %1 DEFAULT VALUES").arg(table)), {}, this);
            else
                db.Exec(prepared(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", "))), vals, this);
            rowid = sqlite3_last_insert_rowid(db.Handle());
        } else {
            rowid = keys_[size_t(pos)];
            QStringList sets;
            QVariantList vals;
            for (int i = 0; i < columns_.size(); ++i)
                if (changed[i]) {
                    sets << QuoteName(columns_[i].name) + " = ?";
                    vals << values[i];
                    for (const Part& p : order_)
                        moved = moved || p.column == i;
                }
            if (sets.isEmpty())
                return pos;
            vals << rowid;
            if (db.Exec(prepared(QString("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(", "))), vals, this) == 0)
                throw DbError("수정하려는 자료가 이미 삭제되었습니다.");
        }
    } catch (const DbError& e) {
        if (e.code() == SQLITE_CONSTRAINT_UNIQUE || e.code() == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DbError("키 값이 중복되었습니다.\n" + e.message(), e.code());
        throw;
    }
    return placeRow(rowid, inserting ? -1 : pos, moved);
}

int Table::placeRow(qint64 rowid, int oldPos, bool moved)
{
    if (!moved)
        return oldPos;
    if (oldPos >= 0)
        keys_.erase(keys_.begin() + oldPos);
    keysChanged();
    Sql member = filter();
    member.add("rowid = ?", {rowid});
    if (firstMatch(member) < 0)
        return -1;
    // The rows stand in order: the new place is found by halving, reading a key at each step.
    const QVariantList key = orderKey(rowid);
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), rowid,
                                     [&](qint64 probe, qint64) { return before(orderKey(probe), probe, key, rowid); });
    const auto pos = it - keys_.begin();
    keys_.insert(it, rowid);
    return int(pos);
}

void Table::removeRow(int pos)
{
    Database& db = GetDatabase();
    db.Exec(prepared(QString("DELETE FROM %1 WHERE rowid = ?").arg(QuoteName(tableName_))), {keys_[size_t(pos)]}, this);
    keys_.erase(keys_.begin() + pos);
    keysChanged();
}

int Table::locateRow(const QList<int>& columns, const QVariantList& values, LocateOptions options)
{
    Sql where = filter();
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo& c = columns_[columns[i]];
        const QString n = QuoteName(c.name);
        const QVariant v = coerce(columns[i], values[i]);
        if (isNull(v)) {
            where.add(n + " IS NULL");
        } else if (c.type == FieldType::String || c.type == FieldType::Memo) {
            const QString collate = ci ? " COLLATE NOCASE" : " COLLATE BINARY";
            if (options.testFlag(LocateOption::PartialKey))
                // SQLite counts characters, not UTF-16 units.
                where.add(QString("substr(%1, 1, ?) = ?%2").arg(n, collate), {qint64(v.toString().toUcs4().size()), v});
            else
                where.add(n + " = ?" + collate, {v});
        } else {
            where.add(n + " IS ?", {v});
        }
    }
    const qint64 rowid = firstMatch(where);
    return rowid < 0 ? -1 : positionOf(rowid);
}

bool Table::FindKey(const QVariantList& keys)
{
    prepareMove();
    const QVariantList vals = coerceKeys(keys);
    Sql where = filter();
    for (int i = 0; i < vals.size(); ++i)
        where.add(partName(order_[i]) + " IS ?", {vals[i]});
    const qint64 rowid = firstMatch(where);
    const int pos = rowid < 0 ? -1 : positionOf(rowid);
    if (pos < 0)
        return false;
    moveTo(pos);
    emitRowChanged();
    return true;
}

void Table::FindNearest(const QVariantList& keys)
{
    prepareMove();
    const QVariantList vals = coerceKeys(keys);
    if (std::all_of(vals.begin(), vals.end(), [](const QVariant& v) { return isNull(v); })) {
        resetToFirst();
        emitRowChanged();
        return;
    }
    Sql where = filter();
    const Sql after = lexical(order_, vals, Rel::AfterOrEqual);
    where.add(after.text, after.values);
    const qint64 rowid = firstMatch(where);
    const int pos = rowid < 0 ? -1 : positionOf(rowid);
    moveTo(pos >= 0 ? pos : rowCount() - 1);
    emitRowChanged();
}

void Table::SetIndexName(const QString& name)
{
    setOrder(name.trimmed(), QString());
}

void Table::SetIndexFieldNames(const QString& fields)
{
    setOrder(QString(), fields.trimmed());
}

// Switches to an index by name or by fields; a failing switch keeps the order that was in force.
void Table::setOrder(const QString& name, const QString& fields)
{
    if (Active())
        checkBrowseMode();
    const QString oldName = std::exchange(indexName_, name);
    const QString oldFields = std::exchange(indexFieldNames_, fields);
    if (!Active())
        return;
    try {
        reorder();
    } catch (const DbError&) {
        indexName_ = oldName;
        indexFieldNames_ = oldFields;
        resolveOrder();
        throw;
    }
}

void Table::connectMaster()
{
    if (!master_)
        return;
    master_->AddDetail(this);
    masterLinks_ << connect(master_, &DataSet::rowChanged, this, &Table::masterChanged);
    masterLinks_ << connect(master_, &DataSet::dataChanged, this, &Table::masterChanged);
    masterLinks_ << connect(master_, &DataSet::stateChanged, this, [this] {
        if (master_ && master_->State() != DataSetState::Edit && master_->State() != DataSetState::Browse)
            masterChanged();
    });
    masterLinks_ << connect(master_, &QObject::destroyed, this, [this] {
        master_ = nullptr;
        masterFields_.clear();
        masterLinks_.clear();
    });
}

void Table::disconnectMaster()
{
    for (const auto& c : masterLinks_)
        disconnect(c);
    masterLinks_.clear();
    if (master_)
        master_->RemoveDetail(this);
}

void Table::SetMasterSource(DataSet* master, const QString& masterFields)
{
    if (Active())
        checkBrowseMode();
    disconnectMaster();
    master_ = master;
    masterFields_.clear();
    for (const QString& f : masterFields.split(';', Qt::SkipEmptyParts))
        masterFields_ << f.trimmed();
    if (!master_)
        masterFields_.clear();
    connectMaster();
    if (Active()) {
        resolveOrder();
        masterChanged();
    }
}

void Table::recover() noexcept
{
    try {
        discardEdit();
        reloadKeepingRow();
        rowsChanged();
        emitRowChanged();
    } catch (const std::exception& e) {
        // The next use of the table reads again and reports what fails.
        qWarning("%s: %s", qPrintable(tableName_), e.what());
        Invalidate();
    }
}

void Table::masterChanged()
{
    if (!Active())
        return;
    // The recovery after a rollback reads this detail after its master, keeping its row.
    if (GetDatabase().recovering_) {
        stale_ = true;
        return;
    }
    if (!master_ || !master_->Active())
        return clearRows();
    if (State() != DataSetState::Browse)
        Cancel();
    loadKeys();
    resetToFirst();
    rowsChanged();
    emitRowChanged();
}

void Table::clearRows()
{
    discardEdit();
    keys_.clear();
    keysChanged();
    stale_ = false;
    resetToFirst();
    rowsChanged();
    emitRowChanged();
}

void Table::SetRange(const QVariantList& start, const QVariantList& end)
{
    prepareMove();
    range_ = std::make_pair(coerceKeys(start), coerceKeys(end));
    loadKeys();
    resetToFirst();
    rowsChanged();
}

void Table::CancelRange()
{
    if (Active())
        prepareMove();
    range_.reset();
    if (Active()) {
        reloadKeepingRow();
        rowsChanged();
    }
}

void Table::EmptyTable()
{
    if (Active())
        checkBrowseMode();
    Database& db = GetDatabase();
    if (!db.TableExists(tableName_))
        throw DbError(QString("테이블 '%1'을(를) 찾을 수 없습니다.").arg(tableName_));
    db.Exec("DELETE FROM " + QuoteName(tableName_), {}, this);
    if (Active()) {
        keys_.clear();
        keysChanged();
        resetToFirst();
        rowsChanged();
    }
}

}
