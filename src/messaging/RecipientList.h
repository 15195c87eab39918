#pragma once
#include <functional>

namespace db {
class DataSet;
}

// How far a reading of a hand-over list has come: the record number of the row just read, and the
// list's number of rows.
using ListProgress = std::function<void(int recNo, int count)>;

// Reads the hand-over list that an opener left in the data module's DmQuery, for every send form:
// from its first row to its last, with the grids on it held still, `row` takes each row where the
// list stands and `progress` hears of it afterwards. A list that is not open has no rows to read.
void ReadRecipientList(db::DataSet& list, const std::function<void()>& row, const ListProgress& progress = {});
