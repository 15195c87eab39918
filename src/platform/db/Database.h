#pragma once
#include "platform/db/Schema.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace db {

class Statement;
class Table;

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
    void Close() noexcept;
    bool IsOpen() const { return handle_ != nullptr; }
    QString Folder() const { return folder_; }
    QString FilePath() const;
    sqlite3* Handle() const;

    // Runs one statement with positional values; gives the number of rows it changed. Open tables on
    // the tables it wrote, but `origin`, re-read before their next use.
    int Exec(const QString& sql, const QVariantList& values = {}, const Table* origin = nullptr);
    // The same with a statement prepared once and run many times.
    int Exec(Statement& st, const QVariantList& values = {}, const Table* origin = nullptr);

    // Table names match without regard to case.
    bool TableExists(const QString& name) const;
    QStringList TableNames() const;
    QList<ColumnInfo> Columns(const QString& table) const;
    QList<IndexInfo> Indexes(const QString& table) const;

    void CreateTable(const TableDef& def);
    // True when the primary index and every secondary index of the declaration are there.
    bool IndexesExist(const TableDef& def) const;
    void DropIndexes(const QString& table);
    void CreateIndexes(const TableDef& def);
    void AddColumn(const QString& table, const FieldDef& field);
    void RenameColumn(const QString& table, const QString& oldName, const QString& newName);
    // Rebuilds the table's indexes and gives the free space of the file back to the disk.
    void Pack(const QString& table);

    bool InTransaction() const;

    // Open tables register so that a change through another cursor or a statement reaches them.
    void Register(Table* table);
    void Unregister(Table* table);
    // Tells every open table on the tables written since the last call, but `origin`, to re-read.
    void NotifyChanges(const Table* origin = nullptr);
    void InvalidateAll();

private:
    friend class Transaction;
    friend class Table;
    static void updateHook(void* self, int op, const char* database, const char* table, long long rowid);
    // After a rollback: every open table drops its pending edit and reads its rows again, masters
    // before their details.
    void recoverTables() noexcept;

    sqlite3* handle_ = nullptr;
    QString folder_;
    QList<Table*> tables_;
    QSet<QString> changed_;
    QByteArray lastChanged_;
    int savepoints_ = 0;
    bool recovering_ = false;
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
