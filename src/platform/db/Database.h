#pragma once
#include "platform/db/Schema.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace db {

class Statement;

// A query still reading its result from an open statement, as the connection asks it to read the rest.
class PendingRead {
public:
    // Reads the rest of the result now (the connection is about to write).
    virtual void FinishReading() const = 0;

protected:
    ~PendingRead() = default;
};

// An open table as the connection tells it of writes to its table and puts it back after a rollback.
class WatchedTable {
public:
    virtual const QString& TableName() const = 0;
    // Another cursor or a statement wrote to the table: re-read before the next use.
    virtual void Invalidate() = 0;

protected:
    ~WatchedTable() = default;

private:
    friend class Database;
    // The open table that this one follows as a detail, if any.
    virtual WatchedTable* masterTable() const = 0;
    // Back in step after a rollback: see Transaction.
    virtual void recover() noexcept = 0;
};

// A column as the layer reads it back from the file: the declared type names the field type.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
};

// An index as it stands in the file. The primary index has an empty name; `rowid` marks an AutoInc
// primary key, which is the table's own row order and cannot be dropped.
struct IndexInfo {
    QString name;
    QStringList fields;
    QList<bool> descending;
    QList<bool> nocase;
    bool unique = false;
    bool primary = false;
    bool rowid = false;
};

// Columns and indexes of a table as they stand in the file.
struct TableSchema {
    QList<ColumnInfo> columns;
    QList<IndexInfo> indexes;
};

// A statement of the connection's cache, held for one use: reset (and so holding no lock on the file)
// when the use ends.
class StatementUse {
public:
    explicit StatementUse(std::shared_ptr<Statement> st) : st_(std::move(st)) {}
    ~StatementUse();
    StatementUse(StatementUse&&) = default;
    Statement& operator*() const { return *st_; }

private:
    std::shared_ptr<Statement> st_;
};

// The one connection to the data folder's database file "Beauty.sqlite". Tables and queries on it
// must be gone before it is destroyed; closing it with tables open leaves them unusable until reopened.
class Database {
public:
    static QString FileName() { return "Beauty.sqlite"; }

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (and creates when missing) the database file of a data folder; throws DbError.
    void Open(const QString& folder);
    // A transaction still open is rolled back; never fails.
    // What SQLite asks of a long-lived connection before it closes: statistics for the tables whose
    // queries of this connection would have chosen better with them (a report of a period takes its
    // date index only then). A file that cannot be written keeps the old ones.
    void Optimize() noexcept;
    void Close() noexcept;
    bool IsOpen() const { return handle_ != nullptr; }
    QString Folder() const { return folder_; }
    QString FilePath() const;
    sqlite3* Handle() const;

    // Runs one statement with positional values; gives the number of rows it changed. Open tables on
    // the tables it wrote, but `origin`, re-read before their next use.
    int Exec(const QString& sql, const QVariantList& values = {}, const WatchedTable* origin = nullptr);
    // The same with a statement prepared once and run many times.
    int Exec(Statement& st, const QVariantList& values = {}, const WatchedTable* origin = nullptr);
    // Deletes every row of the table; open tables on it, but `origin`, re-read before their next use.
    void EmptyTable(const QString& table, const WatchedTable* origin = nullptr);

    // Read for every table at once and kept until the file's schema changes. Table names match without
    // regard to case; a missing table is a DbError.
    bool TableExists(const QString& name) const;
    QStringList TableNames() const;
    QList<ColumnInfo> Columns(const QString& table) const;
    QList<IndexInfo> Indexes(const QString& table) const;
    TableSchema Schema(const QString& table) const;

    // A statement prepared once and kept for the connection (a cursor's reads and writes); a statement
    // of the same text still in use gives a new one.
    StatementUse Prepared(const QString& sql);

    void CreateTable(const TableDef& def);
    // True when the primary index and every secondary index of the declaration are there.
    bool IndexesExist(const TableDef& def) const;
    void DropIndexes(const QString& table);
    void CreateIndexes(const TableDef& def);
    void AddColumn(const QString& table, const FieldDef& field);
    void RenameColumn(const QString& table, const QString& oldName, const QString& newName);
    // Packing: rebuilding a table's indexes, and giving the free space of the file back to the disk,
    // which is one pass for any number of tables. Neither runs inside a transaction.
    void RebuildIndexes(const QString& table);
    void GiveSpaceBack();
    void Pack(const QStringList& tables);
    void Pack(const QString& table) { Pack(QStringList{table}); }

    bool InTransaction() const;
    // Where the file stands for this connection while it is inside a transaction: the mark moves
    // with each of its own writes and each end of a transaction, and nothing else can write the file
    // before the transaction ends. 0 outside a transaction, when another program may write at any time.
    qint64 ReadMark() const;

    // Open tables register so that a change through another cursor or a statement reaches them.
    void Register(WatchedTable* table);
    void Unregister(WatchedTable* table);
    // Tells every open table on the tables written since the last call, but `origin`, to re-read.
    void NotifyChanges(const WatchedTable* origin = nullptr);
    // True when a statement wrote to the table since the open tables were last told.
    bool WrittenSinceNotice(const QString& table) const { return changed_.contains(table, Qt::CaseInsensitive); }
    void InvalidateAll();

    // Queries still reading their result from an open statement. Before the connection writes, each
    // reads the rest: a pending statement would hold the write's commit back and could see its rows.
    void ReadingStarted(const PendingRead* query);
    void ReadingEnded(const PendingRead* query);
    void FinishReads();

private:
    friend class Transaction;
    friend class Table;
    static void updateHook(void* self, int op, const char* database, const char* table, long long rowid);
    static int commitHook(void* self);
    static void rollbackHook(void* self);
    // After a rollback: every open table drops its pending edit and reads its rows again, masters
    // before their details.
    void recoverTables() noexcept;

    sqlite3* handle_ = nullptr;
    QString folder_;
    QList<WatchedTable*> tables_;
    // The tables written since the last notice: one or a few, so a list, compared in place.
    QStringList changed_;
    QByteArray lastChanged_;
    int savepoints_ = 0;
    qint64 transactions_ = 1;
    bool recovering_ = false;
    QList<const PendingRead*> reading_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    struct SchemaCache {
        qint64 version = -1;
        // By lower-case name.
        QHash<QString, TableSchema> tables;
        QSet<QString> indexNames;
    };
    const SchemaCache& schemas() const;
    const TableSchema& schemaOf(const QString& table) const;
    mutable std::unique_ptr<Statement> schemaVersion_;
    mutable SchemaCache schemaCache_;
};

// A transaction scope: rolls back unless committed. Scopes nest (as savepoints).
//
// A scope that ends without Commit (an exception left it, or Commit itself failed) rolls back what it
// wrote and puts every open table of the connection back in step with the file: a pending edit or
// insert is dropped, the rows are read again, and each table stays on the row it was on (by row
// number) where that row is still there, else on the row now at its place. A detail stays on its row
// when its master's row is still there. Callers then only show the error.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    QString name_;
    bool done_ = false;
};

QString QuoteName(const QString& name);
// The field type that a declared column type stands for, and the String width in it.
ColumnInfo ColumnFromDecl(const QString& name, const QString& declType);

}
