#pragma once
#include <QObject>
#include <QString>

namespace db {
class Table;
}

// The change of one field: an empty member keeps the field's present value.
struct FieldChange {
    QString NewName;
};

// Renames one field of a table, keeping its type, size, data and every other field.
class TParadoxChange : public QObject {
    Q_OBJECT
public:
    explicit TParadoxChange(QObject* owner = nullptr) : QObject(owner) {}

    // An alias of the engine's configuration, or a folder.
    QString DatabaseName;
    QString TableName;

    // Throws db::DbError when the table cannot be opened or has no field `oldName`.
    void ChangeFieldName(const QString& oldName, const QString& newName);
};

// Closes the table, applies the change to its field `fieldName` (an error when it is missing) and opens
// the table again, also when the change fails; the error then goes on to the caller.
void RestructureField(db::Table& table, const QString& fieldName, const FieldChange& change);
