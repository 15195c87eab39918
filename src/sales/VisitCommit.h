#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

class TDm;
namespace db {
class Database;
class DataSet;
}

// One line of the treatment table of a visit (a treatment or a package use).
struct ClinicLine {
    QString Gjong;
    int Code = 0;
    QString ClinicName;
    double OutPay = 0;
    double Jancnt = 0;
    QString Damdang;
    double DamdangPay = 0;
    QString Bigo;
};

// One line of the product table of a visit: one unit of the product.
struct SalesLine {
    int Code = 0;
    QString Gjong;
    QString Barcode;
    QString SangpumName;
    double OutPay = 0;
    QString Damdang;
    double Damdangpay = 0;
};

// The money fields a history row gets for a line kind and a payment kind.
struct MoneyFields {
    QString PayGubun;
    double InPay = 0;
    double MiPay = 0;  // the receivable of the line
    double BonusPoint = 0;
};

MoneyFields MoneyRule(const QString& lineGjong, double outPay, const QString& payKind, double rate);

// An event dated later than the customer's last visit (both "yyyy-MM-dd" text) moves LastDate and
// adds a visit; an empty LastDate is always earlier.
bool IsLaterVisit(const QString& lastDate, const QString& eventDate);

// What a visit, a package, a payment or a deposit adds to its customer's totals.
struct CustomerChange {
    double Outpay = 0;
    double MiPay = 0;
    double BonusJanPay = 0;
    QString EventDate;  // "yyyy-MM-dd"; empty when the event is no visit
};

// Puts the customer row into edit, adds the change and posts it.
void PostCustomerChange(db::DataSet& customer, const CustomerChange& change);

struct MemTableRow {
    int code = 0;
    QString clinicname;
    int jancnt = 0;
};

// Everything a visit writes, derived from its lines alone.
struct VisitPlan {
    QString PayKind;
    QList<ClinicLine> Clinic;
    QList<MoneyFields> ClinicMoney;
    QList<SalesLine> Sales;
    QList<MoneyFields> SalesMoney;
    double Total = 0;       // every line's amount
    double PreInpay = 0;    // the amounts of the "정액" lines (paid from the prepaid balance)
    double Points = 0;      // the sum of BonusPoint over every row
    double Receivable = 0;  // the sum of MiPay over every row
    // One row per package code used, with the fewest treatments left.
    QList<MemTableRow> PackageUses;
};

VisitPlan PlanVisit(const QList<ClinicLine>& clinic, const QList<SalesLine>& sales, const QString& payKind,
                    double clinicRate, double saleRate);

// The lines in the two scratch tables, in table order.
QList<ClinicLine> ReadClinicLines(db::DataSet& clinicTemp);
QList<SalesLine> ReadSalesLines(db::DataSet& salesTemp);

// Writes the visit of the current customer of Dm.DbGomast in one transaction: history rows, stock,
// the customer's totals, and the scratch lines and package links emptied. All or nothing: on an error
// every table is as before and the error goes to the caller.
void WriteVisit(TDm& dm, const VisitPlan& plan, const QDate& visitDate, const QTime& now);

// Which package each package-use line of ClinicTemp2 was taken from, so that a use goes back to
// exactly that package, also after the program died with lines left (the table set's
// PackageLinkTableDef).
namespace PackageUses {
// Lowers the package (the current row of Dm.DbRegistry) by one and posts the pending line
// appended to Dm.DbClinicTemp, linking the two, in one transaction.
void Take(TDm& dm);
// Gives back the use of the current line of Dm.DbClinicTemp and deletes the line.
void DeleteLine(TDm& dm);
// Gives every linked use back and empties both scratch tables.
void GiveBackAll(TDm& dm);
// Empties both scratch tables and the links.
void EmptyScratch(TDm& dm);
// Forgets which packages the lines came from (inside the caller's transaction).
void DropLinks(db::Database& database);
}

