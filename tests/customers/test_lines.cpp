/*
 * Tests deleting one line of a customer from the visit, package, sale or used-package grid.
 * PlanLineDelete builds a plan from the dataset's current row, the line kind and CurrentCustomer;
 * WriteLineDelete applies it to the database, and Dm->Reread refreshes the open datasets. SetUp
 * gives customer 00001 several rows in every table and customer 00002 rows that must never change.
 * The helpers read totals, remaining package counts, stock and line numbers back through SQL as
 * joined strings. A second test makes a trigger abort the delete and expects every table and open
 * dataset unchanged.
 */
#include "CustomerFixture.h"

#include "customers/CustomerLines.h"
#include "platform/db/DbError.h"

namespace {

// A customer with several lines in every grid, so that a delete that picks the wrong one shows; a
// second customer whose rows must never change.
class LinesTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        addCustomer("00001", "김하나", {{"Outpay", 100000}, {"BonusJanPay", 5000}, {"MiPay", 3000}});
        addCustomer("00002", "이두리", {{"Outpay", 1}, {"BonusJanPay", 1}, {"MiPay", 1}});
        // Four visits of 00001, with kind, treatment code, pay, bonus point and amount owed;
        // positions 2 to 4 are the prepaid, fixed-amount and owed cases.
        for (const auto& [gjong, code, pay, point, mipay] :
             QList<std::tuple<QString, QString, double, double, double>>{{"후불", "5", 10000, 500, 0},
                                                                        {"선불", "7", 0, 0, 0},
                                                                        {"정액", "5", 20000, -20000, 0},
                                                                        {"후불", "6", 5000, 0, 5000}})
            AddRow(Dm->DbClinic, {{"Gono", "00001"}, {"GDate", "2025-01-02"}, {"Gjong", gjong}, {"Code", code},
                               {"OutPay", pay}, {"BonusPoint", point}, {"MiPay", mipay}});
        AddRow(Dm->DbClinic, {{"Gono", "00002"}, {"Gjong", "선불"}, {"Code", "7"}, {"OutPay", 0}});
        // Two packages of code 7 with 2 and 5 uses left, and one of code 8; a returned use must go
        // to the first code-7 package.
        for (const auto& [code, left, pay, mipay] :
             QList<std::tuple<int, int, double, double>>{{7, 2, 300000, 0}, {8, 4, 200000, 50000}, {7, 5, 100000, 0}})
            AddRow(Dm->DbRegistry, {{"Gono", "00001"}, {"Code", code}, {"JanCnt", left}, {"OutPay", pay}, {"MiPay", mipay}});
        AddRow(Dm->DbRegistry, {{"Gono", "00002"}, {"Code", 7}, {"JanCnt", 1}});
        // Sales are added oldest-last, and the last one was paid by the fixed-amount kind.
        for (const auto& [date, code, pay, point, kind] :
             QList<std::tuple<QString, int, double, double, QString>>{{"2025-01-03", 1, 9000, 90, "현금"},
                                                                     {"2025-01-02", 2, 7000, 70, "현금"},
                                                                     {"2025-01-01", 2, 4000, 0, "정액"}})
            AddRow(Dm->DbSales, {{"Gono", "00001"}, {"GDate", date}, {"Code", code}, {"OutPay", pay},
                              {"BonusPoint", point}, {"MiPay", 0}, {"Paygubun", kind}});
        for (const int code : {1, 2})
            AddRow(Dm->DbSangpum, {{"Code", code}, {"Name", QString("상품%1").arg(code)}, {"Jaego", 10}});
        for (const QString date : {"2025-01-01", "2025-02-01", "2025-03-01"})
            AddRow(Dm->DbUsedRegistry, {{"Gono", "00001"}, {"GDate", date}});
        Dm->DbGomast->SetIndexName("IGONO");
        // Puts DbGomast on 00001, so CurrentCustomer is that customer.
        Dm->DbGomast->FindKey({"00001"});
    }

    static QString customerTotals(const QString& gono)
    {
        db::Query q(Dm->Database);
        // The real columns print with one decimal, so totals read "100000.0/5000.0/3000.0".
        q.SetSQL("SELECT Outpay || '/' || BonusJanPay || '/' || MiPay FROM Gomast WHERE Gono = :Gono");
        q.ParamByName("Gono").SetAsString(gono);
        q.Open();
        return q.Fields(0).AsString();
    }

    static QString all(const QString& sql)
    {
        db::Query q(Dm->Database);
        // Joins the values of column v from the given query with commas, in the query's order.
        q.SetSQL("SELECT GROUP_CONCAT(v, ',') FROM (" + sql + ")");
        q.Open();
        return q.Fields(0).AsString();
    }

    static QString packagesLeft() { return all("SELECT JanCnt AS v FROM Registry ORDER BY No"); }
    static QString stock() { return all("SELECT Jaego AS v FROM Sangpum ORDER BY Code"); }
    static QString lineNumbers(const QString& table)
    {
        return all("SELECT No AS v FROM " + table + " WHERE Gono = '00001' ORDER BY No");
    }

    static db::Table* tableOf(CustomerLine line)
    {
        switch (line) {
        case CustomerLine::Package: return Dm->DbRegistry;
        case CustomerLine::Visit: return Dm->DbClinic;
        case CustomerLine::Sale: return Dm->DbSales;
        // UsedPackage leaves the switch and falls through to the used-package table.
        case CustomerLine::UsedPackage: break;
        }
        return Dm->DbUsedRegistry;
    }
};

