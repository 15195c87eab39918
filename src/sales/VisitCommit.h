#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

namespace db {
class Database;
class DataSet;
class Table;
}

// The rules of a visit take the database, the customer and the lines as arguments and write by
// statements, never through where the data module's tables stand; its open tables re-read before
// their next use, or at once through TDm::Reread.

// The customer a rule writes for: its row in Gomast, and the customer number its lines carry.
struct CustomerKey {
    qint64 No = 0;
    QString Gono;
};
// The customer on the current row of a customer table.
CustomerKey CurrentCustomer(const db::DataSet& customers);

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

// Adds the change to the customer's totals. A customer no longer there is a DbError.
void PostCustomerChange(db::Database& database, const CustomerKey& customer, const CustomerChange& change);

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

// Writes the customer's visit in one transaction: history rows, stock, the customer's totals, and the
// scratch lines and package links emptied. All or nothing: on an error every table is as before and
// the error goes to the caller.
void WriteVisit(db::Database& database, const CustomerKey& customer, const VisitPlan& plan, const QDate& visitDate,
                const QTime& now);

// Which package each package-use line of ClinicTemp2 was taken from, so that a use goes back to
// exactly that package, also after the program died with lines left (the table set's
// PackageLinkTableDef).
namespace PackageUses {
// Posts the line that `lines` (ClinicTemp2) holds appended and lowers the package with the row number
// `packageNo` by one, linking the two, in one transaction.
void Take(db::Table& lines, qint64 packageNo);
// Gives back the use of the line with the row number `lineNo` and deletes the line.
void DeleteLine(db::Database& database, qint64 lineNo);
// Gives every linked use back and empties both scratch tables.
void GiveBackAll(db::Database& database);
// Empties both scratch tables and the links.
void EmptyScratch(db::Database& database);
// Forgets which packages the lines came from (inside the caller's transaction).
void DropLinks(db::Database& database);
}

