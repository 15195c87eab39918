/*
 * Renames a table's field through the database layer. ChangeFieldName resolves DatabaseName to a
 * folder, opens that database and a table handle on it, and hands the work to RestructureField.
 * RestructureField closes the table, finds the field's stored spelling and renames it, reopening
 * the table whether or not the rename succeeds.
 */
#include "data/ParadoxChange.h"

#include "common/DataAlias.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Table.h"

namespace {
// The folder behind an alias, or the name itself when it is no alias.
QString DatabaseFolder(const QString& databaseName)
{
    // Alias names are compared without regard to case, and the first match gives its data path.
    for (const QString& alias : db::Engine().AliasNames())
        if (alias.compare(databaseName, Qt::CaseInsensitive) == 0)
            return GetAliasDataPath(alias);
    return databaseName;
}
}

void TParadoxChange::ChangeFieldName(const QString& oldName, const QString& newName)
{
    db::Database database;
    database.Open(DatabaseFolder(DatabaseName));
    db::Table table(database, TableName);
    RestructureField(table, oldName, FieldChange{newName});
}

void RestructureField(db::Table& table, const QString& fieldName, const FieldChange& change)
{
    table.Close();
    db::Database& database = table.GetDatabase();
    if (!database.TableExists(table.TableName()))
        throw db::DbError(QString("테이블 '%1'을(를) 찾을 수 없습니다.").arg(table.TableName()));
    QString current;
    for (const db::ColumnInfo& column : database.Columns(table.TableName()))
        if (column.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            current = column.name;
    if (current.isEmpty())
        throw db::DbError(QString("필드 '%1'을(를) 찾을 수 없습니다.").arg(fieldName));
    try {
        if (!change.NewName.isEmpty())
            database.RenameColumn(table.TableName(), current, change.NewName);
    } catch (...) {
        // The table is reopened before the error is rethrown, so the caller gets its table back
        // open in either case.
        table.Open();
        throw;
    }
    table.Open();
}
