#include "platform/db/Database.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QtGlobal>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace db {

namespace {

// Gives the column declaration for a field; ColumnFromDecl reads it back. For example, a String of
// size 30 becomes "TEXT(30)" and returns as String 30, and an AutoInc that is not the row key
// becomes "AUTOINC".
QString declaredType(const FieldDef& f, bool rowidKey)
{
    switch (f.type) {
    case FieldType::String:
        return QString("TEXT(%1)").arg(f.size);
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::Float:
        return "REAL";
    case FieldType::AutoInc:
        return rowidKey ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "AUTOINC";
    case FieldType::Boolean:
        return "BOOLEAN";
    case FieldType::Memo:
        return "TEXT";
    case FieldType::Blob:
        return "BLOB";
    }
    // Reached only for a type value outside the listed cases.
    return "TEXT";
}

// An AutoInc field that is the whole primary key becomes SQLite's own row number.
bool hasRowidKey(const TableDef& def)
{
    // A composite key or no key never becomes the row number. For example, primaryKey {"Id"} with
    // Id declared AutoInc gives true.
    if (def.primaryKey.size() != 1)
        return false;
    // Names match without regard to case; the first field with the key's name decides.
    for (const FieldDef& f : def.fields)
        if (f.name.compare(def.primaryKey.first(), Qt::CaseInsensitive) == 0)
            return f.type == FieldType::AutoInc;
    return false;
}

// SQLite index names are global: each carries its table's name; the primary index has no name of its own.
QString sqliteIndexName(const QString& table, const QString& index)
{
    return table + "$" + index;
}

// Named apart from the tables' own indexes, which the index list reports.
constexpr QChar LookupMark('#');

// For table "Sale" and fields {"Date","Shop"} this gives "Sale#Date_Shop", which schemas()
// recognises by its '#' and leaves out of the index list.
QString sqliteLookupName(const QString& table, const QStringList& fields)
{
    return table + LookupMark + fields.join('_');
}

// The page cache of the connection: a large shop's customer table and the indexes of its detail tables
// stay in memory once read.
constexpr int CacheKiB = 32 * 1024;

QString tableNotFound(const QString& table)
{
    return QString("테이블 '%1'을(를) 찾을 수 없습니다.").arg(table);
}

}

// Embedded double quotes are doubled, so a"b becomes "a""b", and any name can stand as an
// identifier.
QString QuoteName(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// The tests run in order and the first match wins. "TEXT(40)" gives String 40, plain "TEXT" gives
// Memo, "REAL" gives Float, and an empty type stays String of size 0.
ColumnInfo ColumnFromDecl(const QString& name, const QString& declType)
{
    const QString t = declType.toUpper();
    ColumnInfo c{name, FieldType::String, 0};
    // Captures the first number after an opening parenthesis, such as 40 in "VARCHAR( 40)".
    static const QRegularExpression sizeRe("\\(\\s*(\\d+)");
    if (t.contains("AUTOINC")) {
        c.type = FieldType::AutoInc;
    } else if (t.contains("BOOL")) {
        c.type = FieldType::Boolean;
    } else if (t.contains("INT")) {
        c.type = FieldType::Integer;
    } else if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB") || t.contains("STRING")) {
        const auto m = sizeRe.match(t);
        c.size = m.hasMatch() ? m.captured(1).toInt() : 0;
        c.type = c.size > 0 ? FieldType::String : FieldType::Memo;
    } else if (t.contains("BLOB") || t.contains("BINARY")) {
        c.type = FieldType::Blob;
    } else if (!t.isEmpty()) {
        c.type = FieldType::Float;
    }
    return c;
}

namespace {

// The shop's words for a database that does not open: the engine's own text stays out.
QString cannotOpenText(const QString& path, int code, const QString& layerText = {})
{
    // A non-zero SQLite code is explained by SqliteMeaning; a code of 0 falls back to the text
    // given by the layer.
    const QString meaning = code != 0 ? SqliteMeaning(code) : layerText;
    return QString("데이터베이스를 열 수 없습니다: %1").arg(path) + (meaning.isEmpty() ? QString() : "\n" + meaning);
}

}

Database::Database() = default;

Database::~Database()
{
    Close();
}

