#pragma once
#include "sales/VisitCommit.h"

#include <QString>

#include <optional>

class QDate;

// The customer screen's row rules without the screen: deleting a customer with all its rows,
// deleting one line of its grids with what the line gave, and moving used-up packages. Each writes by
// statements in one transaction: a database error leaves every table as it was and goes to the caller.

// Deletes the customer with every visit, sale, package and used-package row. The photo file stays.
void DeleteCustomer(db::Database& database, const CustomerKey& customer);

// Moves every package with no uses left (all customers) to the used-package table, dated `today`.
void MoveUsedRegistry(db::Database& database, const QDate& today);

// The four grids of the customer screen whose lines can be deleted.
enum class CustomerLine { Package, Visit, Sale, UsedPackage };

// What deleting one line takes back: the line's amounts off the customer's totals, a package use
// back to the customer's package of that treatment, a sold unit back to the stock.
struct LineDelete {
    CustomerLine Kind = CustomerLine::UsedPackage;
    qint64 LineNo = 0;  // the line's row number in its table
    CustomerKey Customer;
    double Outpay = 0;       // off the takings
    double BonusJanPay = 0;  // off the points and prepaid balance
    double MiPay = 0;        // off the receivable
    std::optional<int> PackageCode;
    std::optional<int> ProductCode;
};

// The delete of the current row of `line`, a line of the kind of the customer's, taken by the line's
// row number before anything can move the tables.
LineDelete PlanLineDelete(const db::DataSet& line, CustomerLine kind, const CustomerKey& customer);
// Deletes the line and gives back what it took. A use goes back to the customer's first package of
// that treatment (by row number) that is still in the package table.
void WriteLineDelete(db::Database& database, const LineDelete& plan);
