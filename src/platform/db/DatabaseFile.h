#pragma once
#include "platform/db/Database.h"

#include <QList>
#include <QString>

// A database file that came from elsewhere (an archive): checked before it is trusted, and its rows
// taken into a file made afresh.
namespace db {

// What keeps a database file from holding the declared tables.
struct FileFault {
    enum class Kind {
        None,
        Damaged,       // SQLite's quick check fails
        MissingTable,  // `table` is not there
        MissingField,  // `table` lacks `field`
        FieldKind,     // `field` of `table` has another type or width
    };
    Kind kind = Kind::None;
    QString table;
    QString field;
};

// Another SQLite file attached to a connection under `schema`, read through it; detached when this
// ends.
class AttachedFile {
public:
    // Throws DbError when the file is no SQLite database or cannot be attached.
    AttachedFile(Database& database, const QString& path, const QString& schema);
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

    // SQLite's quick check passes.
    bool IsWhole() const;
    // A table's declaration, or a null string where the file has none (names match without regard
    // to case).
    QString Declaration(const QString& table) const;
    QList<ColumnInfo> Columns(const QString& table) const;
    bool HasRows(const QString& table) const;
    // Copies the rows of the table, field by field, into the connection's table of that name.
    void CopyRows(const QString& table, const QStringList& fields);

private:
    Database& database_;
    QString schema_;
};

// Opens the database file of `folder` as SQLite opens it (a rollback journal beside it undoes the
// unfinished transaction, a write-ahead log brings in its committed rows), with nothing of its schema
// run, and checks that it is whole and holds every table of `tables` with every field of its
// declaration in its type and width. Throws DbError when the file cannot be read.
FileFault CheckFile(const QString& folder, const QList<TableDef>& tables);

// Makes the database file of `folder` afresh with `tables` and their indexes, and copies into it the
// rows of those of them that the checked file of `fromFolder` holds, with their row numbers and the
// counters of their keys: whatever else that file carries (a trigger, a view, another table or index,
// a changed declaration) stays out. The new file is not yet synced to the disk. Throws DbError.
void CopyTables(const QString& fromFolder, const QString& folder, const QList<TableDef>& tables);

}