void Database::Open(const QString& folder)
{
    // Reopening first releases any earlier handle, its cached statements and its schema cache.
    Close();
    const QString path = QDir(folder).filePath(FileName());
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; that handle gives the
        // extended code, and it is closed before the throw. Without a handle, the plain code and
        // its generic text are used.
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        const QString text = SqliteErrorText(code, QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc)));
        sqlite3_close(h);
        throw DbError(QString("데이터베이스를 열 수 없습니다: %1\n%2").arg(path, text), code, cannotOpenText(path, code));
    }
    handle_ = h;
    folder_ = folder;
    // Extended result codes let DbError tell apart, for example, the different kinds of busy or
    // I/O failure.
    sqlite3_extended_result_codes(h, 1);
    // A literal in double quotes must fail, not turn silently into a column name or a string.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Waits up to 5000 ms for another program's lock before a statement fails as busy.
    sqlite3_busy_timeout(h, 5000);
    // The three hooks receive this object; they fill changed_ and advance transactions_, which
    // NotifyChanges and ReadMark use.
    sqlite3_update_hook(h, &Database::updateHook, this);
    sqlite3_commit_hook(h, &Database::commitHook, this);
    sqlite3_rollback_hook(h, &Database::rollbackHook, this);
    // Opening writes nothing, so that a full disk or another program's write lock still lets the
    // shop read its data.
    try {
        Exec("PRAGMA journal_mode=DELETE");
        // EXTRA, not FULL: a commit also puts the removal of its rollback journal on the disk, so
        // that a power cut right after it cannot roll it back.
        Exec("PRAGMA synchronous=EXTRA");
        Exec("PRAGMA foreign_keys=OFF");
        // A negative cache_size counts KiB, so -32768 asks for 32 MiB of page cache.
        Exec(QString("PRAGMA cache_size=%1").arg(-CacheKiB));
        // Reading the schema proves that the file is a database.
        Exec("SELECT count(*) FROM sqlite_master");
    } catch (const DbError& e) {
        // The half-opened handle is closed, so IsOpen() is false after the throw.
        Close();
        throw DbError(QString("데이터베이스를 열 수 없습니다: %1\n%2").arg(path, e.Message()), e.Code(),
                      cannotOpenText(path, e.Code(), e.ShopText()));
    }
}

