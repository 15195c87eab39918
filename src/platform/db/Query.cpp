/*
 * Runs statements with `:name` parameters and serves the read-only result of one that gives rows,
 * a row at a time, to DataSet. SetSQL collects the parameters, and prepare binds them to every
 * statement it builds. openCursor starts the statement, reads a first page of rows, and settles
 * each column's type: the declared type, else the storage class of its first non-NULL value, else
 * a guess from the SELECT text by ExpressionTypes. After that, readRow fetches further rows as
 * hasRow, fetchRow or rowCount need them, and keep holds them in rows_ until their size passes
 * MemoryBytes, when they move to a ResultStore. A sorted query reads its first page with a LIMIT,
 * then readRest switches to the unlimited statement, which skips the rows already given;
 * stopReading lets the statement go and fixes count_.
 */
#include "platform/db/Query.h"

#include "platform/db/DbError.h"
#include "platform/db/ResultStore.h"
#include "platform/db/SqlDialect.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace db {

namespace {

// Qt's letter and digit classes include non-ASCII letters, so such names are matched too.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// Splits at top-level commas, outside brackets and quotes.
QStringList splitTopLevel(const QString& text)
{
    // Starting with one empty part makes empty text give one empty part, and "a,,b" give three
    // parts with an empty middle one.
    QStringList parts{QString()};
    int depth = 0;
    // Holds the closing character awaited ('[' waits for ']', any other quote for itself); null
    // means outside any quote.
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"' || c == '[' || c == '`') {
            quote = c == '[' ? QChar(']') : c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            // The separating comma itself goes into neither part.
            parts << QString();
            continue;
        }
        // Quote and bracket characters stay in the part, so the parts keep their original text.
        parts.last() += c;
    }
    return parts;
}

// Position of a keyword at the top level (outside brackets and quotes), or -1.
int findKeyword(const QString& text, const QString& keyword, int from = 0)
{
    // The match ignores case and must have a non-name character (or the text's edge) on each side,
    // so "FROM" is not found in "FROMAGE" or "xFROM"; findKeyword("a AS b", "AS") gives 2.
    int depth = 0;
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            quote = c == '[' ? QChar(']') : c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && text.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0
                   && (i == 0 || !isNameChar(text[i - 1]))
                   && (i + keyword.size() >= text.size() || !isNameChar(text[i + keyword.size()]))) {
            return i;
        }
    }
    return -1;
}

// True when the whole text is one bracketed expression: "(a + b)" but not "(a) + (b)".
bool wrapped(const QString& e)
{
    if (!e.startsWith('(') || !e.endsWith(')'))
        return false;
    // Walks every character but the last: if depth falls to zero earlier, the first '(' closed
    // early, as in "(a) + (b)", which reaches zero at index 2.
    int depth = 0;
    for (int i = 0; i < e.size() - 1; ++i) {
        depth += e[i] == '(' ? 1 : e[i] == ')' ? -1 : 0;
        if (depth == 0)
            return false;
    }
    return true;
}

