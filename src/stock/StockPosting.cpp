#include "stock/StockPosting.h"

#include "common/CheckDigits.h"
#include "data/uDm.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <functional>

namespace {

void AddToStock(db::Table& products, int code, int quantity)
{
    if (!products.FindKey({code}))
        return;
    products.Edit();
    db::Field& stock = products.FieldByName("Jaego");
    stock.SetAsFloat(stock.AsFloat() + quantity);
    products.Post();
}

// Writes every line in one transaction: `first` (when given), then `line` with the cursor on each
// line and the products ordered by code, then the emptying of the lines.
void PostLines(TDm& dm, db::Table& lines, const std::function<void()>& first, const std::function<void()>& line)
{
    db::Table& products = *dm.DbSangpum;
    const db::ControlsOff quiet{&lines, &products};
    db::Transaction tx(dm.Database);
    if (first)
        first();
    products.SetIndexFieldNames("Code");
    for (lines.First(); !lines.Eof(); lines.Next())
        line();
    lines.EmptyTable();
    tx.Commit();
}

// Posts the lines still being edited; false when there is no line.
bool HasLines(db::Table& lines)
{
    lines.Post();
    return !lines.IsEmpty();
}

}

QString OfferedBarcode(int code)
{
    return AddEanCheckDigit("880" + QString::number(code).rightJustified(9, '0'));
}

int AddKeypadDigit(int quantity, int digit)
{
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

double ReceiptTotal(TDm& dm)
{
    db::Query& q = *dm.QrAnalyze;
    q.Close();
    q.SetSQL(" select SUM(SumPay) as pay from Sangpumintmp");
    q.Open();
    const double total = q.FieldByName("pay").AsFloat();
    q.Close();
    return total;
}

void PostReceipt(TDm& dm, const QString& date, bool isReturn)
{
    db::Table& lines = *dm.DbSangpumIntmp;
    if (!HasLines(lines))
        return;
    const int sign = isReturn ? -1 : 1;
    db::Table& supplier = *dm.DbCompany;
    db::Table& rows = *dm.DbSangpumIn;
    const auto balance = [&] {
        const double total = ReceiptTotal(dm);
        supplier.Edit();
        supplier.FieldByName("JanPay").SetAsFloat(supplier.FieldByName("JanPay").AsFloat() + sign * total);
        supplier.Post();
    };
    // Looked up once: a name's search over the fields costs more than the value it finds.
    const int supplierCode = supplier.FieldByName("Code").AsInteger();
    const QString supplierName = supplier.FieldByName("Sangho").AsString();
    db::Field& code = lines.FieldByName("Code");
    db::Field& units = lines.FieldByName("Su");
    db::Field& barcode = lines.FieldByName("BarCode");
    db::Field& name = lines.FieldByName("Name");
    db::Field& price = lines.FieldByName("Danga");
    db::Field& amount = lines.FieldByName("SumPay");
    db::Field& rowDate = rows.FieldByName("GDate");
    db::Field& rowMonth = rows.FieldByName("GMonth");
    db::Field& rowSupplier = rows.FieldByName("Companycode");
    db::Field& rowSupplierName = rows.FieldByName("CompanyName");
    db::Field& rowCode = rows.FieldByName("SangpumCode");
    db::Field& rowBarcode = rows.FieldByName("BarCode");
    db::Field& rowName = rows.FieldByName("SangpumName");
    db::Field& rowPrice = rows.FieldByName("Danga");
    db::Field& rowUnits = rows.FieldByName("Su");
    db::Field& rowAmount = rows.FieldByName("SumPay");
    const auto line = [&] {
        const int product = code.AsInteger();
        const int quantity = sign * units.AsInteger();
        rows.Append();
        rowDate.SetAsString(date);
        rowMonth.SetAsString(date.left(7));
        rowSupplier.SetAsInteger(supplierCode);
        rowSupplierName.SetAsString(supplierName);
        rowCode.SetAsInteger(product);
        rowBarcode.SetAsString(barcode.AsString());
        rowName.SetAsString(name.AsString());
        rowPrice.SetAsFloat(price.AsFloat());
        rowUnits.SetAsInteger(quantity);
        rowAmount.SetAsFloat(sign * amount.AsFloat());
        rows.Post();
        AddToStock(*dm.DbSangpum, product, quantity);
    };
    PostLines(dm, lines, balance, line);
}

void PostIssue(TDm& dm, const QString& date, bool takeBack)
{
    db::Table& lines = *dm.DbSangpumOutTmp;
    if (!HasLines(lines))
        return;
    const int sign = takeBack ? -1 : 1;
    db::Table& rows = *dm.DbSangpumOut;
    const auto line = [&] {
        const int code = lines.FieldByName("Code").AsInteger();
        const int quantity = sign * lines.FieldByName("Su").AsInteger();
        rows.Append();
        rows.FieldByName("GDate").SetAsString(date);
        rows.FieldByName("GMonth").SetAsString(date.left(7));
        rows.FieldByName("Code").SetAsInteger(code);
        rows.FieldByName("BarCode").SetAsString(lines.FieldByName("BarCode").AsString());
        rows.FieldByName("SangpumName").SetAsString(lines.FieldByName("SangpumName").AsString());
        rows.FieldByName("Su").SetAsInteger(quantity);
        rows.Post();
        AddToStock(*dm.DbSangpum, code, -quantity);
    };
    PostLines(dm, lines, {}, line);
}

void PreparePayment(TDm& dm)
{
    db::Table& supplier = *dm.DbCompany;
    db::Table& row = *dm.DbSangpumIn;
    row.Append();
    row.FieldByName("Companycode").SetAsInteger(supplier.FieldByName("Code").AsInteger());
    row.FieldByName("CompanyName").SetAsString(supplier.FieldByName("Sangho").AsString());
    row.FieldByName("SangpumName").SetAsString("결제 처리");
    row.FieldByName("Danga").SetAsFloat(0);
    row.FieldByName("Su").SetAsInteger(0);
    row.FieldByName("SumPay").SetAsFloat(0);
}

void PostPayment(TDm& dm, const QString& date)
{
    db::Table& supplier = *dm.DbCompany;
    db::Table& row = *dm.DbSangpumIn;
    const double paid = row.FieldByName("SumPay").AsFloat();
    try {
        db::Transaction tx(dm.Database);
        row.FieldByName("GDate").SetAsString(date);
        row.FieldByName("GMonth").SetAsString(date.left(7));
        row.Post();
        supplier.Edit();
        supplier.FieldByName("JanPay").SetAsFloat(supplier.FieldByName("JanPay").AsFloat() - paid);
        supplier.Post();
        tx.Commit();
    } catch (...) {
        // A row that was posted went with the rollback: it stands prepared again.
        if (row.State() != db::DataSetState::Insert) {
            PreparePayment(dm);
            row.FieldByName("SumPay").SetAsFloat(paid);
        }
        throw;
    }
}
