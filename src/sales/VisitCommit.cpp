/*
 * Plans and writes a visit's treatment and sales lines, the customer's running totals, and the
 * package uses taken by scratch treatment lines. MoneyRule gives each line its pay kind and money
 * fields, and PlanVisit sums these and collects the packages used. WriteVisit inserts the lines,
 * lowers stock, posts the customer change and empties the scratch tables in one transaction. The
 * PackageUses functions keep a link table pairing each scratch line with the Registry package it
 * took a use from, so deleting a line or dropping the visit can give those uses back.
 */
#include "sales/VisitCommit.h"

#include "common/TextHelpers.h"
#include "data/TableSet.h"
#include "platform/db/RowWrite.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <algorithm>

namespace {

const QString LinkTable = PackageLinkTableDef().name;

// The link table is created on demand, so every function that touches it calls this first.
void EnsureLinkTable(db::Database& database)
{
    if (!database.TableExists(LinkTable))
        database.CreateTable(PackageLinkTableDef());
}

// Raises the package of a linked line by one and drops the link; a line without a link gives nothing.
void GiveBackLine(db::Database& database, qint64 lineNo)
{
    // The link is read before it is deleted; deleting it first would leave the package without its
    // use given back.
    database.Exec("UPDATE Registry SET JanCnt = JanCnt + 1 WHERE No IN "
                  "(SELECT RegistryNo FROM " + LinkTable + " WHERE LineNo = ?)",
                  {lineNo});
    database.Exec("DELETE FROM " + LinkTable + " WHERE LineNo = ?", {lineNo});
}

}

CustomerKey CurrentCustomer(const db::DataSet& customers)
{
    return {customers.FieldByName("No").AsLargeInt(), customers.FieldByName("Gono").AsString()};
}

// Lines of kinds 선불 and 서비스 give zeros, and 정액 gives the negative price as its last value.
// Otherwise the visit's pay kind is kept, with 미수 and 적립사용 as their own cases, and any other kind
// gets the price and price × rate, e.g. 20000 at rate 0.05 gives 1000.
MoneyFields MoneyRule(const QString& lineGjong, double outPay, const QString& payKind, double rate)
{
    if (lineGjong == "선불" || lineGjong == "서비스")
        return {lineGjong, 0, 0, 0};
    if (lineGjong == "정액")
        return {lineGjong, 0, 0, -outPay};
    if (payKind == "미수")
        return {payKind, 0, outPay, outPay * 0};
    if (payKind == "적립사용")
        return {payKind, 0, 0, outPay * -1};
    return {payKind, outPay, 0, outPay * rate};
}

// Dates compare as text, which orders them correctly in the yyyy-MM-dd form they are written in.
bool IsLaterVisit(const QString& lastDate, const QString& eventDate) { return lastDate < eventDate; }

void PostCustomerChange(db::Database& database, const CustomerKey& customer, const CustomerChange& change)
{
    QString lastDate;
    {
        db::Statement last(database.Handle(), "SELECT LastDate FROM Gomast WHERE No = ?1");
        last.Bind(1, customer.No);
        if (last.Step())
            lastDate = last.Column(0).toString();
    }
    // A visit counts only when its date is later than the stored last date, so a second write on
    // the same day or a back-dated one leaves Incount and LastDate alone; an empty stored date is
    // earlier than any date.
    const bool visit = !change.EventDate.isEmpty() && IsLaterVisit(lastDate, change.EventDate);
    // IFNULL makes a null total count as 0 before the change is added.
    db::ExecOnRow(database,
                  "UPDATE Gomast SET Outpay = IFNULL(Outpay, 0) + ?1, BonusJanPay = IFNULL(BonusJanPay, 0) + ?2, "
                  "MiPay = IFNULL(MiPay, 0) + ?3, LastDate = CASE WHEN ?4 THEN ?5 ELSE LastDate END, "
                  "Incount = CASE WHEN ?4 THEN IFNULL(Incount, 0) + 1 ELSE Incount END WHERE No = ?6",
                  {change.Outpay, change.BonusJanPay, change.MiPay, visit, change.EventDate, customer.No});
}

