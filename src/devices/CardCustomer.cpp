/*
 * Reads and updates the current row of the shared customer table Dm->DbGomast for the card
 * devices, so Dm must exist whenever these functions are called.
 */
#include "devices/CardCustomer.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

namespace {
db::Table& customer() { return *Dm->DbGomast; }
}

bool HasCustomer() { return customer().Active() && !customer().IsEmpty(); }

QString CurrentGono() { return HasCustomer() ? customer().FieldByName("Gono").AsString() : QString(); }

bool LocateCustomer(const QString& gono)
{
    customer().SetIndexName("IGONO");
    return customer().FindKey({gono});
}

void RaiseIssueCount(const QString& gono)
{
    // Moves to the customer only when it is not already current; an unknown number does nothing.
    if (CurrentGono() != gono && !LocateCustomer(gono))
        return;
    const bool posted = Dialogs::Guarded([] {
        customer().Edit();
        customer().FieldByName("IssueCnt").SetAsFloat(customer().FieldByName("IssueCnt").AsFloat() + 1);
        customer().Post();
    });
    // When the edit or post did not complete and the row is still being edited, the cancel drops
    // the change.
    if (!posted && customer().State() != db::DataSetState::Browse)
        customer().Cancel();
}
