/*
 * Inserts rows into one table through a single prepared INSERT over a fixed list of columns,
 * storing each value the way a field of that column would store it. The constructor resolves the
 * named columns once and prepares the statement. Add then converts each row's values through a
 * throwaway ValueSlot and runs that same statement. ExecOnRow turns a write that changed no row
 * into the deleted-row error.
 */
#include "platform/db/RowWrite.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <algorithm>

namespace db {

namespace {

// Holds the value a field stores, in place of a dataset's row.
class ValueSlot final : public FieldRow {
public:
    // The row index is ignored because the slot holds a single value, so every read and write a
    // Field makes lands in `held`.
    QVariant Value(int) const override { return held; }
    void Assign(int, const QVariant& value) override { held = value; }
    QVariant held;
};

// Matches each requested field against the table's columns case-insensitively. The result keeps
// the caller's order but takes the column's own spelling, type and size. An unknown field throws a
// DbError naming it.
QList<ColumnInfo> ColumnsNamed(const Database& database, const QString& table, const QStringList& fields)
{
    const QList<ColumnInfo> all = database.Columns(table);
    QList<ColumnInfo> named;
    for (const QString& name : fields) {
        const auto it = std::find_if(all.begin(), all.end(), [&name](const ColumnInfo& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == all.end())
            throw DbError(QString("필드 '%1'을(를) 찾을 수 없습니다.").arg(name));
        named << *it;
    }
    return named;
}

QString InsertInto(const QString& table, const QList<ColumnInfo>& columns)
{
    QStringList names, marks;
    for (const ColumnInfo& c : columns) {
        names << QuoteName(c.name);
        marks << "?";
    }
    return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(QuoteName(table), names.join(", "), marks.join(", "));
}

}

// insert_ is built from columns_, which already holds the resolved columns because it is declared
// before insert_.
RowInsert::RowInsert(Database& database, const QString& table, const QStringList& fields)
    : database_(database), columns_(ColumnsNamed(database, table, fields)),
      insert_(database.Prepared(InsertInto(table, columns_)))
{
}

void RowInsert::Add(const QVariantList& values)
{
    QVariantList stored;
    for (int i = 0; i < columns_.size(); ++i) {
        ValueSlot slot;
        // When `values` is shorter than the columns, value(i) hands SetValue an invalid QVariant
        // for each missing value.
        Field(slot, 0, columns_[i].name, columns_[i].type, columns_[i].size).SetValue(values.value(i));
        stored << slot.held;
    }
    database_.Exec(*insert_, stored);
}

void ExecOnRow(Database& database, const QString& sql, const QVariantList& values)
{
    // Zero changed rows is read as the keyed row no longer being there.
    if (database.Exec(sql, values) == 0)
        throw DbError(RowGoneText());
}

}