VisitPlan PlanVisit(const QList<ClinicLine>& clinic, const QList<SalesLine>& sales, const QString& payKind,
                    double clinicRate, double saleRate)
{
    VisitPlan plan;
    plan.PayKind = payKind;
    plan.Clinic = clinic;
    plan.Sales = sales;
    // PreInpay gathers the 정액 prices so that WriteVisit can leave them out of the customer's
    // takings.
    auto add = [&plan](const QString& gjong, double outPay, const MoneyFields& m) {
        plan.Total += outPay;
        if (gjong == "정액")
            plan.PreInpay += outPay;
        plan.Points += m.BonusPoint;
        plan.Receivable += m.MiPay;
    };
    for (const ClinicLine& line : clinic) {
        plan.ClinicMoney << MoneyRule(line.Gjong, line.OutPay, payKind, clinicRate);
        add(line.Gjong, line.OutPay, plan.ClinicMoney.last());
        if (line.Gjong != "선불")
            continue;
        // Of several lines using the same package, the smallest remaining count is kept, e.g.
        // lines with 5 and 4 left give 4.
        const int left = int(line.Jancnt);
        auto it = std::find_if(plan.PackageUses.begin(), plan.PackageUses.end(),
                               [&](const MemTableRow& r) { return r.code == line.Code; });
        if (it == plan.PackageUses.end())
            plan.PackageUses << MemTableRow{line.Code, line.ClinicName, left};
        else if (left < it->jancnt)
            it->jancnt = left;
    }
    for (const SalesLine& line : sales) {
        plan.SalesMoney << MoneyRule(line.Gjong, line.OutPay, payKind, saleRate);
        add(line.Gjong, line.OutPay, plan.SalesMoney.last());
    }
    return plan;
}

// The cursor is moved through every row and left at the end.
QList<ClinicLine> ReadClinicLines(db::DataSet& t)
{
    QList<ClinicLine> lines;
    for (t.First(); !t.Eof(); t.Next())
        lines << ClinicLine{t.FieldByName("Gjong").AsString(),      t.FieldByName("Code").AsInteger(),
                            t.FieldByName("ClinicName").AsString(), t.FieldByName("OutPay").AsFloat(),
                            t.FieldByName("Jancnt").AsFloat(),      t.FieldByName("Damdang").AsString(),
                            t.FieldByName("DamdangPay").AsFloat(),  t.FieldByName("Bigo").AsString()};
    return lines;
}

QList<SalesLine> ReadSalesLines(db::DataSet& t)
{
    QList<SalesLine> lines;
    for (t.First(); !t.Eof(); t.Next())
        lines << SalesLine{t.FieldByName("Code").AsInteger(),     t.FieldByName("Gjong").AsString(),
                           t.FieldByName("Barcode").AsString(),   t.FieldByName("SangpumName").AsString(),
                           t.FieldByName("OutPay").AsFloat(),     t.FieldByName("Damdang").AsString(),
                           t.FieldByName("Damdangpay").AsFloat()};
    return lines;
}

