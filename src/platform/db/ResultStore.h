#pragma once
#include <QVariantList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The rows of a large query result, kept in a private temporary database file instead of memory and
// read back a page at a time. It has its own connection, so that no transaction of the program's
// connection (and no rollback of one) touches it.
class ResultStore {
public:
    // Rows are read back in pages of this many, each starting at a multiple of it.
    static constexpr int PageRows = 128;

    explicit ResultStore(int columns);
    ~ResultStore();
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    // Appends the row on which a statement of any connection stands.
    void Append(sqlite3_stmt* source);
    void Append(const QVariantList& row);
    // Ends the filling; rows can be read from then on.
    void Finish();
    int Count() const { return count_; }
    QVariantList Row(int pos);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    int columns_;
    int count_ = 0;
    int pageStart_ = -1;
    std::vector<QVariantList> page_;
};

}
