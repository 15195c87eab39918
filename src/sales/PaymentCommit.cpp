/*
 * Turns a package, payment or deposit form row into a RowPlan and writes it. TakeRow copies the
 * row's values, and the Plan functions set the date and money fields on that copy and choose what
 * changes on the customer. WriteRowPlan reopens the table row from the copy, posts it and updates
 * the customer in one transaction, so the same copy can also restore the row after a rollback.
 */
#include "sales/PaymentCommit.h"

#include "common/TextHelpers.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

namespace {

bool editing(const db::DataSet& row)
{
    return row.State() == db::DataSetState::Edit || row.State() == db::DataSetState::Insert;
}

}

QVariant RowValues::Value(const QString& field) const
{
    // Names match without regard to case; the first match is returned, and null when none matches.
    for (const auto& [name, value] : Fields)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void RowValues::Set(const QString& field, const QVariant& value)
{
    for (auto& [name, old] : Fields)
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            old = value;
            return;
        }
    Fields << qMakePair(field, value);
}

RowValues TakeRow(const db::DataSet& row)
{
    RowValues values;
    for (int i = 0; i < row.FieldCount(); ++i) {
        const db::Field& f = row.Fields(i);
        // The auto-increment field is kept as No rather than as a value: a row still being
        // inserted has none yet, so 0 marks it as new.
        if (f.DataType() == db::FieldType::AutoInc)
            values.No = row.State() == db::DataSetState::Insert ? 0 : f.AsLargeInt();
        else
            values.Fields << qMakePair(f.FieldName(), f.Value());
    }
    return values;
}

void ReopenRow(db::Table& table, const RowValues& values)
{
    if (!editing(table)) {
        if (values.No == 0) {
            table.Append();
        } else {
            // A row being edited that can no longer be found throws rather than being added again.
            if (!table.Locate("No", {values.No}))
                throw db::DbError("수정하던 자료를 찾을 수 없습니다.");
            table.Edit();
        }
    }
    for (const auto& [name, value] : values.Fields)
        table.FieldByName(name).SetValue(value);
}

RowPlan PlanPackage(const db::DataSet& package, bool isNew, const QDate& date, const QTime& now)
{
    RowPlan plan;
    plan.Row = TakeRow(package);
    RowValues& row = plan.Row;
    const QString day = date.toString("yyyy-MM-dd");
    row.Set("GDate", day);
    row.Set("GMonth", day.left(7));
    row.Set("GTime", now.toString("hh:mm"));
    row.Set("GWeek", KoreanWeekdayName(date));
    // The unpaid part: a price of 100000 with 30000 paid gives MiPay 70000.
    const double miPay = row.Float("OutPay") - row.Float("InPay");
    row.Set("MiPay", miPay);
    // An edit changes the package row only: money taken later goes through the payment form.
    if (isNew)
        plan.Customer = CustomerChange{row.Float("OutPay"), miPay, 0, day};
    return plan;
}

RowPlan PlanPayment(const db::DataSet& payment, PaymentKind kind, const QDate& date)
{
    RowPlan plan;
    plan.Row = TakeRow(payment);
    RowValues& row = plan.Row;
    const QString day = date.toString("yyyy-MM-dd");
    const double inPay = row.Float("InPay");
    const bool deposit = kind == PaymentKind::Deposit;
    row.Set("GDate", day);
    row.Set("GMonth", day.left(7));
    // A deposit records its amount as takings and leaves the receivable alone; a payment of 50000
    // instead sets MiPay -50000 and lowers the customer's receivable by that much.
    row.Set("OutPay", deposit ? inPay : 0.0);
    row.Set("MiPay", deposit ? 0.0 : -inPay);
    plan.Customer = CustomerChange{deposit ? inPay : 0.0, deposit ? 0.0 : -inPay, row.Float("BonusPoint"), day};
    return plan;
}

void WriteRowPlan(db::Table& table, const CustomerKey& customer, const RowPlan& plan)
{
    db::Database& database = table.GetDatabase();
    db::Transaction tx(database);
    ReopenRow(table, plan.Row);
    table.FieldByName("Gono").SetAsString(customer.Gono);
    table.Post();
    if (plan.Customer)
        PostCustomerChange(database, customer, *plan.Customer);
    tx.Commit();
}
