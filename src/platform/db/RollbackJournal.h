#pragma once
#include <QString>

namespace db {

// What SQLite would make of a rollback journal lying beside its database when the database next opens.
enum class JournalState {
    Whole,         // it undoes all of the unfinished transaction, or there is none to undo
    Unreadable,    // the file cannot be read
    Cut,           // it ends before what its headers promise: SQLite would undo only part, without a word
    Damaged,       // a header is not SQLite's, or a record names no page or fails its checksum
    SuperJournal,  // it names a super-journal, a file anywhere, which decides whether it is undone
};

// Reads the journal at `path` as SQLite would play it. A journal that is missing, empty, or whose first
// header is not yet marked as written out changed no page of the database: Whole.
JournalState ReadJournal(const QString& path);

}
