/*
 * Turns the scratch lines of a goods receipt or issue into stored rows of SangpumIn or SangpumOut,
 * with matching stock changes on Sangpum, and posts supplier payments against the balance in
 * Company. ReadLines opens a scratch table in No order. PostLines then runs an optional first
 * step, one step per line and the emptying of the scratch table, all inside one transaction.
 * StockChange keeps one prepared statement and reuses it for every line. A payment works on a row
 * that PreparePayment appended and the caller filled in; PostPayment then posts it.
 */
#include "stock/StockPosting.h"

#include "common/CheckDigits.h"
#include "platform/db/Query.h"
#include "platform/db/RowWrite.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <functional>
#include <memory>

namespace {

// Adds to the stock of a product; a product that is gone is left alone.
class StockChange {
public:
    // The statement is prepared once per posting. IFNULL counts a product with no stock yet as 0,
    // and a Code that matches no row updates nothing.
    explicit StockChange(db::Database& database)
        : database_(database), add_(database.Handle(), "UPDATE Sangpum SET Jaego = IFNULL(Jaego, 0) + ?1 WHERE Code = ?2")
    {
    }
    // The values bind in list order: the quantity to ?1 and the code to ?2.
    void Add(int code, int quantity) { database_.Exec(add_, {quantity, code}); }

private:
    db::Database& database_;
    db::Statement add_;
};

// The lines of a scratch table in their order; none when it has no line.
std::unique_ptr<db::Query> ReadLines(db::Database& database, const QString& table)
{
    auto lines = std::make_unique<db::Query>(database);
    // The table name is joined into the SQL text, and the rows come back in the table's No order.
    lines->SetSQL("SELECT * FROM " + table + " ORDER BY No");
    lines->Open();
    // An empty table gives nullptr, so the caller returns before any transaction starts and not
    // even the balance step runs.
    if (lines->IsEmpty())
        return nullptr;
    return lines;
}

// Writes every line in one transaction: `first` (when given), then `line` with the lines on each
// line, then the emptying of the table of the lines.
void PostLines(db::Database& database, db::Query& lines, const QString& table, const std::function<void()>& first,
               const std::function<void()>& line)
{
    // Commit is the last step. An exception from first, line or EmptyTable leaves before it, and
    // the scratch table is emptied only in the same transaction that writes its rows.
    db::Transaction tx(database);
    if (first)
        first();
    for (lines.First(); !lines.Eof(); lines.Next())
        line();
    database.EmptyTable(table);
    tx.Commit();
}

}

SupplierKey CurrentSupplier(const db::DataSet& suppliers)
{
    return {suppliers.FieldByName("No").AsLargeInt(), suppliers.FieldByName("Code").AsInteger(),
            suppliers.FieldByName("Sangho").AsString()};
}

QString OfferedBarcode(int code)
{
    // Example: code 123 gives "880" + "000000123" = "880000000123", and AddEanCheckDigit completes
    // it. rightJustified only pads, so a code of ten digits or more keeps all its digits and the
    // result gets longer.
    return AddEanCheckDigit("880" + QString::number(code).rightJustified(9, '0'));
}

int AddKeypadDigit(int quantity, int digit)
{
    // Comparing against (Max - digit) / 10 avoids computing quantity * 10 + digit when that would
    // pass the limit or overflow int. Example with digit 9: (999999999 - 9) / 10 = 99999999, so
    // 99999999 becomes 999999999. With digit 0 the bound is also 99999999, so at 100000000 every
    // digit is dropped.
    if (quantity > (MaxKeypadQuantity - digit) / 10)
        return quantity;
    return quantity * 10 + digit;
}

bool IsExactStock(const QString& typed)
{
    const QString t = typed.trimmed();
    bool number = false;
    t.toDouble(&number);
    if (t.isEmpty() || !number)
        return true;
    bool whole = false;
    const qint64 units = t.toLongLong(&whole);
    return whole && units <= MaxExactStock && units >= -MaxExactStock;
}

double ReceiptTotal(db::Database& database)
{
    db::Statement total(database.Handle(), " select SUM(SumPay) as pay from Sangpumintmp");
    total.Step();
    return total.Column(0).toDouble();
}