QString unquote(QString name)
{
    // Drops the first and last characters when the name opens with '"', '[' or '`', so "[Total]"
    // gives "Total"; a single-quoted text literal is left whole.
    name = name.trimmed();
    if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('[') || name.startsWith('`')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// What the type of an expression column is when no value shows it.
class ExpressionTypes {
public:
    ExpressionTypes(Database& db, const QString& sql) : db_(db)
    {
        // Only the first top-level SELECT and the first top-level FROM after it bound the select
        // list; 6 is the length of "SELECT".
        const int select = findKeyword(sql, "SELECT");
        if (select < 0)
            return;
        const int from = findKeyword(sql, "FROM", select);
        QString list = sql.mid(select + 6, from < 0 ? -1 : from - select - 6).trimmed();
        // "ALL " needs its space, so a column such as ALLOWANCE is not cut; the space left after
        // DISTINCT goes when each expression is trimmed.
        if (list.startsWith("DISTINCT", Qt::CaseInsensitive))
            list = list.mid(8);
        else if (list.startsWith("ALL ", Qt::CaseInsensitive))
            list = list.mid(4);
        for (QString e : splitTopLevel(list)) {
            e = e.trimmed();
            // The test is `as > 0`, so text that begins with AS is kept whole; "price AS p" gives
            // "price", and an alias written without AS stays part of the expression.
            const int as = findKeyword(e, "AS");
            if (as > 0)
                e = e.left(as).trimmed();
            exprs_ << e;
        }
        if (from >= 0)
            readTables(sql.mid(from + 4));
    }

    FieldType typeOf(int column) const
    {
        // A column past the parsed expressions has no text to judge, so it is taken as text.
        return column < exprs_.size() ? classify(exprs_[column]) : FieldType::String;
    }

private:
    void readTables(const QString& rest)
    {
        // The FROM clause ends at the first top-level clause keyword. Join words become commas and
        // an ON condition is dropped up to the next comma. For example, "orders o JOIN items i ON
        // o.id = i.oid" becomes "orders o , items i ,", which gives orders and items. Only the
        // first word of each part is kept, so aliases are dropped; empty parts and subqueries
        // starting with '(' are skipped.
        int end = int(rest.size());
        for (const char* kw : {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION"}) {
            const int at = findKeyword(rest, kw);
            if (at >= 0)
                end = std::min(end, at);
        }
        QString tables = rest.left(end);
        static const QRegularExpression joins("\\b(LEFT|RIGHT|INNER|OUTER|CROSS|NATURAL|JOIN)\\b|\\bON\\b[^,]*",
                                              QRegularExpression::CaseInsensitiveOption);
        tables.replace(joins, ",");
        static const QRegularExpression blanks("\\s+");
        for (const QString& t : splitTopLevel(tables)) {
            const QString name = unquote(t.trimmed().section(blanks, 0, 0));
            if (!name.isEmpty() && !name.startsWith('('))
                tables_ << name;
        }
    }

    FieldType classify(QString e) const
    {
        e = e.trimmed();
        while (wrapped(e))
            e = e.mid(1, e.size() - 2).trimmed();
        if (e.isEmpty())
            return FieldType::String;
        if (e.startsWith('\''))
            return FieldType::String;
        bool ok = false;
        e.toLongLong(&ok);
        if (ok)
            return FieldType::Integer;
        e.toDouble(&ok);
        if (ok)
            return FieldType::Float;
        static const QRegularExpression call("^([A-Za-z_]+)\\s*\\((.*)\\)$", QRegularExpression::DotMatchesEverythingOption);
        const auto m = call.match(e);
        if (m.hasMatch()) {
            // The function name is upper-cased, so "count(x)" and "COUNT(x)" are judged alike.
            const QString fn = m.captured(1).toUpper();
            const QString args = m.captured(2);
            if (fn == "COUNT" || fn == "LENGTH" || fn == "INSTR")
                return FieldType::Integer;
            if (fn == "SUM" || fn == "TOTAL" || fn == "AVG" || fn == "ROUND" || fn == "ABS")
                return FieldType::Float;
            if (fn == "MAX" || fn == "MIN" || fn == "IFNULL" || fn == "COALESCE") {
                // Takes the first argument's type recursively; "MAX(DISTINCT price)" is judged as
                // "price".
                QString first = splitTopLevel(args).first().trimmed();
                if (first.startsWith("DISTINCT ", Qt::CaseInsensitive))
                    first = first.mid(9);
                return classify(first);
            }
            if (fn == "CAST") {
                const int as = findKeyword(args, "AS");
                // The text after AS goes through ColumnFromDecl like a declared type, so "CAST(x
                // AS INTEGER)" takes the type "INTEGER" names; with no AS the column is text.
                return as < 0 ? FieldType::String : ColumnFromDecl(QString(), args.mid(as + 2).trimmed()).type;
            }
            return FieldType::String;
        }
        // findKeyword needs non-name characters around "||", so "a||b" is missed there and caught
        // by contains; concatenation always gives text.
        if (findKeyword(e, "||") >= 0 || e.contains("||"))
            return FieldType::String;
        static const QRegularExpression arithmetic("[-+*/]");
        // A negative literal such as "-5" was already caught as a number above, so an operator
        // here means arithmetic, as in "qty * price".
        if (e.contains(arithmetic) && !e.startsWith('"'))
            return FieldType::Float;
        // What remains is taken as a column reference: the part after the last '.' is unquoted, so
        // "o.[price]" is looked up as "price".
        return columnType(unquote(e.section('.', -1)));
    }

    FieldType columnType(const QString& name) const
    {
        // The first FROM table with a column of that name wins, ignoring case. A table Columns
        // throws DbError for is passed over, and a column found nowhere is text.
        for (const QString& t : tables_) {
            try {
                for (const ColumnInfo& c : db_.Columns(t))
                    if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                        return c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
            } catch (const DbError&) {
            }
        }
        return FieldType::String;
    }

    Database& db_;
    QStringList exprs_;
    QStringList tables_;
};

// Results up to about this much memory stay in memory; larger ones go to a temporary file.
constexpr size_t MemoryBytes = size_t(24) << 20;
// A result of up to this many rows is small enough to read whole wherever it is needed.
constexpr int SmallRows = 10000;

// About what a row takes in memory: its values and the texts and bytes they hold.
size_t rowBytes(const Row& row)
{
    // An estimate: beyond each QVariant it counts only the characters of strings and the bytes of
    // byte arrays. A row holding a 10-character string and an integer gives sizeof(Row) + 2 *
    // sizeof(QVariant) + sizeof(QString) + 20.
    size_t bytes = sizeof(Row) + size_t(row.size()) * sizeof(QVariant);
    for (const QVariant& v : row) {
        if (v.typeId() == QMetaType::QString)
            bytes += sizeof(QString) + size_t(v.toString().size()) * sizeof(QChar);
        else if (v.typeId() == QMetaType::QByteArray)
            bytes += sizeof(QByteArray) + size_t(v.toByteArray().size());
    }
    return bytes;
}
// Rows read when the query opens.
constexpr int FirstRows = 64;

// A row's values as one key, to find rows equal to it.
QByteArray rowKey(const Row& row)
{
    QByteArray key;
    // QDataStream writes each QVariant's type with its value, so integer 1 and text "1" give
    // different keys.
    QDataStream out(&key, QIODevice::WriteOnly);
    for (const QVariant& v : row)
        out << v;
    return key;
}

FieldType storageType(int sqliteType)
{
    // NULL and TEXT both fall to String.
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

}

QStringList ParameterNames(const QString& sql)
{
    QStringList names;
    QChar quote;
    // Only single- and double-quoted text is skipped. Repeated names keep their first spelling: "a
    // = :id OR b = :ID" gives ["id"].
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        // A colon needs a name character after it and no colon before it, so "x::int" names no
        // parameter.
        if (c != ':' || i + 1 >= sql.size() || !isNameChar(sql[i + 1]) || (i > 0 && sql[i - 1] == ':'))
            continue;
        int j = i + 1;
        while (j < sql.size() && isNameChar(sql[j]))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
        // Continues after the name, so its characters are not scanned again.
        i = j - 1;
    }
    return names;
}

void Param::SetValue(const QVariant& value)
{
    value_ = value;
    // Set even for a null QVariant, so Clear() leaves the parameter bound to NULL and prepare
    // accepts it.
    bound_ = true;
}

Query::Query(Database& db, QObject* parent) : DataSet(db, parent) {}

Query::~Query()
{
    // Pairs the ReadingStarted of openCursor when the query is destroyed mid-read.
    if (reading_)
        GetDatabase().ReadingEnded(this);
}

void Query::SetSQL(const QString& sql)
{
    // Closing first means no cursor stays open on the old text.
    Close();
    sql_ = sql;
    std::vector<std::unique_ptr<Param>> params;
    for (const QString& name : ParameterNames(sql)) {
        std::unique_ptr<Param> p;
        // A parameter whose name survives is moved over whole, so its value and its address stay;
        // parameters no longer named are destroyed with the old vector. The `old &&` test skips
        // slots already moved from.
        for (auto& old : params_)
            if (old && old->Name().compare(name, Qt::CaseInsensitive) == 0)
                p = std::move(old);
        params.push_back(p ? std::move(p) : std::make_unique<Param>(name));
    }
    params_ = std::move(params);
}

void Query::AddSQL(const QString& line)
{
    // Goes through SetSQL, so adding a line also closes the query and re-reads the parameters.
    SetSQL(sql_.isEmpty() ? line : sql_ + "\n" + line);
}

Param& Query::Params(int index) const
{
    if (index < 0 || index >= ParamCount())
        throw DbError(QString("매개변수 번호 %1이(가) 범위를 벗어났습니다.").arg(index));
    return *params_[size_t(index)];
}

Param* Query::FindParam(const QString& name) const
{
    for (const auto& p : params_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Param& Query::ParamByName(const QString& name) const
{
    Param* p = FindParam(name);
    if (!p)
        throw DbError(QString("매개변수 '%1'을(를) 찾을 수 없습니다.").arg(name));
    return *p;
}

std::unique_ptr<Statement> Query::prepare(const QString& sql, QString* rest) const
{
    if (sql.trimmed().isEmpty())
        throw DbError("실행할 문장이 없습니다.");
    // Statement compiles only the first statement and leaves the rest of the text in `rest`.
    auto st = std::make_unique<Statement>(GetDatabase().Handle(), sql, rest);
    for (int i = 1; i <= st->ParameterCount(); ++i) {
        // SQLite gives the name with its ':' prefix, which mid(1) drops; its indices run from 1.
        const QString name = st->ParameterName(i).mid(1);
        const Param* p = FindParam(name);
        if (!p)
            throw DbError(QString("매개변수 '%1'을(를) 찾을 수 없습니다.").arg(name));
        // An unknown or unbound parameter throws before the statement is stepped.
        if (!p->Bound())
            throw DbError(QString("매개변수 '%1'에 값이 없습니다.").arg(p->Name()));
        st->Bind(i, p->Value());
    }
    return st;
}

void Query::ExecSQL()
{
    Close();
    Database& db = GetDatabase();
    // Every query still reading is read to its end before anything is written.
    db.FinishReads();
    QString rest;
    auto st = prepare(ToSqlite(sql_), &rest);
    // Several statements (one ALTER TABLE adding several columns) stand or fall together.
    std::optional<Transaction> tx;
    if (!rest.isEmpty())
        tx.emplace(db);
    // Counted over the run: sqlite3_changes() keeps the last count through an ALTER TABLE.
    const sqlite3_int64 before = sqlite3_total_changes64(db.Handle());
    // Each statement is prepared only after the one before it has run, so it sees that one's
    // changes (a column just added, for example).
    for (;;) {
        // Steps to completion; any rows are discarded.
        while (st->Step()) {
        }
        if (rest.isEmpty())
            break;
        st = prepare(rest, &rest);
    }
    // For example, totals of 100 before and 103 after give 3 rows affected.
    rowsAffected_ = int(sqlite3_total_changes64(db.Handle()) - before);
    // Commit is reached only if every statement ran without throwing.
    if (tx)
        tx->Commit();
    db.NotifyChanges();
}

QList<ColumnInfo> Query::openCursor()
{
    const QString whole = ToSqlite(sql_);
    // SQLite sorts every row before it gives the first unless a limit lets it keep only the first few:
    // the first page comes from the limited statement, the rest from the whole one (both bound now).
    const bool sorted = WithoutFinalOrder(whole) != whole;
    auto st = prepare(sorted ? whole + "\nLIMIT " + QString::number(FirstRows) : whole);
    rest_ = sorted ? prepare(whole) : nullptr;
    firstPage_.clear();
    const int n = st->ColumnCount();
    // Throws before any cursor state is touched, so a statement that gives no rows leaves the
    // query closed.
    if (n == 0)
        throw DbError("행을 돌려주지 않는 문장입니다. ExecSQL로 실행해야 합니다.\n" + sql_, 0,
                      "행을 돌려주지 않는 문장입니다.");
    QStringList columnNames, declared;
    for (int i = 0; i < n; ++i) {
        columnNames << st->ColumnName(i);
        declared << st->ColumnDeclType(i);
    }
    rows_.clear();
    rowsBytes_ = 0;
    store_.reset();
    count_ = -1;
    // reading_ must be set, and the Database told, before readRow is called below.
    reading_ = std::move(st);
    GetDatabase().ReadingStarted(this);
    // The storage class of each column's first non-NULL value.
    std::vector<int> seen(size_t(n), SQLITE_NULL);
    // With fewer rows than FirstRows, readRow reaches the end here and stopReading fixes count_.
    while (rowsRead() < FirstRows && readRow())
        for (int i = 0; i < n; ++i)
            if (seen[size_t(i)] == SQLITE_NULL)
                seen[size_t(i)] = sqlite3_column_type(reading_->Handle(), i);
    GetDatabase().NotifyChanges();
    QList<ColumnInfo> cols;
    std::unique_ptr<ExpressionTypes> expressions;
    for (int i = 0; i < n; ++i) {
        QString name = columnNames[i];
        // Suffixes are tried from 1 until one is free, ignoring case: three "id" columns become
        // id, id_1 and id_2.
        for (int k = 1; std::any_of(cols.begin(), cols.end(), [&](const ColumnInfo& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; }); ++k)
            name = columnNames[i] + "_" + QString::number(k);
        const QString& decl = declared[i];
        ColumnInfo c{name, FieldType::String, 0};
        if (!decl.isEmpty()) {
            c = ColumnFromDecl(name, decl);
            // AutoInc is reported as Integer.
            if (c.type == FieldType::AutoInc)
                c.type = FieldType::Integer;
        } else if (seen[size_t(i)] != SQLITE_NULL) {
            c.type = storageType(seen[size_t(i)]);
        } else {
            // Built only when a column has neither a declared type nor a value, since it parses
            // the text and may ask the database for table columns.
            if (!expressions)
                expressions = std::make_unique<ExpressionTypes>(GetDatabase(), ToSqlite(sql_));
            c.type = expressions->typeOf(i);
        }
        cols << c;
    }
    return cols;
}

void NumberSum::Add(double value)
{
    // The part of each addition lost to rounding is added to carry_, taking it from the larger
    // operand. For example, 1e16 + 1 rounds back to 1e16, so carry_ becomes 1; after a second 1,
    // Value() gives 1e16 + 2 exactly.
    const double sum = sum_ + value;
    carry_ += std::abs(sum_) >= std::abs(value) ? (sum_ - sum) + value : (value - sum) + sum_;
    sum_ = sum;
}

bool Query::FitsInMemory() const
{
    // True when nothing has moved to a file and either the whole result is already in rows_ or the
    // count is at most SmallRows. rowCount may run a count statement to learn that count.
    return !store_ && (count_ == int(rows_.size()) || rowCount() <= SmallRows);
}

ColumnTotal Query::Total(int column) const
{
    checkActive();
    // Dropping the final ORDER BY leaves the sum unchanged and spares SQLite the sort.
    const QString whole = WithoutFinalOrder(ToSqlite(sql_));
    auto st = prepare(whole);
    if (column < 0 || column >= st->ColumnCount())
        throw DbError(QString("열 번호 %1이(가) 범위를 벗어났습니다.").arg(column));
    // A column its name alone picks out is read by itself, so that SQLite reads nothing the other
    // columns need (a joined table's rows).
    const QString name = st->ColumnName(column);
    int named = 0;
    for (int i = 0; i < st->ColumnCount(); ++i)
        named += st->ColumnName(i).compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    // In brackets, a name never falls back to a text literal as a double-quoted one does.
    if (named == 1 && !name.contains(']')) {
        // When two columns share the name, the whole statement is read and the column number is
        // kept.
        st = prepare("SELECT [" + name + "] FROM (" + whole + "\n)");
        column = 0;
    }
    NumberSum sum;
    ColumnTotal total;
    while (st->Step()) {
        sum.Add(st->Column(column).toDouble());
        ++total.rows;
    }
    total.sum = sum.Value();
    return total;
}

int Query::rowsRead() const
{
    return store_ ? store_->Count() : int(rows_.size());
}

bool Query::readRow() const
{
    // When the statement ends, readRest may put the unlimited statement in its place; otherwise
    // stopReading clears reading_, which ends the loop.
    while (reading_) {
        if (!reading_->Step()) {
            if (!readRest())
                stopReading();
            continue;
        }
        // Once no first-page rows are left to skip, a row goes straight from the statement into
        // the file, with no QVariants built.
        if (store_ && firstPage_.isEmpty()) {
            store_->Append(reading_->Handle());
            return true;
        }
        Row row;
        row.reserve(reading_->ColumnCount());
        for (int i = 0; i < reading_->ColumnCount(); ++i)
            row << reading_->Column(i);
        // A row the first page already gave is dropped, and the next one is read.
        if (givenAlready(row))
            continue;
        keep(std::move(row));
        return true;
    }
    return false;
}

void Query::keep(Row row) const
{
    if (store_) {
        store_->Append(row);
        return;
    }
    rowsBytes_ += rowBytes(row);
    rows_.push_back(std::move(row));
    // Past MemoryBytes every row moves to a ResultStore sized by the first row, and memory is
    // released; rowsBytes_ is read only while store_ is null.
    if (rowsBytes_ > MemoryBytes) {
        store_ = std::make_unique<ResultStore>(int(rows_.front().size()));
        for (const Row& r : rows_)
            store_->Append(r);
        rows_.clear();
        rows_.shrink_to_fit();
    }
}

bool Query::readRest() const
{
    if (!rest_)
        return false;
    // rest_ is moved out first, so the switch happens at most once.
    std::unique_ptr<Statement> whole = std::move(rest_);
    // Fewer rows than the limit: the first page was the whole result.
    if (rowsRead() < FirstRows)
        return false;
    // Rows that sort alike may come in another order without the limit: the first page stays as it
    // was shown, and the whole statement gives every other row in its order.
    for (const Row& row : rows_)
        ++firstPage_[rowKey(row)];
    reading_ = std::move(whole);
    return true;
}

bool Query::givenAlready(const Row& row) const
{
    if (firstPage_.isEmpty())
        return false;
    const auto it = firstPage_.find(rowKey(row));
    if (it == firstPage_.end())
        return false;
    // The entry goes at zero, so firstPage_ empties once every first-page row has been met, and
    // readRow takes its direct path to the file again.
    if (--*it == 0)
        firstPage_.erase(it);
    return true;
}

void Query::stopReading() const
{
    // The guard makes a second call do nothing.
    if (!reading_)
        return;
    reading_.reset();
    rest_.reset();
    firstPage_.clear();
    GetDatabase().ReadingEnded(this);
    if (store_)
        store_->Finish();
    count_ = rowsRead();
}

void Query::FinishReading() const
{
    // Reads every remaining row into the result, after which readRow has let the statement go.
    while (readRow()) {
    }
}

void Query::closeCursor()
{
    // ReadingEnded is called only if the statement was still held, since stopReading calls it
    // otherwise, so each ReadingStarted gets one ReadingEnded.
    if (reading_) {
        reading_.reset();
        GetDatabase().ReadingEnded(this);
    }
    rest_.reset();
    firstPage_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    rowsBytes_ = 0;
    store_.reset();
    count_ = -1;
}

int Query::rowCount() const
{
    if (count_ >= 0)
        return count_;
    // Nothing has written since the statement started, so the count agrees with the rows it gives.
    try {
        // Counts through a separate count(*) over the statement without its final ORDER BY, and
        // caches the answer in count_.
        auto count = prepare("SELECT count(*) FROM (" + WithoutFinalOrder(ToSqlite(sql_)) + "\n)");
        // Steps the count(*) statement once to reach its single row.
        count->Step();
        count_ = int(count->ColumnInt64(0));
    } catch (const DbError&) {
        // Not a statement that can be counted apart (a PRAGMA): read it to its end.
        while (readRow()) {
        }
    }
    return count_;
}

bool Query::hasRow(int pos)
{
    // Reads until row `pos` is in hand or the result ends; a negative pos reads nothing and gives
    // false.
    while (pos >= rowsRead() && readRow()) {
    }
    return pos >= 0 && pos < rowsRead();
}

Row Query::fetchRow(int pos)
{
    // A position past the end gives a row of NULLs, one per field.
    if (!hasRow(pos))
        return Row(FieldCount());
    if (!store_)
        return rows_[size_t(pos)];
    // A walk takes the rows after this one next: their page is read back once, when it is whole.
    hasRow(pos - pos % ResultStore::PageRows + ResultStore::PageRows - 1);
    return store_->Row(pos);
}

}
