/*
 * Implements a keyed, ordered cursor over one SQLite table that reads rows on demand instead of
 * all at once. The order is a list of Parts taken from an index or a field list, always ending in
 * rowid, and every read is a keyset query. `branches` turns "before or after this row" into OR-ed
 * conditions, and `filter` adds the master link and the range. A window (win_) of at most
 * WindowRows rows serves navigation, with base_ as the position of its first row when known, the
 * flags atStart_ and atEnd_, and the count in count_. pages_ caches separate pages by position for
 * grids, while writes reread the written row to place it, and stale_ and Invalidate schedule a
 * reload after outside changes.
 */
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
        st.Bind(i + 1, values[i]);
}

QString stripExtension(const QString& name)
{
    return name.endsWith(".db", Qt::CaseInsensitive) ? name.left(name.size() - 3) : name;
}

// Rows read together; the window keeps a few pages around the current row, and a grid a few pages of
// its own.
constexpr int PageRows = 64;
// That is 256 rows, four pages.
constexpr int WindowRows = 4 * PageRows;
constexpr size_t GridPages = 8;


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

// Bytes compare unsigned, and a shorter prefix sorts first: "ab" comes before "abc". On UTF-8 text
// this matches SQLite's BINARY order.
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
        // Two integers compare exactly as 64-bit values; a double on either side makes both
        // compare as doubles.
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
    // Conditions are joined with AND, and the first one gets no leading operator.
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
    // The ".db" extension is stripped, so "Gomast.DB" and "Gomast" name the same table.
    tableName_ = stripExtension(name.trimmed());
}

QList<ColumnInfo> Table::openCursor()
{
    if (tableName_.isEmpty())
        throw DbError("테이블 이름이 정해지지 않았습니다.");
    Database& db = GetDatabase();
    const TableSchema schema = db.Schema(tableName_);
    columns_ = schema.columns;
    indexes_ = schema.indexes;
    resolveOrder();
    QStringList cols, written, marks;
    // The column that an index marks as the rowid is selected but left out of the INSERT, so the
    // engine numbers it.
    const int rowidCol = rowidColumn();
    for (int i = 0; i < columns_.size(); ++i) {
        cols << QuoteName(columns_[i].name);
        if (i != rowidCol) {
            written << cols.last();
            marks << "?";
        }
    }
    columnList_ = cols.join(", ");
    const QString table = QuoteName(tableName_);
    // With no other column to write, DEFAULT VALUES is the only INSERT form left.
    insertInto_ = written.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                    : QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, written.join(", "), marks.join(", "));
    forget();
    count_ = -1;
    stale_ = false;
    // The table is registered here and unregistered in closeCursor.
    db.Register(this);
    return columns_;
}

void Table::closeCursor()
{
    GetDatabase().Unregister(this);
    forget();
    count_ = -1;
    stale_ = false;
}

// Gives the position of the rowid index's first field among the columns, or -1 when there is none.
int Table::rowidColumn() const
{
    for (const IndexInfo& ix : indexes_)
        if (ix.rowid)
            for (int i = 0; i < columns_.size(); ++i)
                if (columns_[i].name.compare(ix.fields.first(), Qt::CaseInsensitive) == 0)
                    return i;
    return -1;
}

// Takes the order from a named secondary index first, then from the field list, then from the
// primary index. With none of these, order_ is empty and rows sort by rowid alone, which orderBy
// always appends.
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
            // A name never selects the primary index.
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
    // Link fields are matched to the leading order parts by position (see filter and linkValues),
    // so each master field needs one.
    if (masterFields_.size() > order.size())
        throw DbError(QString("테이블 '%1'의 순서에 연결 필드 '%2'이(가) 없습니다.").arg(tableName_, MasterFields()));
    order_ = order;
}

QString Table::partName(const Part& p) const
{
    // A part whose column is -1 stands for the rowid; beyond adds one as the final tie-break.
    if (p.column < 0)
        return "rowid";
    return QuoteName(columns_[p.column].name) + (p.nocase ? " COLLATE NOCASE" : "");
}

// Reversing flips every part. With Name (NOCASE) and Date DESC, the order is "Name COLLATE NOCASE,
// Date DESC, rowid", and reversed it is "Name COLLATE NOCASE DESC, Date, rowid DESC".
QString Table::orderBy(bool reversed) const
{
    QStringList parts;
    for (const Part& p : order_)
        parts << partName(p) + (p.desc != reversed ? " DESC" : "");
    parts << QString(reversed ? "rowid DESC" : "rowid");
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
    // With a NULL value, nothing sorts strictly before it in ascending order ("0"), and every
    // non-NULL value sorts strictly after it.
    if (isNull(v)) {
        if (towardsNull)
            return {Sql{inclusive ? n + " IS NULL" : "0", {}}};
        return {Sql{inclusive ? "1" : n + " IS NOT NULL", {}}};
    }
    const QString op = QString(towardsNull ? "<" : ">") + (inclusive ? "=" : "");
    const Sql cmp{QString("%1 %2 ?").arg(n, op), {v}};
    // Ascending with Before and 5 gives "n < ?" and "n IS NULL" as two separate conditions, and
    // branches turns each into its own branch.
    if (towardsNull)
        return {cmp, Sql{n + " IS NULL", {}}};
    return {cmp};
}