void PostReceipt(db::Database& database, const SupplierKey& supplier, const QString& date, bool isReturn)
{
    const std::unique_ptr<db::Query> lines = ReadLines(database, "SangpumInTmp");
    if (!lines)
        return;
    const int sign = isReturn ? -1 : 1;
    // The balance runs as PostLines' first step, while SangpumInTmp still holds every line. For a
    // return the sign turns the receipt total into a lowering of the supplier's balance.
    const auto balance = [&] {
        db::ExecOnRow(database, "UPDATE Company SET JanPay = IFNULL(JanPay, 0) + ? WHERE No = ?",
                      {sign * ReceiptTotal(database), supplier.No});
    };
    // Looked up once: a name's search over the fields costs more than the value it finds.
    db::Field& code = lines->FieldByName("Code");
    db::Field& units = lines->FieldByName("Su");
    db::Field& barcode = lines->FieldByName("BarCode");
    db::Field& name = lines->FieldByName("Name");
    db::Field& price = lines->FieldByName("Danga");
    db::Field& amount = lines->FieldByName("SumPay");
    // The column names are given once here; each Add must pass its values in exactly this order.
    db::RowInsert rows(database, "SangpumIn",
                       {"GDate", "GMonth", "Companycode", "CompanyName", "SangpumCode", "BarCode", "SangpumName",
                        "Danga", "Su", "SumPay"});
    StockChange stock(database);
    const auto line = [&] {
        const int product = code.AsInteger();
        // A return stores negative quantities and amounts, so the same row format records it and
        // stock.Add takes the units back out. Example: returning 3 units gives Su -3 and lowers
        // stock by 3. Danga keeps its sign.
        const int quantity = sign * units.AsInteger();
        // GMonth is the year and month part of the yyyy-MM-dd date, its first seven characters.
        rows.Add({date, date.left(7), supplier.Code, supplier.Sangho, product, barcode.AsString(), name.AsString(),
                  price.AsFloat(), quantity, sign * amount.AsFloat()});
        stock.Add(product, quantity);
    };
    PostLines(database, *lines, "SangpumInTmp", balance, line);
}

void PostIssue(db::Database& database, const QString& date, bool takeBack)
{
    const std::unique_ptr<db::Query> lines = ReadLines(database, "SangpumOutTmp");
    if (!lines)
        return;
    const int sign = takeBack ? -1 : 1;
    db::RowInsert rows(database, "SangpumOut", {"GDate", "GMonth", "Code", "BarCode", "SangpumName", "Su"});
    StockChange stock(database);
    const auto line = [&] {
        // Unlike PostReceipt, this looks up each field by name again on every line.
        const int code = lines->FieldByName("Code").AsInteger();
        const int quantity = sign * lines->FieldByName("Su").AsInteger();
        rows.Add({date, date.left(7), code, lines->FieldByName("BarCode").AsString(),
                  lines->FieldByName("SangpumName").AsString(), quantity});
        // An issue moves goods out of stock, so stock falls by the signed quantity. A take-back
        // stores a negative Su and raises stock again.
        stock.Add(code, -quantity);
    };
    // There is no first step, because an issue does not touch any supplier balance.
    PostLines(database, *lines, "SangpumOutTmp", {}, line);
}

void PreparePayment(db::Table& row, const SupplierKey& supplier)
{
    // The row is appended but not posted, and it stays in insert state until PostPayment posts it
    // or the dialog cancels it.
    row.Append();
    row.FieldByName("Companycode").SetAsInteger(supplier.Code);
    row.FieldByName("CompanyName").SetAsString(supplier.Sangho);
    // A price and quantity of 0 mark the row as a payment rather than goods; SumPay will hold the
    // amount paid.
    row.FieldByName("SangpumName").SetAsString("결제 처리");
    row.FieldByName("Danga").SetAsFloat(0);
    row.FieldByName("Su").SetAsInteger(0);
    row.FieldByName("SumPay").SetAsFloat(0);
}

void PostPayment(db::Table& row, const SupplierKey& supplier, const QString& date)
{
    // The amount is read before the try, so the catch can put it back after preparing the row
    // again.
    const double paid = row.FieldByName("SumPay").AsFloat();
    try {
        db::Database& database = row.GetDatabase();
        db::Transaction tx(database);
        row.FieldByName("GDate").SetAsString(date);
        row.FieldByName("GMonth").SetAsString(date.left(7));
        row.Post();
        // The balance falls by the amount read before posting, in the same transaction as the row.
        db::ExecOnRow(database, "UPDATE Company SET JanPay = IFNULL(JanPay, 0) - ? WHERE No = ?", {paid, supplier.No});
        tx.Commit();
    } catch (...) {
        // A row that was posted went with the rollback: it stands prepared again.
        if (row.State() != db::DataSetState::Insert) {
            PreparePayment(row, supplier);
            row.FieldByName("SumPay").SetAsFloat(paid);
        }
        throw;
    }
}
