#pragma once
#include <QString>

namespace db { class Table; }

// The customer numbers' rules (their width and the next free one) and the opening of a new customer.
// The login state is in common/UserRights.h.

// Width of a customer number from the settings' ReadEnd text (5 when it is no whole number).
int CustomerNumberWidth(const QString& readEnd);

// The next customer number: the last number in text order plus one, padded with zeros to `width`;
// when that number is taken, the next one that is free. Leaves the table ordered by Gono. Throws
// std::runtime_error (a Korean text) when the last number is no number or the new one would not fit
// the customer number's field.
QString NextCustomerNumber(db::Table& customers, int width);

// Append a new customer row to Dm->DbGomast and show the customer input form on it.
void NewCustomer(const QString& name);
void NewCustomerWithNumber(const QString& number);