// A key before (or after) another: equal up to some part, then before (or after) on it.
QList<Table::Sql> Table::branches(const QList<Part>& parts, const QVariantList& vals, Rel rel) const
{
    const int k = int(std::min(parts.size(), vals.size()));
    // With no values, a single branch matches every row.
    if (k == 0)
        return {Sql{"1", {}}};
    // Only the last compared part honours OrEqual. The earlier parts must be strictly beyond, or a
    // row would match two branches.
    const Rel strict = (rel == Rel::Before || rel == Rel::BeforeOrEqual) ? Rel::Before : Rel::After;
    // The deepest branch first: read in the direction of `rel`, the rows of each come before the next's.
    QList<Sql> out;
    for (int i = k - 1; i >= 0; --i) {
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

// ORs the branches into one condition, which filter uses for the range bounds.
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

// For a numeric column, " 12 " gives 12, "1.5" gives 1.5, "" gives NULL, true gives 1, and "abc"
// stays text. For a text column, a double is formatted with FloatToStr, an empty text becomes
// NULL, and a sized column is cut to its size with cp949::cut.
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
            // Text that is not a finite number is kept as the text it was.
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
    // At least one key is required, and no more than the order has parts.
    if (keys.isEmpty() || keys.size() > order_.size())
        throw DbError(QString("키 값의 수(%1)가 순서의 필드 수(%2)와 맞지 않습니다.").arg(keys.size()).arg(order_.size()));
    QVariantList out;
    for (int i = 0; i < keys.size(); ++i)
        out << coerce(order_[i].column, keys[i]);
    return out;
}

QVariantList Table::linkValues() const
{
    QVariantList link;
    for (int i = 0; i < masterFields_.size(); ++i)
        link << coerce(order_[i].column, master_->FieldByName(masterFields_[i]).Value());
    return link;
}

Table::Sql Table::filter() const
{
    Sql s;
    if (master_) {
        // An inactive master gives the condition "0", so the detail has no rows.
        if (!master_->Active()) {
            s.add("0");
        } else {
            const QVariantList link = linkValues();
            if (readFor_ && *readFor_ != link)
                readFor_.reset();
            for (int i = 0; i < masterFields_.size(); ++i)
                // A NULL link value matches nothing: a new master row, or none, has no details.
                s.add(partName(order_[i]) + " = ?", {link[i]});
        }
    }
    // Both range bounds are inclusive and are compared over the whole order.
    if (range_) {
        const Sql from = lexical(order_, range_->first, Rel::AfterOrEqual);
        const Sql to = lexical(order_, range_->second, Rel::BeforeOrEqual);
        s.add(from.text, from.values);
        s.add(to.text, to.values);
    }
    return s;
}

StatementUse Table::prepared(const QString& sql)
{
    return GetDatabase().Prepared(sql);
}

Table::Entry Table::readEntry(Statement& st) const
{
    Entry e;
    // Column 0 is the rowid and the fields follow in columns_ order. readAt records the mark that
    // cursorReread checks.
    e.rowid = st.ColumnInt64(0);
    e.readAt = GetDatabase().ReadMark();
    e.row.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i)
        e.row << st.Column(1 + i);
    return e;
}

// Gives the rows strictly after (or before) `from`, with the rowid as the last part so that rows
// with equal fields still have a place.
QList<Table::Sql> Table::beyond(const Entry& from, bool forward) const
{
    // The leading fields a detail's link fixes are equal on every row: only the rest orders them.
    const int fixed = int(masterFields_.size());
    QList<Part> parts = order_.mid(fixed);
    parts << Part{-1, false, false};
    QVariantList key;
    for (const Part& p : parts)
        key << (p.column < 0 ? QVariant(from.rowid) : from.row[p.column]);
    return branches(parts, key, forward ? Rel::After : Rel::Before);
}