struct DeleteCase {
    const char* name;
    CustomerLine line;
    int position;          // the line chosen in its grid, 1-based; never the first
    const char* totals;    // the customer's Outpay/BonusJanPay/MiPay afterwards
    const char* packages;  // JanCnt of every package by row number
    const char* stock;
};

class LineDeleteTest : public LinesTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(LineDeleteTest, TheChosenLineGoesWithWhatItGave)
{
    const DeleteCase& c = GetParam();
    db::Table& lines = *tableOf(c.line);
    // Selects the chosen line, since the plan reads the dataset's current row.
    lines.SetRecNo(c.position);
    const qint64 chosen = lines.FieldByName("No").AsLargeInt();
    const QString tableName = lines.TableName();
    // Expected afterwards: every line number of the table except the chosen one.
    QStringList others = lineNumbers(tableName).split(',');
    others.removeOne(QString::number(chosen));

    WriteLineDelete(Dm->Database, PlanLineDelete(lines, c.line, CurrentCustomer(*Dm->DbGomast)));
    Dm->Reread();  // as the customer screen does

    EXPECT_EQ(lineNumbers(tableName), others.join(','));
    EXPECT_EQ(customerTotals("00001"), c.totals);
    EXPECT_EQ(packagesLeft(), c.packages);
    EXPECT_EQ(stock(), c.stock);
    // The other customer's totals and rows must stay untouched.
    EXPECT_EQ(customerTotals("00002"), "1.0/1.0/1.0");
    EXPECT_EQ(rowsOf("Clinic", "00002") + rowsOf("Registry", "00002"), 2);
    // The open datasets show it at once.
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00001");
    // The open Gomast row must already show the new Outpay, formatted with one decimal like the
    // totals string.
    EXPECT_EQ(QString::number(Dm->DbGomast->FieldByName("Outpay").AsFloat(), 'f', 1),
              QString(c.totals).section('/', 0, 0));
    EXPECT_EQ(lines.RecordCount(), int(others.size()));
}

// Example: deleting visit 2 returns one use to the first code-7 package, whose count goes from 2
// to 3 ("3,4,5,1"); deleting package 2 takes its pay and amount owed off the totals, 100000 -
// 200000 = -100000 and 3000 - 50000 = -47000; deleting sale 2 takes 7000 and 70 points off and
// puts one item of code 2 back into stock.
INSTANTIATE_TEST_SUITE_P(
    EveryGrid, LineDeleteTest,
    ::testing::Values(
        // A package use goes back to the customer's first package of its treatment.
        DeleteCase{"packageUse", CustomerLine::Visit, 2, "100000.0/5000.0/3000.0", "3,4,5,1", "10.0,10.0"},
        // Prepaid money was takings when deposited: only the balance comes back.
        DeleteCase{"prepaidVisit", CustomerLine::Visit, 3, "100000.0/25000.0/3000.0", "2,4,5,1", "10.0,10.0"},
        DeleteCase{"owedVisit", CustomerLine::Visit, 4, "95000.0/5000.0/-2000.0", "2,4,5,1", "10.0,10.0"},
        DeleteCase{"package", CustomerLine::Package, 2, "-100000.0/5000.0/-47000.0", "2,5,1", "10.0,10.0"},
        // Sales list the latest first: the second line is the sale of 2025-01-02.
        DeleteCase{"sale", CustomerLine::Sale, 2, "93000.0/4930.0/3000.0", "2,4,5,1", "10.0,11.0"},
        DeleteCase{"prepaidSale", CustomerLine::Sale, 3, "100000.0/5000.0/3000.0", "2,4,5,1", "10.0,11.0"},
        DeleteCase{"usedPackage", CustomerLine::UsedPackage, 2, "100000.0/5000.0/3000.0", "2,4,5,1", "10.0,10.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesTest, AFailedDeleteLeavesEveryTableAndEveryOpenDatasetAsBefore)
{
    // Records counts, cursor positions, current line numbers and states of the datasets, so a
    // cursor moved by a failed delete is caught too.
    const auto snapshot = [] {
        QStringList s{customerTotals("00001"), packagesLeft(), stock(), lineNumbers("Clinic"), lineNumbers("Sales")};
        for (db::Table* t : {Dm->DbGomast, Dm->DbClinic, Dm->DbRegistry, Dm->DbSales})
            s << QString("%1:%2:%3:%4")
                     .arg(t->RecordCount())
                     .arg(t->RecNo())
                     .arg(t->FieldByName("No").AsLargeInt())
                     .arg(int(t->State()));
        s << Dm->DbGomast->FieldByName("Outpay").AsString() << Dm->DbRegistry->FieldByName("JanCnt").AsString();
        return s.join(" | ").toStdString();
    };
    // Cursors are moved off the first rows so that a reset to the first row would show.
    Dm->DbClinic->SetRecNo(2);
    Dm->DbRegistry->SetRecNo(3);
    const std::string before = snapshot();
    for (const char* table : {"Clinic", "Registry"}) {
        SCOPED_TRACE(table);
        // The trigger aborts every delete on the table, so WriteLineDelete has to throw DbError.
        Dm->Database.Exec(QString("CREATE TRIGGER fail BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'disk'); END")
                              .arg(table));
        const CustomerLine line = QString(table) == "Clinic" ? CustomerLine::Visit : CustomerLine::Package;
        EXPECT_THROW(WriteLineDelete(Dm->Database, PlanLineDelete(*tableOf(line), line, CurrentCustomer(*Dm->DbGomast))),
                     db::DbError);
        // Lets any queued event run before the snapshot is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(snapshot(), before);
        // The trigger is dropped so that the next table can create one under the same name.
        Dm->Database.Exec("DROP TRIGGER fail");
    }
}

}
