#include "platform/db/SqlDialect.h"

namespace db {
QString ToSqlite(const QString& statement)
{
    return statement;
}
}