// Returns up to `count` rows beyond the arms in the direction read, nearest first. Each arm is
// read in turn and the results are concatenated.
std::vector<Table::Entry> Table::readRows(const QList<Sql>& arms, bool forward, int count, int skip)
{
    std::vector<Entry> rows;
    const QString table = QuoteName(tableName_);
    // Reading backward uses the reversed order, so LIMIT takes the nearest rows.
    const QString order = orderBy(!forward);
    // No arms means a single empty condition, so the filter alone applies.
    const QList<Sql> conditions = arms.isEmpty() ? QList<Sql>{Sql{}} : arms;
    const auto from = [&](const Sql& arm) {
        Sql where = filter();
        if (!arm.text.isEmpty())
            where.add(arm.text, arm.values);
        where.text = QString("FROM %1%2 ORDER BY %3").arg(table, where.text.isEmpty() ? QString() : " WHERE " + where.text, order);
        return where;
    };
    if (skip > 0) {
        // Skipped rows are counted along the index alone, in one statement; the rows read start at the
        // one found.
        QStringList selects;
        QVariantList values;
        for (const Sql& arm : conditions) {
            const Sql f = from(arm);
            // Each arm gives at most skip+1 rowids; the outer OFFSET then steps over `skip` of
            // them and LIMIT 1 takes the next.
            selects << QString("SELECT * FROM (SELECT rowid %1 LIMIT ?)").arg(f.text);
            values << f.values << qint64(skip + 1);
        }
        const StatementUse use = prepared(selects.join(" UNION ALL ") + " LIMIT 1 OFFSET ?");
        Statement& st = *use;
        bindAll(st, values << qint64(skip));
        if (!st.Step())
            return rows;
        // The found row is read again by rowid for its fields. The remaining count-1 rows are read
        // strictly beyond it without skipping.
        const std::optional<Entry> first = readById(st.ColumnInt64(0));
        if (!first)
            return rows;
        rows.push_back(*first);
        if (count > 1)
            for (Entry& e : readRows(beyond(*first, forward), forward, count - 1, 0))
                rows.push_back(std::move(e));
        return rows;
    }
    // One condition after the other, each read along the index from where it starts.
    for (const Sql& arm : conditions) {
        // Once `count` rows are in, later arms are not read.
        if (count <= 0)
            break;
        const Sql f = from(arm);
        const StatementUse use = prepared(QString("SELECT rowid, %1 %2 LIMIT ?").arg(columnList_, f.text));
        Statement& st = *use;
        bindAll(st, QVariantList(f.values) << qint64(count));
        while (st.Step()) {
            rows.push_back(readEntry(st));
            --count;
        }
    }
    return rows;
}

