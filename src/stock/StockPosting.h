#pragma once
#include <QString>

namespace db {
class Database;
class DataSet;
class Table;
}

// The barcode offered for a product without one: "880", the code written with at least nine digits,
// and the EAN check digit.
QString OfferedBarcode(int code);

// The largest quantity the keypad builds: nine digits, so that a line's quantity always fits.
inline constexpr int MaxKeypadQuantity = 999999999;
// The keypad's quantity after one more digit; a digit that would pass the largest quantity is dropped.
int AddKeypadDigit(int quantity, int digit);

// The largest stock a product keeps to the unit: beyond 2^53 a Float field skips units.
inline constexpr qint64 MaxExactStock = qint64(1) << 53;
// Whether a typed stock (without separators) is a whole number of at most MaxExactStock units either
// way; an empty box or text that is no number at all is left to the field's own check.
bool IsExactStock(const QString& typed);

// The supplier a posting writes for: its row in Company, and the code and name its rows carry.
struct SupplierKey {
    qint64 No = 0;
    int Code = 0;
    QString Sangho;
};
// The supplier on the current row of a supplier table.
SupplierKey CurrentSupplier(const db::DataSet& suppliers);

// The sum of the receipt lines' amounts (no lines: 0).
double ReceiptTotal(db::Database& database);

// Each posting below writes all its rows by statements in one transaction: the supplier's balance,
// one row per line, the stock counts and the emptying of the lines. On an error nothing is written,
// the lines stay, and the error goes to the caller; posting again then counts once. A line whose
// product was deleted meanwhile writes its row and leaves the stock alone. The lines are read from
// the file: a line still being edited is the caller's to post first.

// The lines of SangpumInTmp as goods received from (or returned to) the supplier on the date
// ("yyyy-MM-dd").
void PostReceipt(db::Database& database, const SupplierKey& supplier, const QString& date, bool isReturn);
// The lines of SangpumOutTmp as goods issued to the shop (or taken back) on the date.
void PostIssue(db::Database& database, const QString& date, bool takeBack);

// Appends an unposted payment row for the supplier to `row` (SangpumIn).
void PreparePayment(db::Table& row, const SupplierKey& supplier);
// Posts the prepared payment row of `row` on the date and lowers the supplier's balance by its amount.
// On an error the row is prepared again as it was, so that the user can try again or cancel.
void PostPayment(db::Table& row, const SupplierKey& supplier, const QString& date);
