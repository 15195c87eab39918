#pragma once
#include <QString>
#include <QStringList>

namespace db {
// Rewrites a statement written in the dialect of the program's statements (double-quoted string
// literals, table names given as file names, multi-column ALTER TABLE … ADD …) into SQLite.
QString ToSqlite(const QString& statement);

// The same rewrite, one SQLite statement per entry: a multi-column ALTER TABLE becomes one
// statement per column, to be run in order. ToSqlite joins these with ";\n".
QStringList ToSqliteStatements(const QString& statement);

// A SQLite SELECT without its closing ORDER BY, for counting its rows: the order can make SQLite
// read a table through its rows instead of a small index, or sort them all. A statement whose order
// a LIMIT or OFFSET depends on, or that holds several statements, comes back as it is.
QString WithoutFinalOrder(const QString& statement);
}
