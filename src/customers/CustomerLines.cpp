#include "customers/CustomerLines.h"

#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QDate>

void DeleteCustomer(TDm& dm)
{
    db::Table& customer = *dm.DbGomast;
    const QString gono = customer.FieldByName("Gono").AsString();
    db::Transaction transaction(dm.Database);
    db::Query& q = *dm.QrTotal;
    for (const char* table : {"Clinic.DB", "Sales.DB", "Registry.DB", "UsedRegistry.DB"}) {
        q.SetSQL(QString("DELETE FROM \"%1\" WHERE Gono = :Gono").arg(table));
        q.ParamByName("Gono").SetAsString(gono);
        q.ExecSQL();
    }
    customer.Delete();
    transaction.Commit();
}

void MoveUsedRegistry(TDm& dm)
{
    db::Query& q = *dm.QrTotal;
    db::Transaction transaction(dm.Database);
    q.SetSQL("INSERT INTO \"UsedRegistry.DB\" (Gono, GDate, RDate, RTime, RWeek, RMonth, Code, ClinicName, OutCnt, "
             "JanCnt, Damdang, Damdangpay, OutPay, InPay, MiPay, PayGubun) "
             "SELECT Gono, :Today, GDate, GTime, GWeek, GMonth, Code, ClinicName, OutCnt, JanCnt, Damdang, "
             "Damdangpay, OutPay, InPay, MiPay, PayGubun FROM \"Registry.DB\" WHERE JanCnt < 1");
    q.ParamByName("Today").SetAsString(Clock().now().date().toString("yyyy-MM-dd"));
    q.ExecSQL();
    q.SetSQL("DELETE FROM \"Registry.DB\" WHERE JanCnt < 1");
    q.ExecSQL();
    transaction.Commit();
    dm.DbRegistry->Refresh();
    dm.DbUsedRegistry->Refresh();
}

namespace {

db::Table& linesOf(TDm& dm, CustomerLine kind)
{
    switch (kind) {
    case CustomerLine::Package: return *dm.DbRegistry;
    case CustomerLine::Visit: return *dm.DbClinic;
    case CustomerLine::Sale: return *dm.DbSales;
    case CustomerLine::UsedPackage: break;
    }
    return *dm.DbUsedRegistry;
}

std::optional<int> code(const db::Field& f)
{
    bool ok = false;
    const int n = f.AsString().trimmed().toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

}

LineDelete PlanLineDelete(TDm& dm, CustomerLine kind)
{
    const db::Table& line = linesOf(dm, kind);
    const auto amount = [&line](const char* field) { return line.FieldByName(field).AsFloat(); };
    LineDelete plan;
    plan.Kind = kind;
    plan.LineNo = line.FieldByName("No").AsLargeInt();
    plan.CustomerNo = dm.DbGomast->FieldByName("No").AsLargeInt();
    plan.Gono = dm.DbGomast->FieldByName("Gono").AsString();
    switch (kind) {
    case CustomerLine::Package:
        plan.Outpay = amount("OutPay");
        plan.MiPay = amount("MiPay");
        break;
    case CustomerLine::Visit:
    case CustomerLine::Sale: {
        // Prepaid money was counted as takings when it was deposited.
        const QString prepaid = line.FieldByName(kind == CustomerLine::Visit ? "Gjong" : "Paygubun").AsString();
        plan.Outpay = prepaid == "정액" ? 0 : amount("OutPay");
        plan.BonusJanPay = amount("BonusPoint");
        plan.MiPay = amount("MiPay");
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

void WriteLineDelete(TDm& dm, const LineDelete& plan)
{
    db::Database& database = dm.Database;
    db::Transaction transaction(database);
    if (plan.Kind != CustomerLine::UsedPackage)
        database.Exec("UPDATE Gomast SET Outpay = IFNULL(Outpay, 0) - ?, MiPay = IFNULL(MiPay, 0) - ?, "
                      "BonusJanPay = IFNULL(BonusJanPay, 0) - ? WHERE No = ?",
                      {plan.Outpay, plan.MiPay, plan.BonusJanPay, plan.CustomerNo});
    if (plan.PackageCode)
        database.Exec("UPDATE Registry SET JanCnt = IFNULL(JanCnt, 0) + 1 WHERE No = "
                      "(SELECT No FROM Registry WHERE Gono = ? AND Code = ? ORDER BY No LIMIT 1)",
                      {plan.Gono, *plan.PackageCode});
    if (plan.ProductCode)
        database.Exec("UPDATE Sangpum SET Jaego = IFNULL(Jaego, 0) + 1 WHERE Code = ?", {*plan.ProductCode});
    db::Table& lines = linesOf(dm, plan.Kind);
    database.Exec(QString("DELETE FROM %1 WHERE No = ?").arg(db::QuoteName(lines.TableName())), {plan.LineNo});
    transaction.Commit();
    // The screen shows the new totals at once: the customer, its lines and what they gave back.
    dm.DbGomast->Refresh();
    lines.Refresh();
    if (plan.PackageCode)
        dm.DbRegistry->Refresh();
    if (plan.ProductCode)
        dm.DbSangpum->Refresh();
}