void WriteVisit(db::Database& database, const CustomerKey& customer, const VisitPlan& plan, const QDate& visitDate,
                const QTime& now)
{
    const QString date = visitDate.toString("yyyy-MM-dd");
    const QString month = visitDate.toString("yyyy-MM");
    db::Transaction tx(database);
    db::RowInsert clinic(database, "Clinic",
                         {"Gono", "GDate", "GTime", "GWeek", "GMonth", "Gjong", "Code", "ClinicName", "OutPay",
                          "Damdang", "DamdangPay", "Bigo", "PayGubun", "InPay", "MiPay", "BonusPoint"});
    // ClinicMoney lines up with Clinic because PlanVisit appends one entry for each line, in
    // order.
    for (int i = 0; i < plan.Clinic.size(); ++i) {
        const ClinicLine& line = plan.Clinic[i];
        const MoneyFields& m = plan.ClinicMoney[i];
        clinic.Add({customer.Gono, date, now.toString("hh:mm"), KoreanWeekdayName(visitDate), month, line.Gjong,
                    QString::number(line.Code), line.ClinicName, line.OutPay, line.Damdang, line.DamdangPay, line.Bigo,
                    m.PayGubun, m.InPay, m.MiPay, m.BonusPoint});
    }
    db::RowInsert sales(database, "Sales",
                        {"Gono", "GDate", "GMonth", "Gjong", "Code", "Barcode", "SangpumName", "OutPay", "Damdang",
                         "Damdangpay", "Paygubun", "InPay", "MiPay", "BonusPoint"});
    db::Statement stock(database.Handle(), "Update Sangpum Set Jaego=Jaego-1 Where Code = :Code");
    for (int i = 0; i < plan.Sales.size(); ++i) {
        const SalesLine& line = plan.Sales[i];
        const MoneyFields& m = plan.SalesMoney[i];
        sales.Add({customer.Gono, date, month, "판매", line.Code, line.Barcode, line.SangpumName, line.OutPay,
                   line.Damdang, line.Damdangpay, m.PayGubun, m.InPay, m.MiPay, m.BonusPoint});
        // Each sales line lowers its product's stock by one.
        database.Exec(stock, {line.Code});
    }
    PostCustomerChange(database, customer, {plan.Total - plan.PreInpay, plan.Receivable, plan.Points, date});
    // The paid lines go with the visit: nothing of it can be written twice or given back later.
    PackageUses::EmptyScratch(database);
    tx.Commit();
}

namespace PackageUses {

// The line is posted in the same transaction as the package change, and its No is read only after
// the post, so the link gets the line's number.
void Take(db::Table& lines, qint64 packageNo)
{
    db::Database& database = lines.GetDatabase();
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        lines.Post();
        const qint64 lineNo = lines.FieldByName("No").AsLargeInt();
        db::ExecOnRow(database, "UPDATE Registry SET JanCnt = IFNULL(JanCnt, 0) - 1 WHERE No = ?", {packageNo});
        database.Exec("INSERT INTO " + LinkTable + " (LineNo, RegistryNo) VALUES (?, ?)", {lineNo, packageNo});
        tx.Commit();
    }
    database.NotifyChanges();
}

void DeleteLine(db::Database& database, qint64 lineNo)
{
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        GiveBackLine(database, lineNo);
        // The use is given back and the scratch line deleted in one transaction.
        database.Exec("DELETE FROM ClinicTemp2 WHERE No = ?", {lineNo});
        tx.Commit();
    }
    database.NotifyChanges();
}

void GiveBackAll(db::Database& database)
{
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        // Each linked package gets back one use for each link whose line is still in ClinicTemp2,
        // e.g. three linked lines of package 7 raise its JanCnt by 3; links to lines already
        // deleted give nothing.
        database.Exec("UPDATE Registry SET JanCnt = JanCnt + "
                      "(SELECT COUNT(*) FROM " + LinkTable + " l JOIN ClinicTemp2 t ON t.No = l.LineNo "
                      "WHERE l.RegistryNo = Registry.No) "
                      "WHERE No IN (SELECT RegistryNo FROM " + LinkTable + ")");
        EmptyScratch(database);
        tx.Commit();
    }
    database.NotifyChanges();
}

void EmptyScratch(db::Database& database)
{
    // The links go first, then both scratch tables, so no link outlives its line.
    DropLinks(database);
    database.EmptyTable("ClinicTemp2");
    database.EmptyTable("SalesTemp2");
}

void DropLinks(db::Database& database)
{
    EnsureLinkTable(database);
    database.Exec("DELETE FROM " + LinkTable);
}

}
