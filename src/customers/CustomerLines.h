#pragma once
#include <QString>

#include <optional>

class TDm;

// The customer screen's row rules without the screen: deleting a customer with all its rows,
// deleting one line of its grids with what the line gave, and moving used-up packages. Each runs in
// one transaction: a database error leaves every table as it was and goes to the caller.

// Deletes the current customer of Dm.DbGomast with every visit, sale, package and used-package row.
// The photo file stays.
void DeleteCustomer(TDm& dm);

// Moves every package with no uses left (all customers) to the used-package table, dated today.
void MoveUsedRegistry(TDm& dm);

// The four grids of the customer screen whose lines can be deleted.
enum class CustomerLine { Package, Visit, Sale, UsedPackage };

// What deleting one line takes back: the line's amounts off the customer's totals, a package use
// back to the customer's package of that treatment, a sold unit back to the stock.
struct LineDelete {
    CustomerLine Kind = CustomerLine::UsedPackage;
    qint64 LineNo = 0;      // the line's row number in its table
    qint64 CustomerNo = 0;  // the customer's row number
    QString Gono;
    double Outpay = 0;       // off the takings
    double BonusJanPay = 0;  // off the points and prepaid balance
    double MiPay = 0;        // off the receivable
    std::optional<int> PackageCode;
    std::optional<int> ProductCode;
};

// The delete of the current line of the kind's detail table for the current customer, taken by the
// line's row number before anything can move the tables.
LineDelete PlanLineDelete(TDm& dm, CustomerLine kind);
// Deletes the line and gives back what it took. A use goes back to the customer's first package of
// that treatment (by row number) that is still in the package table.
void WriteLineDelete(TDm& dm, const LineDelete& plan);
