/*
 * Wraps one sqlite3_stmt. The constructor prepares the first statement of a text and either hands
 * back what follows it or refuses it. Bind, Step, Reset and the column readers then drive the
 * statement. Every failure becomes a DbError whose text puts a plain-language meaning before
 * SQLite's own message, and bindValue and columnValue convert between QVariant and SQLite's
 * storage classes.
 */
#include "platform/db/Statement.h"

#include "platform/db/DbError.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

QString SqliteMeaning(int code)
{
    // An extended code carries its primary code in the low byte, so a code such as
    // SQLITE_IOERR_WRITE is reported under SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return "디스크가 가득 찼습니다. 디스크에 빈 공간을 만든 뒤 다시 하십시오.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "다른 프로그램이 자료를 쓰고 있습니다. 잠시 뒤에 다시 하십시오.";
    case SQLITE_IOERR:
        return "디스크를 읽거나 쓰는 중에 오류가 났습니다.";
    case SQLITE_READONLY:
        return "자료 파일이 읽기 전용이라 바꿀 수 없습니다.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "자료 파일이 손상되었습니다. 백업한 자료로 복구하십시오.";
    case SQLITE_CANTOPEN:
        return "자료 파일을 열 수 없습니다.";
    case SQLITE_CONSTRAINT:
        return "같은 자료가 이미 있거나 받을 수 없는 값이라 저장하지 못했습니다.";
    default:
        return "자료를 읽거나 쓰지 못했습니다.";
    }
}

QString SqliteErrorText(int code, const QString& sqliteText)
{
    return SqliteMeaning(code) + "\n" + sqliteText;
}

void throwSqliteError(sqlite3* handle, const QString& context)
{
    // The extended code goes into the DbError, so callers can tell one constraint from another;
    // Table::writeRow checks for SQLITE_CONSTRAINT_UNIQUE that way.
    const int code = sqlite3_extended_errcode(handle);
    QString text = SqliteErrorText(code, QString::fromUtf8(sqlite3_errmsg(handle)));
    if (!context.isEmpty())
        text += "\n" + context;
    throw DbError(text, code);
}

Statement::Statement(sqlite3* handle, const QString& sql, QString* rest) : db_(handle)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, &tail) != SQLITE_OK)
        throwSqliteError(db_, sql);
    // A text holding only blanks or comments prepares without error but yields no statement.
    if (!stmt_)
        throw DbError("빈 문장입니다.");
    // What follows the statement, past the blanks and semicolons that end it.
    const char* const end = text.constData() + text.size();
    // tail points into `text`, so it can be compared with `end`. "SELECT 1;  " leaves nothing
    // after the statement, but "SELECT 1; -- x" leaves "-- x", which is refused when no `rest` is
    // given.
    while (tail && tail < end && *tail != '\0' && std::strchr("; \t\n\r\f\v", *tail))
        ++tail;
    const QString after = tail ? QString::fromUtf8(tail, int(end - tail)) : QString();
    if (rest) {
        *rest = after;
    } else if (!after.isEmpty()) {
        // A second statement after a ';' would run unseen.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        const QString refusal = "한 번에 하나의 문장만 실행할 수 있습니다.";
        // The DbError carries code 0, with the refusal alone as its short message.
        throw DbError(refusal + "\n" + sql, 0, refusal);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        // A Bool binds as the integer 0 or 1.
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, since the local byte array is gone
        // before the statement runs.
        return sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    // Any other type, such as a QString or a date, binds as its toString text in UTF-8.
    default: {
        const QByteArray t = value.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        // Integers always come back as qint64, the type the comparison code in Table checks for.
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // The byte count is passed, so a text is read to its full stored length rather than up to
        // its first zero byte.
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const char* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(stmt, i)));
    }
    default:
        // A SQL NULL gives an invalid QVariant.
        return QVariant();
    }
}

void Statement::Bind(int index, const QVariant& value)
{
    if (bindValue(stmt_, index, value) != SQLITE_OK)
        throwSqliteError(db_);
}

int Statement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(stmt_);
}

QString Statement::ParameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(stmt_, index));
}

bool Statement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The SQL text is captured before the reset so it can be added to the error message. The reset
    // leaves the statement ready for its next use.
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt_));
    sqlite3_reset(stmt_);
    throwSqliteError(db_, sql);
}

void Statement::Reset()
{
    sqlite3_reset(stmt_);
    // Clearing the bindings keeps values from a previous use out of a later use that binds fewer
    // parameters.
    sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::ColumnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Statement::ColumnDeclType(int i) const
{
    // An expression column has no declared type, so it gives an empty string.
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, i));
}

QVariant Statement::Column(int i) const
{
    return columnValue(stmt_, i);
}

qint64 Statement::ColumnInt64(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

}