void Database::Close() noexcept
{
    if (!handle_)
        return;
    try {
        // Close is noexcept, so a query that fails while finishing its read is only logged.
        FinishReads();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    reading_.clear();
    // Cached statements are dropped before the handle is closed; sqlite3_close_v2 defers the
    // actual close while any statement still held elsewhere is alive.
    statements_.clear();
    schemaVersion_.reset();
    schemaCache_ = {};
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    savepoints_ = 0;
}

void Database::Optimize() noexcept
{
    // Skipped inside a transaction. analysis_limit=400 bounds the rows that each index's analysis
    // scans.
    if (handle_ && !InTransaction())
        sqlite3_exec(handle_, "PRAGMA analysis_limit=400; PRAGMA optimize", nullptr, nullptr, nullptr);
}

QString Database::FilePath() const
{
    return QDir(folder_).filePath(FileName());
}

sqlite3* Database::Handle() const
{
    if (!handle_)
        throw DbError("데이터베이스가 열려 있지 않습니다.");
    return handle_;
}

int Database::Exec(const QString& sql, const QVariantList& values, const WatchedTable* origin)
{
    Statement st(Handle(), sql);
    return Exec(st, values, origin);
}

int Database::Exec(Statement& st, const QVariantList& values, const WatchedTable* origin)
{
    // Pending reads finish first, so that no open statement holds the write's commit back.
    FinishReads();
    // Clears any earlier run of a reused statement before new values are bound at positions 1, 2
    // and so on.
    st.Reset();
    for (int i = 0; i < values.size(); ++i)
        st.Bind(i + 1, values[i]);
    // sqlite3_changes() would keep an older count through a statement that changes no rows.
    const sqlite3_int64 before = sqlite3_total_changes64(Handle());
    // Any result rows are stepped through and discarded.
    while (st.Step()) {
    }
    st.Reset();
    NotifyChanges(origin);
    // For example, a total of 100 before and 103 after gives 3.
    return int(sqlite3_total_changes64(handle_) - before);
}

void Database::EmptyTable(const QString& table, const WatchedTable* origin)
{
    // Exec already notifies for rows the update hook reported.
    Exec("DELETE FROM " + QuoteName(table), {}, origin);
    // SQLite empties a whole table at once, without telling the update hook of its rows.
    if (!changed_.contains(table, Qt::CaseInsensitive))
        changed_ << table;
    // Notifies a second time, now with the table name that was added by hand.
    NotifyChanges(origin);
}

bool Database::TableExists(const QString& name) const
{
    // The cache is keyed by lower-case name, so "Sale" and "SALE" find the same table.
    return schemas().tables.contains(name.toLower());
}

QStringList Database::TableNames() const
{
    // Read from the file on each call rather than from the cache: sorted by name, with SQLite's
    // internal tables left out.
    Statement st(Handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    QStringList names;
    while (st.Step())
        names << st.Column(0).toString();
    return names;
}

QList<ColumnInfo> Database::Columns(const QString& table) const
{
    return schemaOf(table).columns;
}

QList<IndexInfo> Database::Indexes(const QString& table) const
{
    return schemaOf(table).indexes;
}

const TableSchema& Database::schemaOf(const QString& table) const
{
    const auto& tables = schemas().tables;
    const auto it = tables.find(table.toLower());
    if (it == tables.end())
        throw DbError(tableNotFound(table));
    return *it;
}

// Every table's columns and indexes in two statements, the first time they are asked for after the
// file's schema has changed: opening the program asks for all of them.
const Database::SchemaCache& Database::schemas() const
{
    if (!schemaVersion_)
        schemaVersion_ = std::make_unique<Statement>(Handle(), "PRAGMA schema_version");
    schemaVersion_->Reset();
    const qint64 version = schemaVersion_->Step() ? schemaVersion_->ColumnInt64(0) : -1;
    schemaVersion_->Reset();
    if (version == schemaCache_.version)
        return schemaCache_;
    // The new cache is built aside and moved in at the end, so a throw while reading leaves the
    // old cache as it was.
    SchemaCache cache;
    cache.version = version;
    {
        // Rows are grouped by table as they arrive: a new table name closes the previous table
        // through finish().
        Statement st(Handle(), "SELECT m.name, c.name, c.type, c.pk FROM sqlite_master m, pragma_table_info(m.name) c "
                               "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'");
        QString table;
        TableSchema* schema = nullptr;
        QList<bool> keys;
        const auto finish = [&] {
            if (!schema)
                return;
            // Only an AutoInc field is ever made SQLite's row-number key.
            if (keys.count(true) == 1 && schema->columns[keys.indexOf(true)].type == FieldType::Integer)
                schema->columns[keys.indexOf(true)].type = FieldType::AutoInc;
            for (int i = 0; i < keys.size(); ++i)
                if (keys[i] && schema->columns[i].type == FieldType::AutoInc)
                    schema->indexes << IndexInfo{QString(), {schema->columns[i].name}, {false}, {false}, true, true, true};
        };
        while (st.Step()) {
            const QString name = st.Column(0).toString();
            if (!schema || name != table) {
                finish();
                table = name;
                schema = &cache.tables[name.toLower()];
                keys.clear();
            }
            schema->columns << ColumnFromDecl(st.Column(1).toString(), st.Column(2).toString());
            // pk is the column's position within the key, and 0 for columns outside it.
            keys << (st.ColumnInt64(3) > 0);
        }
        finish();
    }
    Statement st(Handle(), "SELECT m.name, l.name, l.\"unique\", x.name, x.\"desc\", x.coll, x.key "
                           "FROM sqlite_master m, pragma_index_list(m.name) l, pragma_index_xinfo(l.name) x "
                           "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND l.origin = 'c'");
    QString lastIndex;
    TableSchema* schema = nullptr;
    IndexInfo* info = nullptr;
    while (st.Step()) {
        const QString sqlName = st.Column(1).toString();
        // Every name is recorded, lookups included, so that IndexesExist can find lookup indexes
        // by their names.
        cache.indexNames.insert(sqlName);
        if (sqlName.contains(LookupMark) || st.ColumnInt64(6) != 1)
            continue;
        if (!info || sqlName != lastIndex) {
            lastIndex = sqlName;
            schema = &cache.tables[st.Column(0).toString().toLower()];
            IndexInfo fresh;
            // The name is split at the first '$'. "Sale$ByDate" gives "ByDate", "Sale$" gives an
            // empty name and so the primary index, and a name without '$' is kept whole as a
            // secondary index.
            const int dollar = int(sqlName.indexOf('$'));
            fresh.name = dollar >= 0 ? sqlName.mid(dollar + 1) : sqlName;
            fresh.unique = st.ColumnInt64(2) != 0;
            fresh.primary = dollar >= 0 && fresh.name.isEmpty();
            if (fresh.primary) {
                // The primary index goes first; info is taken after the insert and is used only
                // for this index's columns.
                schema->indexes.prepend(fresh);
                info = &schema->indexes.first();
            } else {
                schema->indexes << fresh;
                info = &schema->indexes.last();
            }
        }
        info->fields << st.Column(3).toString();
        info->descending << (st.ColumnInt64(4) != 0);
        // A column counts as NOCASE only when its collation is NOCASE, which CreateIndexes sets on
        // secondary indexes; lookups use the default collation.
        info->nocase << (st.Column(5).toString().compare("NOCASE", Qt::CaseInsensitive) == 0);
    }
    schemaCache_ = std::move(cache);
    return schemaCache_;
}

StatementUse::~StatementUse()
{
    // The reset releases the statement's read lock, and the cached statement can then be reused.
    if (st_)
        st_->Reset();
}

StatementUse Database::Prepared(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        // A use count of 1 means that only the cache holds the statement, so it is reset and
        // handed out again. While another use holds it, for example two cursors with the same
        // text, a new statement is prepared that is not cached.
        if (it->use_count() == 1) {
            (*it)->Reset();
            return StatementUse(*it);
        }
        return StatementUse(std::make_shared<Statement>(Handle(), sql));
    }
    // Searches build their text from the key's shape: keep the set bounded.
    if (statements_.size() >= 512)
        statements_.clear();
    auto st = std::make_shared<Statement>(Handle(), sql);
    statements_.insert(sql, st);
    return StatementUse(st);
}

TableSchema Database::Schema(const QString& table) const
{
    return schemaOf(table);
}

void Database::CreateTable(const TableDef& def)
{
    // Only the field that is the whole key, when it is AutoInc, is declared as SQLite's INTEGER
    // PRIMARY KEY AUTOINCREMENT.
    const bool rowidKey = hasRowidKey(def);
    QStringList cols;
    for (const FieldDef& f : def.fields) {
        const bool isKey = rowidKey && f.name.compare(def.primaryKey.first(), Qt::CaseInsensitive) == 0;
        cols << QuoteName(f.name) + " " + declaredType(f, isKey);
    }
    // auto_vacuum takes effect only before the first table: packing then gives space back cheaply. Set
    // here, not on opening, so that opening a new file writes nothing.
    if (!InTransaction()) {
        Statement pages(Handle(), "PRAGMA page_count");
        // A page count of 0 means that the file holds nothing yet.
        if (pages.Step() && pages.ColumnInt64(0) == 0)
            Exec("PRAGMA auto_vacuum=INCREMENTAL");
    }
    // The table and its indexes are created together, so a failure leaves neither.
    Transaction tx(*this);
    Exec(QString("CREATE TABLE %1 (%2)").arg(QuoteName(def.name), cols.join(", ")));
    CreateIndexes(def);
    tx.Commit();
}

bool Database::IndexesExist(const TableDef& def) const
{
    // Indexes are matched by name only, not by fields. An AutoInc key is reported as a primary
    // index with an empty name, so it also satisfies the primary test.
    const QList<IndexInfo> present = Indexes(def.name);
    auto has = [&](const QString& name, bool primary) {
        for (const IndexInfo& i : present)
            if (i.primary == primary && i.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!def.primaryKey.isEmpty() && !has(QString(), true))
        return false;
    for (const IndexDef& i : def.indexes)
        if (!has(i.name, false))
            return false;
    const QSet<QString>& names = schemas().indexNames;
    return std::all_of(def.lookups.begin(), def.lookups.end(),
                       [&](const QStringList& fields) { return names.contains(sqliteLookupName(def.name, fields)); });
}

void Database::DropIndexes(const QString& table)
{
    if (!TableExists(table))
        throw DbError(tableNotFound(table));
    QStringList names;
    {
        // The names are collected and the statement is closed before the drops begin. Every CREATE
        // INDEX index goes, including the "Table$" key index and the lookups; a rowid key is no
        // index and stays.
        Statement list(Handle(), "SELECT name FROM pragma_index_list(?1) WHERE origin = 'c'");
        list.Bind(1, table);
        while (list.Step())
            names << list.Column(0).toString();
    }
    Transaction tx(*this);
    for (const QString& n : names)
        Exec("DROP INDEX " + QuoteName(n));
    tx.Commit();
}

void Database::CreateIndexes(const TableDef& def)
{
    Transaction tx(*this);
    // A rowid key needs no index of its own.
    if (!def.primaryKey.isEmpty() && !hasRowidKey(def)) {
        QStringList cols;
        for (const QString& f : def.primaryKey)
            cols << QuoteName(f);
        // IF NOT EXISTS lets a second run create only the indexes that are missing.
        Exec(QString("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                 .arg(QuoteName(sqliteIndexName(def.name, QString())), QuoteName(def.name), cols.join(", ")));
    }
    for (const IndexDef& i : def.indexes) {
        QStringList cols;
        for (const QString& f : i.fields) {
            // A field counts as descending when its name is in i.descending, compared without
            // regard to case.
            const bool desc = i.descending.contains(f, Qt::CaseInsensitive);
            cols << QuoteName(f) + " COLLATE NOCASE" + (desc ? " DESC" : "");
        }
        Exec(QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                 .arg(QuoteName(sqliteIndexName(def.name, i.name)), QuoteName(def.name), cols.join(", ")));
    }
    for (const QStringList& fields : def.lookups) {
        QStringList cols;
        for (const QString& f : fields)
            cols << QuoteName(f);
        Exec(QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                 .arg(QuoteName(sqliteLookupName(def.name, fields)), QuoteName(def.name), cols.join(", ")));
    }
    tx.Commit();
}

void Database::AddColumn(const QString& table, const FieldDef& field)
{
    // A table's row-number key can only be declared when the table is created.
    if (field.type == FieldType::AutoInc)
        throw DbError("자동 번호 필드는 나중에 추가할 수 없습니다.");
    Exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QuoteName(table), QuoteName(field.name), declaredType(field, false)));
}

void Database::RenameColumn(const QString& table, const QString& oldName, const QString& newName)
{
    Exec(QString("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(QuoteName(table), QuoteName(oldName), QuoteName(newName)));
}

void Database::RebuildIndexes(const QString& table)
{
    if (!TableExists(table))
        throw DbError(tableNotFound(table));
    if (InTransaction())
        throw DbError("트랜잭션 중에는 자료를 정리할 수 없습니다.");
    // Rebuilds every index of the table from its rows.
    Exec("REINDEX " + QuoteName(table));
}

void Database::GiveSpaceBack()
{
    if (InTransaction())
        throw DbError("트랜잭션 중에는 자료를 정리할 수 없습니다.");
    Statement mode(Handle(), "PRAGMA auto_vacuum");
    // auto_vacuum 2 means INCREMENTAL, as CreateTable sets on a new file. incremental_vacuum
    // without a count frees every free page; otherwise VACUUM rewrites the whole file.
    const bool incremental = mode.Step() && mode.ColumnInt64(0) == 2;
    mode.Reset();
    Exec(incremental ? "PRAGMA incremental_vacuum" : "VACUUM");
}

void Database::Pack(const QStringList& tables)
{
    // Every name is checked before any work starts, so a missing table stops the pack before any
    // index is rebuilt.
    for (const QString& table : tables)
        if (!TableExists(table))
            throw DbError(tableNotFound(table));
    for (const QString& table : tables)
        RebuildIndexes(table);
    GiveSpaceBack();
}

bool Database::InTransaction() const
{
    // Autocommit off means a BEGIN is still open on this connection.
    return handle_ && sqlite3_get_autocommit(handle_) == 0;
}

qint64 Database::ReadMark() const
{
    if (!InTransaction())
        return 0;
    constexpr int ChangeBits = 40;
    // The count of transaction ends sits above bit 40, with the low 40 bits of the change count
    // below. For example, 3 ends and 5 changes give (3 << 40) | 5. transactions_ starts at 1, so
    // the mark is never 0 inside a transaction.
    return (transactions_ << ChangeBits) | (sqlite3_total_changes64(handle_) & ((qint64(1) << ChangeBits) - 1));
}

void Database::ReadingStarted(const PendingRead* query)
{
    // A query registered twice is still listed once.
    if (!reading_.contains(query))
        reading_ << query;
}

void Database::ReadingEnded(const PendingRead* query)
{
    reading_.removeAll(query);
}

void Database::FinishReads()
{
    // Each query leaves the list as it reaches its end.
    while (!reading_.isEmpty())
        reading_.first()->FinishReading();
}

void Database::Register(WatchedTable* table)
{
    if (!tables_.contains(table))
        tables_ << table;
}

void Database::Unregister(WatchedTable* table)
{
    tables_.removeAll(table);
}

void Database::updateHook(void* self, int, const char*, const char* table, long long)
{
    auto* db = static_cast<Database*>(self);
    // A statement that writes many rows names the same table each time.
    if (db->lastChanged_ == table)
        return;
    db->lastChanged_ = table;
    const QString name = QString::fromUtf8(table);
    if (!db->changed_.contains(name, Qt::CaseInsensitive))
        db->changed_ << name;
}

int Database::commitHook(void* self)
{
    ++static_cast<Database*>(self)->transactions_;
    // Returning 0 lets the commit go ahead; a non-zero value would turn it into a rollback.
    return 0;
}

void Database::rollbackHook(void* self)
{
    // A rollback also moves ReadMark, just as a commit does.
    ++static_cast<Database*>(self)->transactions_;
}

void Database::NotifyChanges(const WatchedTable* origin)
{
    if (changed_.isEmpty())
        return;
    // The list is taken before any table is told, so that writes made by an Invalidate handler
    // start a new list. The copy of tables_ lets handlers register or unregister while the loop
    // runs.
    const QStringList changed = std::exchange(changed_, {});
    lastChanged_.clear();
    const QList<WatchedTable*> tables = tables_;
    for (WatchedTable* t : tables)
        if (t != origin && changed.contains(t->TableName(), Qt::CaseInsensitive))
            t->Invalidate();
}

void Database::recoverTables() noexcept
{
    changed_.clear();
    lastChanged_.clear();
    QList<WatchedTable*> order;
    // Places a table's master before the table, but only when that master is registered. For
    // example, a detail D and its master M, registered as D then M, recover as M then D.
    const std::function<void(WatchedTable*)> place = [&](WatchedTable* t) {
        if (order.contains(t))
            return;
        if (WatchedTable* master = t->masterTable(); master && tables_.contains(master))
            place(master);
        order << t;
    };
    for (WatchedTable* t : tables_)
        place(t);
    recovering_ = true;
    for (WatchedTable* t : order)
        // A handler of an earlier table may have closed this one.
        if (tables_.contains(t))
            t->recover();
    recovering_ = false;
}

void Database::InvalidateAll()
{
    // Every open table is told to re-read, whatever was written, so the pending names are dropped.
    changed_.clear();
    lastChanged_.clear();
    const QList<WatchedTable*> tables = tables_;
    for (WatchedTable* t : tables)
        t->Invalidate();
}

Transaction::Transaction(Database& db) : db_(db)
{
    if (db_.InTransaction()) {
        // Nested scopes become savepoints sp1, sp2 and so on, numbered by depth.
        name_ = QString("sp%1").arg(++db_.savepoints_);
        db_.Exec("SAVEPOINT " + name_);
    } else {
        // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout, so a later
        // write in the scope does not fail as busy halfway through.
        db_.Exec("BEGIN IMMEDIATE");
    }
}

Transaction::~Transaction()
{
    if (done_ || !db_.IsOpen())
        return;
    try {
        if (name_.isEmpty()) {
            if (db_.InTransaction())
                db_.Exec("ROLLBACK");
        } else {
            // The depth drops whether or not the rollback can still run, so the next savepoint
            // reuses this number.
            --db_.savepoints_;
            // A failed statement may have ended the whole transaction already.
            if (db_.InTransaction()) {
                // ROLLBACK TO leaves the savepoint open, so RELEASE must close it as well.
                db_.Exec("ROLLBACK TO " + name_);
                db_.Exec("RELEASE " + name_);
            }
        }
    } catch (const std::exception& e) {
        // SQLite rolls back by itself when the file is next read.
        qWarning("rollback failed: %s", e.what());
    }
    // Runs after any scope that was not committed, nested ones included, so that open tables drop
    // what the rollback undid.
    db_.recoverTables();
}

void Transaction::Commit()
{
    if (done_)
        return;
    // The outer scope commits, while a nested scope folds its work into the enclosing one. If Exec
    // throws, done_ stays false and the destructor rolls back.
    if (name_.isEmpty()) {
        db_.Exec("COMMIT");
    } else {
        db_.Exec("RELEASE " + name_);
        --db_.savepoints_;
    }
    done_ = true;
}

}
