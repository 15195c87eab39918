#include "sales/VisitCommit.h"

#include "common/TextHelpers.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <algorithm>

namespace {

const QString LinkTable = PackageLinkTableDef().name;

void EnsureLinkTable(db::Database& database)
{
    if (!database.TableExists(LinkTable))
        database.CreateTable(PackageLinkTableDef());
}

// Raises the package of a linked line by one and drops the link; a line without a link gives nothing.
void GiveBackLine(db::Database& database, qint64 lineNo)
{
    database.Exec("UPDATE Registry SET JanCnt = JanCnt + 1 WHERE No IN "
                  "(SELECT RegistryNo FROM " + LinkTable + " WHERE LineNo = ?)",
                  {lineNo});
    database.Exec("DELETE FROM " + LinkTable + " WHERE LineNo = ?", {lineNo});
}

void SetMoney(db::DataSet& row, const MoneyFields& m, const QString& payGubunField)
{
    row.FieldByName(payGubunField).SetAsString(m.PayGubun);
    row.FieldByName("InPay").SetAsFloat(m.InPay);
    row.FieldByName("MiPay").SetAsFloat(m.MiPay);
    row.FieldByName("BonusPoint").SetAsFloat(m.BonusPoint);
}

}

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

bool IsLaterVisit(const QString& lastDate, const QString& eventDate) { return lastDate < eventDate; }

void PostCustomerChange(db::DataSet& customer, const CustomerChange& change)
{
    customer.Edit();
    auto add = [&customer](const char* field, double delta) {
        customer.FieldByName(field).SetAsFloat(customer.FieldByName(field).AsFloat() + delta);
    };
    add("Outpay", change.Outpay);
    add("BonusJanPay", change.BonusJanPay);
    add("MiPay", change.MiPay);
    if (!change.EventDate.isEmpty() && IsLaterVisit(customer.FieldByName("LastDate").AsString(), change.EventDate)) {
        customer.FieldByName("LastDate").SetAsString(change.EventDate);
        add("Incount", 1);
    }
    customer.Post();
}

VisitPlan PlanVisit(const QList<ClinicLine>& clinic, const QList<SalesLine>& sales, const QString& payKind,
                    double clinicRate, double saleRate)
{
    VisitPlan plan;
    plan.PayKind = payKind;
    plan.Clinic = clinic;
    plan.Sales = sales;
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

void WriteVisit(TDm& dm, const VisitPlan& plan, const QDate& visitDate, const QTime& now)
{
    const QString date = visitDate.toString("yyyy-MM-dd");
    const QString month = visitDate.toString("yyyy-MM");
    db::Transaction tx(dm.Database);
    for (int i = 0; i < plan.Clinic.size(); ++i) {
        const ClinicLine& line = plan.Clinic[i];
        db::Table& row = *dm.DbClinic;
        row.Append();
        row.FieldByName("GDate").SetAsString(date);
        row.FieldByName("GTime").SetAsString(now.toString("hh:mm"));
        row.FieldByName("GWeek").SetAsString(KoreanWeekdayName(visitDate));
        row.FieldByName("GMonth").SetAsString(month);
        row.FieldByName("Gjong").SetAsString(line.Gjong);
        row.FieldByName("Code").SetAsString(QString::number(line.Code));
        row.FieldByName("ClinicName").SetAsString(line.ClinicName);
        row.FieldByName("OutPay").SetAsFloat(line.OutPay);
        row.FieldByName("Damdang").SetAsString(line.Damdang);
        row.FieldByName("DamdangPay").SetAsFloat(line.DamdangPay);
        row.FieldByName("Bigo").SetAsString(line.Bigo);
        SetMoney(row, plan.ClinicMoney[i], "PayGubun");
        row.Post();
    }
    for (int i = 0; i < plan.Sales.size(); ++i) {
        const SalesLine& line = plan.Sales[i];
        db::Table& row = *dm.DbSales;
        row.Append();
        row.FieldByName("GDate").SetAsString(date);
        row.FieldByName("GMonth").SetAsString(month);
        row.FieldByName("Gjong").SetAsString("판매");
        row.FieldByName("Code").SetAsInteger(line.Code);
        row.FieldByName("Barcode").SetAsString(line.Barcode);
        row.FieldByName("SangpumName").SetAsString(line.SangpumName);
        row.FieldByName("OutPay").SetAsFloat(line.OutPay);
        row.FieldByName("Damdang").SetAsString(line.Damdang);
        row.FieldByName("Damdangpay").SetAsFloat(line.Damdangpay);
        SetMoney(row, plan.SalesMoney[i], "Paygubun");
        row.Post();
        dm.QrTotal->Close();
        dm.QrTotal->SetSQL("Update Sangpum Set Jaego=Jaego-1 Where Code = :Code");
        dm.QrTotal->ParamByName("Code").SetAsInteger(line.Code);
        dm.QrTotal->ExecSQL();
    }
    PostCustomerChange(*dm.DbGomast, {plan.Total - plan.PreInpay, plan.Receivable, plan.Points, date});
    // The paid lines go with the visit: nothing of it can be written twice or given back later.
    PackageUses::EmptyScratch(dm);
    tx.Commit();
}

namespace PackageUses {

void Take(TDm& dm)
{
    db::Database& database = dm.Database;
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        dm.DbClinicTemp->Post();
        const qint64 lineNo = dm.DbClinicTemp->FieldByName("No").AsLargeInt();
        db::Table& package = *dm.DbRegistry;
        package.Edit();
        package.FieldByName("JanCnt").SetAsInteger(package.FieldByName("JanCnt").AsInteger() - 1);
        package.Post();
        database.Exec("INSERT INTO " + LinkTable + " (LineNo, RegistryNo) VALUES (?, ?)",
                      {lineNo, package.FieldByName("No").AsLargeInt()});
        tx.Commit();
    }
    database.NotifyChanges();
}

void DeleteLine(TDm& dm)
{
    db::Database& database = dm.Database;
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        GiveBackLine(database, dm.DbClinicTemp->FieldByName("No").AsLargeInt());
        dm.DbClinicTemp->Delete();
        tx.Commit();
    }
    database.NotifyChanges();
}

void GiveBackAll(TDm& dm)
{
    db::Database& database = dm.Database;
    EnsureLinkTable(database);
    {
        db::Transaction tx(database);
        database.Exec("UPDATE Registry SET JanCnt = JanCnt + "
                      "(SELECT COUNT(*) FROM " + LinkTable + " l JOIN ClinicTemp2 t ON t.No = l.LineNo "
                      "WHERE l.RegistryNo = Registry.No) "
                      "WHERE No IN (SELECT RegistryNo FROM " + LinkTable + ")");
        EmptyScratch(dm);
        tx.Commit();
    }
    database.NotifyChanges();
}

void EmptyScratch(TDm& dm)
{
    DropLinks(dm.Database);
    dm.DbClinicTemp->EmptyTable();
    dm.DbSalesTemp->EmptyTable();
}

void DropLinks(db::Database& database)
{
    EnsureLinkTable(database);
    database.Exec("DELETE FROM " + LinkTable);
}

}
