/*
 * Database writes behind the customer screen: deleting a customer, archiving spent packages and
 * deleting one grid line. Deleting a line takes two steps: PlanLineDelete reads amounts and codes
 * from the current row into a LineDelete, and WriteLineDelete applies it by row number, taking the
 * line's effect back off the customer's totals, package uses and stock. Each write runs in a
 * db::Transaction that is committed only after its last statement.
 */
#include "customers/CustomerLines.h"

#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/RowWrite.h"
#include "platform/db/SqlDialect.h"

#include <QDate>

void DeleteCustomer(db::Database& database, const CustomerKey& customer)
{
    db::Transaction transaction(database);
    // The dependent tables are keyed by Gono and the customer master by No, so both parts of the
    // key are used.
    for (const char* table : {"Clinic.DB", "Sales.DB", "Registry.DB", "UsedRegistry.DB"})
        database.Exec(db::ToSqlite(QString("DELETE FROM \"%1\" WHERE Gono = :Gono").arg(table)), {customer.Gono});
    db::ExecOnRow(database, "DELETE FROM Gomast WHERE No = ?", {customer.No});
    transaction.Commit();
}

void MoveUsedRegistry(db::Database& database, const QDate& today)
{
    db::Transaction transaction(database);
    // Copying comes before deleting, both with JanCnt < 1, so the same rows are moved; the
    // package's GDate, GTime, GWeek and GMonth become RDate to RMonth, and today becomes GDate.
    database.Exec(db::ToSqlite("INSERT INTO \"UsedRegistry.DB\" (Gono, GDate, RDate, RTime, RWeek, RMonth, Code, "
                               "ClinicName, OutCnt, JanCnt, Damdang, Damdangpay, OutPay, InPay, MiPay, PayGubun) "
                               "SELECT Gono, :Today, GDate, GTime, GWeek, GMonth, Code, ClinicName, OutCnt, JanCnt, "
                               "Damdang, Damdangpay, OutPay, InPay, MiPay, PayGubun FROM \"Registry.DB\" "
                               "WHERE JanCnt < 1"),
                  {today.toString("yyyy-MM-dd")});
    database.Exec(db::ToSqlite("DELETE FROM \"Registry.DB\" WHERE JanCnt < 1"));
    transaction.Commit();
}

namespace {

QString tableOf(CustomerLine kind)
{
    switch (kind) {
    case CustomerLine::Package: return "Registry";
    case CustomerLine::Visit: return "Clinic";
    case CustomerLine::Sale: return "Sales";
    // UsedPackage leaves the switch and takes the fallback table name.
    case CustomerLine::UsedPackage: break;
    }
    return "UsedRegistry";
}

std::optional<int> code(const db::Field& f)
{
    bool ok = false;
    // A code that is no integer after trimming gives no code, and then nothing is restored for it.
    const int n = f.AsString().trimmed().toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

}

LineDelete PlanLineDelete(const db::DataSet& line, CustomerLine kind, const CustomerKey& customer)
{
    const auto amount = [&line](const char* field) { return line.FieldByName(field).AsFloat(); };
    LineDelete plan;
    plan.Kind = kind;
    plan.LineNo = line.FieldByName("No").AsLargeInt();
    plan.Customer = customer;
    switch (kind) {
    case CustomerLine::Package:
        plan.Outpay = amount("OutPay");
        plan.MiPay = amount("MiPay");
        break;
    case CustomerLine::Visit:
    case CustomerLine::Sale: {
        // Prepaid money was counted as takings when it was deposited.
        const QString prepaid = line.FieldByName(kind == CustomerLine::Visit ? "Gjong" : "Paygubun").AsString();
        // Example: a visit with Gjong "정액" and OutPay 30000 takes 0 off the takings but still
        // takes its points and receivable.
        plan.Outpay = prepaid == "정액" ? 0 : amount("OutPay");
        plan.BonusJanPay = amount("BonusPoint");
        plan.MiPay = amount("MiPay");
        // A sale returns a unit to stock; a visit restores a package use only when its Gjong is
        // "선불".
        if (kind == CustomerLine::Sale)
            plan.ProductCode = code(line.FieldByName("Code"));
        else if (line.FieldByName("Gjong").AsString() == "선불")
            plan.PackageCode = code(line.FieldByName("Code"));
        break;
    }
    case CustomerLine::UsedPackage:
        break;
    }
    return plan;
}

void WriteLineDelete(db::Database& database, const LineDelete& plan)
{
    db::Transaction transaction(database);
    // Used-package lines leave the customer's totals untouched.
    if (plan.Kind != CustomerLine::UsedPackage)
        database.Exec("UPDATE Gomast SET Outpay = IFNULL(Outpay, 0) - ?, MiPay = IFNULL(MiPay, 0) - ?, "
                      "BonusJanPay = IFNULL(BonusJanPay, 0) - ? WHERE No = ?",
                      {plan.Outpay, plan.MiPay, plan.BonusJanPay, plan.Customer.No});
    // IFNULL counts a missing total or count as 0 before the change.
    if (plan.PackageCode)
        database.Exec("UPDATE Registry SET JanCnt = IFNULL(JanCnt, 0) + 1 WHERE No = "
                      "(SELECT No FROM Registry WHERE Gono = ? AND Code = ? ORDER BY No LIMIT 1)",
                      {plan.Customer.Gono, *plan.PackageCode});
    if (plan.ProductCode)
        database.Exec("UPDATE Sangpum SET Jaego = IFNULL(Jaego, 0) + 1 WHERE Code = ?", {*plan.ProductCode});
    database.Exec(QString("DELETE FROM %1 WHERE No = ?").arg(tableOf(plan.Kind)), {plan.LineNo});
    transaction.Commit();
}