std::optional<Table::Entry> Table::firstRow(const Sql& where)
{
    const StatementUse use = prepared(QString("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                 .arg(columnList_, QuoteName(tableName_), where.text.isEmpty() ? "1" : where.text, orderBy()));
    Statement& st = *use;
    bindAll(st, where.values);
    if (!st.Step())
        return std::nullopt;
    return readEntry(st);
}

// With `anywhere`, the link and the range are ignored and the rowid alone decides.
std::optional<Table::Entry> Table::readById(qint64 rowid, bool anywhere)
{
    Sql where = anywhere ? Sql{} : filter();
    where.add("rowid = ?", {rowid});
    return firstRow(where);
}

// Sums one count per arm in a single statement. Arms made by `branches` share no row, so each row
// is counted once.
int Table::countRows(const QList<Sql>& arms)
{
    const Sql base = filter();
    const QString table = QuoteName(tableName_);
    QStringList counts;
    QVariantList values;
    for (const Sql& arm : arms.isEmpty() ? QList<Sql>{Sql{}} : arms) {
        Sql where = base;
        if (!arm.text.isEmpty())
            where.add(arm.text, arm.values);
        counts << QString("(SELECT count(*) FROM %1%2)").arg(table, where.text.isEmpty() ? QString() : " WHERE " + where.text);
        values << where.values;
    }
    const StatementUse use = prepared("SELECT " + counts.join(" + "));
    Statement& st = *use;
    bindAll(st, values);
    return st.Step() ? int(st.ColumnInt64(0)) : 0;
}

// Mirrors orderBy in memory, so the window, which is sorted, can be searched with lower_bound.
bool Table::before(const Entry& a, const Entry& b) const
{
    for (const Part& p : order_) {
        const int c = compareValues(a.row[p.column], b.row[p.column], p.nocase);
        if (c != 0)
            return p.desc ? c > 0 : c < 0;
    }
    return a.rowid < b.rowid;
}

void Table::forget()
{
    readFor_.reset();
    win_.clear();
    cur_ = -1;
    base_ = -1;
    atStart_ = atEnd_ = false;
    forgetPages();
}

// Reads the first or last page. Fewer than PageRows rows means the whole cursor is in the window:
// both ends are set and count_ becomes n.
void Table::loadEnd(bool first)
{
    std::vector<Entry> rows = readRows({}, first, PageRows, 0);
    const int n = int(rows.size());
    const bool whole = n < PageRows;
    if (!first)
        std::reverse(rows.begin(), rows.end());
    win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    atStart_ = first || whole;
    atEnd_ = !first || whole;
    if (whole)
        count_ = n;
    // For the last page the start position is known only when the count is, as count_ - n.
    base_ = atStart_ ? 0 : (count_ >= 0 ? count_ - n : -1);
    cur_ = n == 0 ? -1 : (first ? 0 : n - 1);
}

// Makes a one-row window whose position and neighbours are unknown.
void Table::anchorOn(const Entry& e)
{
    win_ = {e};
    cur_ = 0;
    base_ = -1;
    atStart_ = atEnd_ = false;
}

// Returns false when the row would fall outside the rows the window covers; callers then anchor on
// it.
bool Table::placeInWindow(const Entry& e)
{
    if (win_.empty())
        return false;
    const auto at = std::lower_bound(win_.begin(), win_.end(), e, [this](const Entry& a, const Entry& b) { return before(a, b); });
    // Between two rows of the window, or past its first (last) row when that is the cursor's first (last).
    if ((at == win_.begin() && !atStart_) || (at == win_.end() && !atEnd_))
        return false;
    const auto placed = win_.insert(at, e);
    cur_ = int(placed - win_.begin());
    return true;
}

void Table::landOn(const Entry& e)
{
    // Reuses the window when it already holds the row, taking the fresh values.
    for (size_t i = 0; i < win_.size(); ++i)
        if (win_[i].rowid == e.rowid) {
            win_[i] = e;
            cur_ = int(i);
            return;
        }
    anchorOn(e);
}

void Table::append(std::vector<Entry> rows, bool forward)
{
    const int n = int(rows.size());
    if (forward) {
        win_.insert(win_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        // A forward page shorter than PageRows means the end is reached, and with a known base the
        // count follows.
        atEnd_ = n < PageRows;
        if (atEnd_ && base_ >= 0)
            count_ = base_ + int(win_.size());
    } else {
        // Read nearest first.
        for (Entry& e : rows)
            win_.push_front(std::move(e));
        cur_ += n;
        if (base_ >= 0)
            base_ -= n;
        if (n < PageRows) {
            atStart_ = true;
            base_ = 0;
        }
    }
    // Trimming drops rows from the side away from the reading direction.
    trim(!forward);
}

// With 300 rows the extra is 44. Dropping from the front lowers cur_ by 44 and raises a known
// base_ by 44.
void Table::trim(bool keepFront)
{
    const int extra = int(win_.size()) - WindowRows;
    if (extra <= 0)
        return;
    if (keepFront) {
        win_.erase(win_.end() - extra, win_.end());
        atEnd_ = false;
    } else {
        win_.erase(win_.begin(), win_.begin() + extra);
        cur_ -= extra;
        if (base_ >= 0)
            base_ += extra;
        atStart_ = false;
    }
}

// Replaces the window with rows found after skipping. Forward from a row at position 100 with skip
// 500, the new window starts at 601. Backward, it ends at edge-skip-1, which gives a start of
// edge-skip-n.
void Table::jump(std::vector<Entry> rows, bool forward, int skip, int asked)
{
    const int n = int(rows.size());
    // Position of the row the window ended on, then of the new window's first row.
    const int edge = base_ >= 0 ? base_ + cur_ : -1;
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (forward) {
        base_ = edge >= 0 ? edge + 1 + skip : -1;
        atStart_ = false;
        // Fewer rows than asked means the cursor's end was reached.
        atEnd_ = n < asked;
        cur_ = 0;
    } else {
        base_ = edge >= 0 ? edge - skip - n : -1;
        atEnd_ = false;
        atStart_ = n < asked;
        if (atStart_)
            base_ = 0;
        cur_ = n - 1;
    }
    if (atEnd_ && base_ >= 0)
        count_ = base_ + n;
}

bool Table::cursorFirst()
{
    // The first page is read again only when the window does not already reach the start.
    if (!atStart_)
        loadEnd(true);
    cur_ = win_.empty() ? -1 : 0;
    return cur_ >= 0;
}

bool Table::cursorLast()
{
    if (!atEnd_)
        loadEnd(false);
    cur_ = int(win_.size()) - 1;
    return cur_ >= 0;
}

// Moves within the window first, then reads past it. A short remainder reads the next page and
// appends it. A remainder over PageRows reads the single target row with skip = left-1 and jumps
// there: +1000 from the window's last row skips 999 rows.
int Table::cursorMove(int distance)
{
    if (cur_ < 0)
        return 0;
    const bool forward = distance > 0;
    int left = std::abs(distance);
    int moved = 0;
    for (;;) {
        const int room = forward ? int(win_.size()) - 1 - cur_ : cur_;
        const int step = std::min(room, left);
        cur_ += forward ? step : -step;
        moved += step;
        left -= step;
        if (left == 0 || (forward ? atEnd_ : atStart_))
            break;
        // Past the window: a short way reads the next page and keeps it, a long way skips rows.
        const Entry edge = win_[size_t(cur_)];
        const int skip = left > PageRows ? left - 1 : 0;
        std::vector<Entry> rows = readRows(beyond(edge, forward), forward, skip > 0 ? 1 : PageRows, skip);
        if (!rows.empty() && skip > 0) {
            jump(std::move(rows), forward, skip, 1);
            moved += skip + 1;
            left -= skip + 1;
        } else if (!rows.empty()) {
            append(std::move(rows), forward);
        } else if (skip > 0) {
            // Fewer rows are left than the way asks: it ends on the last (first) one.
            const int remain = countRows(beyond(edge, forward));
            const int n = std::min(remain, PageRows);
            if (n > 0) {
                jump(readRows(beyond(edge, forward), forward, n, remain - n), forward, remain - n, n);
                moved += remain;
            }
            (forward ? atEnd_ : atStart_) = true;
            if (!forward)
                base_ = win_.empty() ? base_ : 0;
            break;
        } else {
            (forward ? atEnd_ : atStart_) = true;
            if (forward && base_ >= 0)
                count_ = base_ + int(win_.size());
            // Reaching the first row fixes the window's start at position 0.
            if (!forward)
                base_ = 0;
            break;
        }
    }
    return forward ? moved : -moved;
}

// When base_ is unknown, the window's start follows from an end flag or the count. Otherwise it is
// found by counting the rows before the window's first row.
void Table::resolveBase()
{
    if (base_ >= 0 || win_.empty())
        return;
    if (atStart_)
        base_ = 0;
    else if (atEnd_ && count_ >= 0)
        base_ = count_ - int(win_.size());
    else
        base_ = countRows(beyond(win_.front(), false));
}

int Table::cursorPosition()
{
    if (cur_ < 0)
        return -1;
    resolveBase();
    return base_ + cur_;
}

int Table::cursorCount()
{
    // The count is cached. When the window holds the whole cursor its size is used and nothing is
    // queried.
    if (count_ < 0) {
        if (atStart_ && atEnd_)
            count_ = int(win_.size());
        else
            count_ = countRows({});
    }
    return count_;
}

// Reads the page starting at `start` from the cheapest known point, where the cost is the number
// of rows to skip. The default is skipping `start` rows from the beginning.
Table::Page Table::readPageAt(int start)
{
    // The nearest row whose position is known: the window's, a page's, or either end.
    struct Way {
        int cost;
        const Entry* from;
        bool forward;
        int skip;
    };
    Way best{start, nullptr, true, start};
    const int end = start + PageRows;
    auto consider = [&](int first, const auto& rows) {
        const int last = first + int(rows.size()) - 1;
        // Forward from the last known row before `start`. If the window covers 600 to 700 and
        // start is 640, the row at 639 is used with cost 0.
        if (first <= start - 1 && start - 1 - std::min(last, start - 1) < best.cost) {
            const int q = std::min(last, start - 1);
            best = {start - 1 - q, &rows[size_t(q - first)], true, start - 1 - q};
        }
        // Backward from the first known row at or after the page's end, skipping the rows in
        // between.
        if (last >= end && std::max(first, end) - end < best.cost) {
            const int q = std::max(first, end);
            best = {q - end, &rows[size_t(q - first)], false, q - end};
        }
    };
    if (base_ >= 0)
        consider(base_, win_);
    for (const Page& p : pages_)
        consider(p.start, p.rows);
    std::vector<Entry> rows;
    // With a known count, reading backward from the end skips count_-end rows. When count_ < end,
    // n shrinks to count_-start and nothing is skipped.
    const bool fromEnd = count_ >= 0 && count_ - end < best.cost;
    if (fromEnd) {
        const int n = std::min(PageRows, count_ - start);
        rows = readRows({}, false, n, std::max(0, count_ - end));
    } else {
        rows = readRows(best.from ? beyond(*best.from, best.forward) : QList<Sql>{}, best.forward, PageRows, best.skip);
    }
    // Backward reads arrive nearest first and are reversed into position order.
    if (fromEnd || !best.forward)
        std::reverse(rows.begin(), rows.end());
    return {start, std::move(rows)};
}

bool Table::cursorSeek(int pos)
{
    const int count = cursorCount();
    if (count == 0) {
        forget();
        atStart_ = atEnd_ = true;
        base_ = 0;
        return false;
    }
    // The position is clamped into range. Position 130 reads the page that starts at 128.
    pos = std::clamp(pos, 0, count - 1);
    resolveBase();
    if (base_ >= 0 && pos >= base_ && pos < base_ + int(win_.size())) {
        cur_ = pos - base_;
        return true;
    }
    Page page = readPageAt(pos / PageRows * PageRows);
    if (page.rows.empty())
        return cursorLast();
    win_.assign(std::make_move_iterator(page.rows.begin()), std::make_move_iterator(page.rows.end()));
    base_ = page.start;
    atStart_ = base_ == 0;
    atEnd_ = base_ + int(win_.size()) >= count;
    cur_ = std::min(pos - base_, int(win_.size()) - 1);
    return true;
}

Row Table::cursorRow()
{
    return cur_ >= 0 ? win_[size_t(cur_)].row : Row(int(columns_.size()));
}

Row Table::cursorReread()
{
    if (cur_ < 0)
        return Row(int(columns_.size()));
    Entry& e = win_[size_t(cur_)];
    // A readAt of 0 is never trusted. A matching mark means the cached row is current.
    if (e.readAt != 0 && e.readAt == GetDatabase().ReadMark())
        return e.row;
    // Deleted behind the cursor's back: an empty row until the next re-read.
    const std::optional<Entry> now = readById(e.rowid, true);
    if (!now) {
        // Invalidate queues a reload, and the row stays empty until then.
        Invalidate();
        return Row(int(columns_.size()));
    }
    e = *now;
    return e.row;
}

// Grid pages are kept newest first. When GridPages are held, the page at the back is dropped
// before a new one is read.
Row Table::rowAt(int pos)
{
    if (pos < 0)
        return Row(int(columns_.size()));
    if (base_ >= 0 && pos >= base_ && pos < base_ + int(win_.size()))
        return win_[size_t(pos - base_)].row;
    const int start = pos / PageRows * PageRows;
    auto it = std::find_if(pages_.begin(), pages_.end(), [start](const Page& p) { return p.start == start; });
    if (it == pages_.end()) {
        if (pages_.size() >= GridPages)
            pages_.pop_back();
        it = pages_.insert(pages_.begin(), readPageAt(start));
    }
    const size_t i = size_t(pos - start);
    // A position past the rows a page holds gives an empty row.
    return i < it->rows.size() ? it->rows[i].row : Row(int(columns_.size()));
}

// Keeps the current row by rowid while it still meets the filter. Otherwise the next row after it
// in the order is used, and then the last row. The result is false only when the cursor is empty.
bool Table::reload()
{
    stale_ = false;
    count_ = -1;
    if (cur_ < 0) {
        forget();
        return cursorFirst();
    }
    const Entry old = win_[size_t(cur_)];
    forget();
    if (const std::optional<Entry> e = readById(old.rowid)) {
        anchorOn(*e);
        return true;
    }
    std::vector<Entry> next = readRows(beyond(old, true), true, 1, 0);
    if (next.empty())
        return cursorLast();
    anchorOn(next.front());
    return true;
}

void Table::reloaded()
{
    rowsReloaded(reload());
}

void Table::syncCursor()
{
    if (State() != DataSetState::Browse)
        return;
    // A statement of this connection that the layer did not run also counts as a change.
    if (stale_ || GetDatabase().WrittenSinceNotice(tableName_)) {
        reloaded();
        rowsChanged();
    }
}

void Table::refreshCursor()
{
    reloaded();
}

// Invalidations coalesce into one queued call, made once the current event has been handled.
void Table::Invalidate()
{
    stale_ = true;
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            CatchUp();
        },
        Qt::QueuedConnection);
}

void Table::CatchUp() noexcept
{
    try {
        if (Active())
            syncCursor();
    } catch (const std::exception&) {
        // The next call on the table meets the same error and reports it.
    }
}

// The new row's link fields take the master's values and are marked changed, so the insert writes
// them.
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

// Values follow the column order of insertInto_, without the rowid column. An AutoInc column gets
// MAX+1, so an empty table starts at 1.
QVariantList Table::insertValues(const Row& values)
{
    const int rowidCol = rowidColumn();
    QVariantList vals;
    for (int i = 0; i < columns_.size(); ++i) {
        if (i == rowidCol)
            continue;
        if (columns_[i].type != FieldType::AutoInc) {
            vals << values[i];
            continue;
        }
        const StatementUse use = prepared(QString("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2")
                                              .arg(QuoteName(columns_[i].name), QuoteName(tableName_)));
        Statement& next = *use;
        next.Step();
        vals << next.ColumnInt64(0);
    }
    return vals;
}

Table::Written Table::writeRow(const QString& sql, const QVariantList& values, qint64 rowid)
{
    Database& db = GetDatabase();
    sqlite3* h = db.Handle();
    Written written;
    try {
        const StatementUse use = prepared(sql);
        Statement& st = *use;
        db.FinishReads();
        bindAll(st, values);
        // The difference in total changes shows whether this statement wrote any row.
        const sqlite3_int64 before = sqlite3_total_changes64(h);
        while (st.Step()) {
        }
        st.Reset();
        written.any = sqlite3_total_changes64(h) != before;
    } catch (const DbError& error) {
        if (error.Code() == SQLITE_CONSTRAINT_UNIQUE || error.Code() == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DbError("키 값이 중복되었습니다.\n" + error.Message(), error.Code(), "키 값이 중복되었습니다.");
        throw;
    }
    db.NotifyChanges(this);
    if (!written.any)
        return written;
    if (rowid < 0)
        rowid = sqlite3_last_insert_rowid(h);
    // The row as the file holds it now, with whether it meets the cursor's conditions. A write's
    // RETURNING clause would give the same, but SQLite buffers it in a temporary table of its own for
    // each statement, which costs more than this one read by row number.
    const Sql in = filter();
    const StatementUse use = prepared(QString("SELECT rowid, %1, %2 FROM %3 WHERE rowid = ?")
                                          .arg(columnList_, in.text.isEmpty() ? "1" : "(" + in.text + ")", QuoteName(tableName_)));
    Statement& st = *use;
    bindAll(st, QVariantList(in.values) << rowid);
    // The extra column evaluates the filter for this row. Zero leaves `entry` empty, meaning the
    // row no longer belongs to the cursor.
    if (st.Step() && st.ColumnInt64(1 + int(columns_.size())) != 0)
        written.entry = readEntry(st);
    return written;
}

// Only changed columns are updated. `moved` is set when any of them is an order part, and an
// update that changes no row means the row is gone.
bool Table::cursorWrite(bool inserting, const Row& values, const QList<bool>& changed)
{
    if (inserting)
        return placeWritten(true, true, writeRow(insertInto_, insertValues(values), -1).entry);
    QStringList sets;
    QVariantList vals;
    bool moved = false;
    for (int i = 0; i < columns_.size(); ++i)
        if (changed[i]) {
            sets << QuoteName(columns_[i].name) + " = ?";
            vals << values[i];
            for (const Part& p : order_)
                moved = moved || p.column == i;
        }
    if (sets.isEmpty())
        return true;
    const qint64 rowid = win_[size_t(cur_)].rowid;
    const QString update = QString("UPDATE %1 SET %2 WHERE rowid = ?").arg(QuoteName(tableName_), sets.join(", "));
    const Written written = writeRow(update, vals << rowid, rowid);
    if (!written.any)
        throw DbError(RowGoneText());
    return placeWritten(false, moved, written.entry);
}

bool Table::placeWritten(bool inserting, bool moved, const std::optional<Entry>& e)
{
    // Grid pages are dropped because positions may have shifted.
    forgetPages();
    if (!moved) {
        // Its place in the order is the same.
        if (e)
            win_[size_t(cur_)] = *e;
        return true;
    }
    const Entry old = win_.empty() || cur_ < 0 ? Entry{} : win_[size_t(cur_)];
    if (!inserting)
        win_.erase(win_.begin() + cur_);
    if (!e) {
        // An inserted row outside the cursor leaves the window as it was.
        if (inserting)
            return cur_ >= 0;
        // It left the cursor (its link or range fields changed).
        if (count_ >= 0)
            --count_;
        return dropCurrent(old);
    }
    if (inserting && count_ >= 0)
        ++count_;
    // A row that does not fit between the window's rows becomes a one-row window.
    if (!placeInWindow(*e))
        anchorOn(*e);
    return true;
}

// Called after the current row is erased, so cur_ already indexes the following row when there is
// one. Otherwise more rows are read forward, then the window's last row is used, and failing that
// the rows before the gone row are read.
bool Table::dropCurrent(const Entry& gone)
{
    if (cur_ < int(win_.size()))
        return true;
    if (!atEnd_) {
        std::vector<Entry> rows = readRows(beyond(gone, true), true, PageRows, 0);
        if (!rows.empty()) {
            append(std::move(rows), true);
            return true;
        }
        atEnd_ = true;
    }
    if (!win_.empty()) {
        cur_ = int(win_.size()) - 1;
        return true;
    }
    // Nothing of the window is left: the row before the one that went is the new last row.
    const int at = base_;
    std::vector<Entry> rows = readRows(beyond(gone, false), false, PageRows, 0);
    if (rows.empty()) {
        forget();
        atStart_ = atEnd_ = true;
        base_ = 0;
        count_ = 0;
        return false;
    }
    const int n = int(rows.size());
    std::reverse(rows.begin(), rows.end());
    win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    cur_ = n - 1;
    atEnd_ = true;
    atStart_ = n < PageRows;
    base_ = atStart_ ? 0 : (at >= 0 ? at - n : -1);
    return true;
}

bool Table::cursorDelete()
{
    const Entry gone = win_[size_t(cur_)];
    GetDatabase().Exec(*prepared(QString("DELETE FROM %1 WHERE rowid = ?").arg(QuoteName(tableName_))), {gone.rowid}, this);
    forgetPages();
    if (count_ >= 0)
        --count_;
    win_.erase(win_.begin() + cur_);
    return dropCurrent(gone);
}

// Each condition matches one column. A partial key compares a prefix of the same length, so "ab"
// gives substr(n, 1, 2) = 'ab'. Non-text columns use IS, which matches NULL as well.
bool Table::cursorLocate(const QList<int>& columns, const QVariantList& values, LocateOptions options)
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
    const std::optional<Entry> e = firstRow(where);
    if (!e)
        return false;
    landOn(*e);
    return true;
}

// Matches the given values exactly on the leading order parts, within the filter.
bool Table::FindKey(const QVariantList& keys)
{
    prepareMove();
    const QVariantList vals = coerceKeys(keys);
    Sql where = filter();
    for (int i = 0; i < vals.size(); ++i)
        where.add(partName(order_[i]) + " IS ?", {vals[i]});
    const std::optional<Entry> e = firstRow(where);
    if (!e)
        return false;
    landOn(*e);
    placed(true);
    emitRowChanged();
    return true;
}

// Lands on the first row at or after the keys, or on the last row when there is none. All-NULL
// keys go to the first row.
void Table::FindNearest(const QVariantList& keys)
{
    prepareMove();
    const QVariantList vals = coerceKeys(keys);
    if (std::all_of(vals.begin(), vals.end(), [](const QVariant& v) { return isNull(v); })) {
        resetToFirst();
        emitRowChanged();
        return;
    }
    const std::vector<Entry> found = readRows(branches(order_, vals, Rel::AfterOrEqual), true, 1, 0);
    if (found.empty()) {
        placed(cursorLast());
    } else {
        landOn(found.front());
        placed(true);
    }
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
    const QList<Part> was = order_;
    try {
        resolveOrder();
    } catch (const DbError&) {
        indexName_ = oldName;
        indexFieldNames_ = oldFields;
        resolveOrder();
        throw;
    }
    // Another name for the same order reads nothing.
    if (order_ != was)
        reorder();
}

void Table::reorder()
{
    reloaded();
    rowsChanged();
}

// A master state other than Edit or Browse also resets the detail. On destruction, the pointer and
// links are dropped without calling back into the master.
void Table::connectMaster()
{
    if (!master_)
        return;
    master_->AddDetail(this);
    masterLinks_ << connect(master_, &DataSet::RowChanged, this, &Table::masterChanged);
    masterLinks_ << connect(master_, &DataSet::DataChanged, this, &Table::masterChanged);
    masterLinks_ << connect(master_, &DataSet::StateChanged, this, [this] {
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
    // Fields are ';'-separated and trimmed. Without a master the list stays empty.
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

WatchedTable* Table::masterTable() const
{
    return qobject_cast<Table*>(master_);
}

// Any failure is logged and a reload queued instead of thrown.
void Table::recover() noexcept
{
    try {
        discardEdit();
        reloaded();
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
    // A master that posted or re-read its row keeping the link values leaves its details as they are.
    const QVariantList link = linkValues();
    // When the link values, the state and the table's data are all unchanged, nothing is read.
    if (readFor_ == link && State() == DataSetState::Browse && !stale_ &&
        !GetDatabase().WrittenSinceNotice(tableName_))
        return;
    discardEdit();
    forget();
    count_ = -1;
    stale_ = false;
    resetToFirst();
    readFor_ = link;
    rowsChanged();
    emitRowChanged();
}

// Sets an empty, fully known state without querying.
void Table::clearRows()
{
    discardEdit();
    forget();
    atStart_ = atEnd_ = true;
    base_ = 0;
    count_ = 0;
    stale_ = false;
    resetToFirst();
    rowsChanged();
    emitRowChanged();
}

void Table::SetRange(const QVariantList& start, const QVariantList& end)
{
    prepareMove();
    // Both bounds are coerced to the order's types. filter then applies them inclusively.
    range_ = std::make_pair(coerceKeys(start), coerceKeys(end));
    forget();
    count_ = -1;
    resetToFirst();
    rowsChanged();
}

void Table::CancelRange()
{
    if (Active())
        prepareMove();
    range_.reset();
    if (Active())
        reorder();
}

void Table::EmptyTable()
{
    if (Active())
        checkBrowseMode();
    Database& db = GetDatabase();
    // A missing table throws before anything is emptied.
    if (!db.TableExists(tableName_))
        throw DbError(QString("테이블 '%1'을(를) 찾을 수 없습니다.").arg(tableName_));
    db.EmptyTable(tableName_, this);
    if (Active())
        clearRows();
}

}
