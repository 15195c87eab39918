/*
 * Keeps rows in a private SQLite database holding a single table r with untyped columns c0, c1 and
 * so on, so each value keeps its own storage class. The table is filled inside one open
 * transaction through a prepared INSERT. Append binds either another statement's current row or a
 * QVariant list, Finish commits, and Row serves a position from one cached page, read through a
 * prepared SELECT by rowid.
 */
#include "platform/db/ResultStore.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QStringList>

#include <sqlite3.h>

namespace db {

namespace {
void check(sqlite3* db, int rc)
{
    // SQLITE_DONE and SQLITE_ROW pass as success, so results of step can be checked too.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throwSqliteError(db, "임시 결과 파일");
}
}

ResultStore::ResultStore(int columns) : columns_(columns)
{
    // An empty file name gives a private database that SQLite deletes when it is closed.
    if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("임시 결과 파일을 만들 수 없습니다.");
    }
    QStringList cols, marks;
    for (int i = 0; i < columns; ++i) {
        cols << QString("c%1").arg(i);
        marks << "?";
    }
    const QByteArray create = QString("CREATE TABLE r (%1)").arg(cols.join(", ")).toUtf8();
    const QByteArray insert = QString("INSERT INTO r VALUES (%1)").arg(marks.join(", ")).toUtf8();
    try {
        // Without a journal and without syncing, nothing is written for recovery; a negative
        // cache_size is taken in KiB, so the page cache is held to about 2000 KiB.
        check(db_, sqlite3_exec(db_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2000", nullptr, nullptr, nullptr));
        check(db_, sqlite3_exec(db_, create.constData(), nullptr, nullptr, nullptr));
        // The transaction stays open until Finish, so the inserts are not committed one by one.
        check(db_, sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr));
        check(db_, sqlite3_prepare_v2(db_, insert.constData(), -1, &insert_, nullptr));
        check(db_, sqlite3_prepare_v2(db_, "SELECT * FROM r WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2", -1, &select_, nullptr));
    } catch (...) {
        // Finalizing a statement that was never prepared (still null) does nothing.
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
        throw;
    }
}

ResultStore::~ResultStore()
{
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
}

void ResultStore::Append(sqlite3_stmt* source)
{
    for (int i = 0; i < columns_; ++i)
        sqlite3_bind_value(insert_, i + 1, sqlite3_column_value(source, i));
    check(db_, sqlite3_step(insert_));
    sqlite3_reset(insert_);
    ++count_;
}

void ResultStore::Append(const QVariantList& row)
{
    // The row must have at least columns_ values.
    for (int i = 0; i < columns_; ++i)
        check(db_, bindValue(insert_, i + 1, row[i]));
    check(db_, sqlite3_step(insert_));
    sqlite3_reset(insert_);
    ++count_;
}

void ResultStore::Finish()
{
    check(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
}

QVariantList ResultStore::Row(int pos)
{
    // A position out of range gives a row of NULLs.
    if (pos < 0 || pos >= count_)
        return QVariantList(columns_);
    if (pageStart_ < 0 || pos < pageStart_ || pos >= pageStart_ + PageRows) {
        // For example, pos 300 gives a page start of 256.
        pageStart_ = pos - pos % PageRows;
        page_.clear();
    }
    if (pos >= pageStart_ + int(page_.size())) {
        // A page read while rows were still arriving is completed, not read again. Rows were
        // inserted in order, so row number n + 1 holds position n.
        sqlite3_bind_int64(select_, 1, pageStart_ + qint64(page_.size()) + 1);
        sqlite3_bind_int(select_, 2, PageRows - int(page_.size()));
        while (sqlite3_step(select_) == SQLITE_ROW) {
            QVariantList r;
            r.reserve(columns_);
            for (int i = 0; i < columns_; ++i)
                r << columnValue(select_, i);
            page_.push_back(std::move(r));
        }
        sqlite3_reset(select_);
    }
    return page_[size_t(pos - pageStart_)];
}

}
