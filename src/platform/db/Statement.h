#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One prepared SQLite statement; errors come back as DbError with the engine's text.
class Statement {
public:
    // Prepares the first statement of the text. Without `rest`, text after it is an error; with it,
    // `rest` receives that text (empty when nothing but blanks and ';' follow).
    Statement(sqlite3* handle, const QString& sql, QString* rest = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a value by 1-based position; an invalid QVariant binds NULL.
    void Bind(int index, const QVariant& value);
    int ParameterCount() const;
    QString ParameterName(int index) const;
    // Steps once; true while a row is there.
    bool Step();
    void Reset();
    int ColumnCount() const;
    QString ColumnName(int i) const;
    QString ColumnDeclType(int i) const;
    QVariant Column(int i) const;
    qint64 ColumnInt64(int i) const;
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Value conversions between QVariant and SQLite: NULL, 64-bit integer, double, text, bytes.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
QVariant columnValue(sqlite3_stmt* stmt, int column);

// The error text of a failed call on the connection.
[[noreturn]] void throwSqliteError(sqlite3* handle, const QString& context = {});

}
