#pragma once
#include "platform/db/Database.h"

#include <QStringList>
#include <QVariantList>

namespace db {

// New rows of one table written by a statement, each value put into its column as a field of that
// column takes it (Field::SetValue): a text cut to the column's width, an empty text as NULL, a
// number given to a text column as its text. A row so written holds what a post through a table
// would have written; the engine numbers the table's AutoInc key. Open tables of the table re-read
// before their next use.
class RowInsert {
public:
    // The fields every row gives, in this order; a field the table lacks is a DbError.
    RowInsert(Database& database, const QString& table, const QStringList& fields);
    // One row: its values in the order of the fields.
    void Add(const QVariantList& values);

private:
    Database& database_;
    QList<ColumnInfo> columns_;
    StatementUse insert_;
};

// Runs a statement that writes one row by its key; when the row is no longer there, the DbError of
// a post on a row that was deleted meanwhile.
void ExecOnRow(Database& database, const QString& sql, const QVariantList& values);

}
