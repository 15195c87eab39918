#pragma once
#include <QString>

// The card devices' view of the customer table: its current row, and the look-up of a card's number.

bool HasCustomer();
QString CurrentGono();
// Orders the customer table by number and makes the first customer with this number the current one.
bool LocateCustomer(const QString& gono);
// A card was issued to the customer: one more issue on the count; a refused post is shown.
void RaiseIssueCount(const QString& gono);
