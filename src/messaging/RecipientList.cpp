/*
 * Walks an open data set first to last, calling back per row.
 */
#include "messaging/RecipientList.h"

#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"

void ReadRecipientList(db::DataSet& list, const std::function<void()>& row, const ListProgress& progress)
{
    if (!list.Active())
        return;
    // Held until return, keeping the grids on the list still while it moves.
    const db::ControlsOff still(list);
    const int count = list.RecordCount();
    for (list.First(); !list.Eof(); list.Next()) {
        row();
        if (progress)
            progress(list.RecNo(), count);
    }
}
