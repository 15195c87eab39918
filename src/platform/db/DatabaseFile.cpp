#include "platform/db/DatabaseFile.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sqlite3.h>

namespace db {
namespace {

bool sameKind(const FieldDef& field, const ColumnInfo& column)
{
    // An integer that is a table's whole key reads back as the row number.
    const auto kind = [](FieldType t) { return t == FieldType::AutoInc ? FieldType::Integer : t; };
    return kind(field.type) == kind(column.type) && (field.type != FieldType::String || field.size == column.size);
}

// The first words of SQLite's quick check of `schema`: "ok" when it passes.
QString quickCheck(const Database& database, const QString& schema)
{
    Statement check(database.Handle(), QString("PRAGMA %1.quick_check(1)").arg(QuoteName(schema)));
    return check.Step() ? check.Column(0).toString() : QString();
}

// A table's declaration in `schema`, or a null string where it has none.
QString declaration(const Database& database, const QString& schema, const QString& table)
{
    Statement sql(database.Handle(), QString("SELECT sql FROM %1.sqlite_master WHERE type = 'table' "
                                             "AND name = ?1 COLLATE NOCASE").arg(QuoteName(schema)));
    sql.Bind(1, table);
    return sql.Step() ? sql.Column(0).toString() : QString();
}

}

AttachedFile::AttachedFile(Database& database, const QString& path, const QString& schema)
    : database_(database), schema_(schema)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3", 16))
        throw DbError(QString("Not an SQLite database: %1").arg(path), SQLITE_NOTADB);
    database_.Exec(QString("ATTACH DATABASE ?1 AS %1").arg(QuoteName(schema_)), {QDir::toNativeSeparators(path)});
}

AttachedFile::~AttachedFile()
{
    try {
        database_.Exec(QString("DETACH DATABASE %1").arg(QuoteName(schema_)));
    } catch (const std::exception&) {
        // The connection lets it go when it closes.
    }
}

bool AttachedFile::IsWhole() const { return quickCheck(database_, schema_) == "ok"; }

QString AttachedFile::Declaration(const QString& table) const { return declaration(database_, schema_, table); }

QList<ColumnInfo> AttachedFile::Columns(const QString& table) const
{
    Statement info(database_.Handle(), QString("SELECT name, type FROM pragma_table_info(?1, ?2)"));
    info.Bind(1, table);
    info.Bind(2, schema_);
    QList<ColumnInfo> columns;
    while (info.Step())
        columns << ColumnFromDecl(info.Column(0).toString(), info.Column(1).toString());
    return columns;
}

bool AttachedFile::HasRows(const QString& table) const
{
    Statement rows(database_.Handle(), QString("SELECT 1 FROM %1.%2 LIMIT 1").arg(QuoteName(schema_), QuoteName(table)));
    return rows.Step();
}

void AttachedFile::CopyRows(const QString& table, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << QuoteName(field);
    database_.Exec(QString("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1").arg(QuoteName(table), quoted.join(", "), QuoteName(schema_)));
}

FileFault CheckFile(const QString& folder, const QList<TableDef>& tables)
{
    Database database;
    database.Open(folder);
    database.Exec("PRAGMA trusted_schema=OFF");
    // The rows are copied into a database made afresh, whose indexes are built anew: the file's own
    // indexes are never used, so their agreement with the rows (what integrity_check adds, at many
    // times the cost) need not be checked.
    if (const QString words = quickCheck(database, "main"); words != "ok") {
        // The engine's own words are for the log.
        qWarning("%s", qPrintable(words));
        return {FileFault::Kind::Damaged, {}, {}};
    }
    for (const TableDef& def : tables) {
        if (!database.TableExists(def.name))
            return {FileFault::Kind::MissingTable, def.name, {}};
        const QList<ColumnInfo> columns = database.Columns(def.name);
        for (const FieldDef& field : def.fields) {
            const auto column = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
                return c.name.compare(field.name, Qt::CaseInsensitive) == 0;
            });
            if (column == columns.end())
                return {FileFault::Kind::MissingField, def.name, field.name};
            if (!sameKind(field, *column))
                return {FileFault::Kind::FieldKind, def.name, field.name};
        }
    }
    return {};
}

void CopyTables(const QString& fromFolder, const QString& folder, const QList<TableDef>& tables)
{
    Database fresh;
    fresh.Open(folder);
    // A work file: the caller puts it on the disk once, whole.
    fresh.Exec("PRAGMA synchronous=OFF");
    // SQLite's own cache size: a larger cache makes each index sort one large run in memory, which
    // takes twice as long as sorting smaller runs and merging them.
    fresh.Exec("PRAGMA cache_size=-2000");
    fresh.Exec("PRAGMA trusted_schema=OFF");
    AttachedFile archive(fresh, QDir(fromFolder).filePath(Database::FileName()), "archive");
    // The indexes once the rows are in: built whole, they take a fraction of the time that keeping
    // them up row by row does. The key's own index stays, to refuse a doubled key.
    for (TableDef def : tables) {
        def.indexes.clear();
        def.lookups.clear();
        fresh.CreateTable(def);
    }
    Transaction tx(fresh);
    for (const TableDef& def : tables) {
        const QString archived = archive.Declaration(def.name);
        if (archived.isNull())
            continue;
        const QString name = QuoteName(def.name);
        // A table declared word for word as ours has its records copied as they are, rows and row
        // numbers alike, at half the cost of reading each field.
        if (archived == declaration(fresh, "main", def.name)) {
            fresh.Exec(QString("INSERT INTO main.%1 SELECT * FROM archive.%1").arg(name));
            continue;
        }
        QStringList fields{"rowid"};
        for (const FieldDef& field : def.fields)
            fields << field.name;
        archive.CopyRows(def.name, fields);
    }
    // Numbers once given to rows deleted since are not given again: a table's counter is the higher of
    // its highest row number (set by the rows copied) and the archive's counter, where that is a number.
    if (!archive.Declaration("sqlite_sequence").isNull()) {
        fresh.Exec("UPDATE main.sqlite_sequence AS s SET seq = a.seq FROM archive.sqlite_sequence AS a "
                   "WHERE a.name = s.name COLLATE NOCASE AND typeof(a.seq) = 'integer' AND a.seq > s.seq");
        fresh.Exec("INSERT INTO main.sqlite_sequence (name, seq) SELECT m.name, a.seq FROM archive.sqlite_sequence a "
                   "JOIN main.sqlite_master m ON m.type = 'table' AND m.name = a.name COLLATE NOCASE "
                   "WHERE typeof(a.seq) = 'integer' AND m.sql LIKE '%AUTOINCREMENT%' "
                   "AND m.name NOT IN (SELECT name FROM main.sqlite_sequence)");
    }
    for (const TableDef& def : tables)
        fresh.CreateIndexes(def);
    tx.Commit();
}

}
