#pragma once
#include <QString>

namespace db {
// Rewrites a statement written in the original engine's dialect (double-quoted string literals,
// table names given as file names, multi-column ALTER TABLE … ADD …) into SQLite.
QString ToSqlite(const QString& statement);
}
