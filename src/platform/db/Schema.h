#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Declarations of tables: fields in creation order, primary and secondary indexes.
namespace db {

enum class FieldType { String, Integer, Float, AutoInc, Boolean, Memo, Blob };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // bytes of code page 949, for String
};

struct IndexDef {
    QString name;
    QStringList fields;
    QStringList descending; // the fields of `fields` that sort from the highest value down
};

struct TableDef {
    QString name;           // the table's file name without its extension ("Gomast" for Gomast.DB)
    QList<FieldDef> fields;
    QStringList primaryKey; // empty: no primary index
    QList<IndexDef> indexes;
    // Indexes of the engine's own, in the statements' binary order, for the reports that select by
    // these fields or join on them. No table orders by them, and no table lists them.
    QList<QStringList> lookups = {};
};

}
