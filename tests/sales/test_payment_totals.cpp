#include "SalesFixture.h"
#include "support/RecordingClock.h"

#include "customers/CustomerLines.h"
#include "sales/PaymentCommit.h"

namespace {

// The money operations of the front desk written one after another on several customers of a real
// data file, as the forms write them, with no total typed by hand.
class TotalsTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        for (const char* gono : {"00001", "00002", "00003"})
            AddRow(dm->DbGomast, {{"Gono", gono}, {"Outpay", 0}, {"MiPay", 0}, {"BonusJanPay", 0}, {"Incount", 0}});
        AddRow(dm->DbSangpum, {{"Code", 7}, {"Name", "크림"}, {"OutPay", 10000}, {"Jaego", 9}});
        dm->DbGomast->SetIndexName("IGONO");
    }

    void select(const QString& gono) { ASSERT_TRUE(dm->DbGomast->FindKey({gono})); }

    void package(const QString& gono, int code, double price, double paid, const QString& payKind, int uses = 10)
    {
        select(gono);
        db::Table& row = *dm->DbRegistry;
        row.Append();
        for (const auto& [field, v] : QList<QPair<QString, QVariant>>{{"Gono", gono}, {"Code", code},
                                                                        {"ClinicName", "관리"}, {"OutPay", price},
                                                                        {"InPay", paid}, {"OutCnt", uses},
                                                                        {"JanCnt", uses}, {"PayGubun", payKind}})
            row.FieldByName(field).SetValue(v);
        WriteRowPlan(row, CurrentCustomer(*dm->DbGomast), PlanPackage(row, true, day(), QTime(10, 0)));
    }

    // Changes the paid amount and the uses left of the customer's package of that kind. The
    // customer's receivable keeps what the row no longer owes: money comes in through the payment form.
    void editPackage(const QString& gono, int code, double paid, int left)
    {
        select(gono);
        db::Table& row = *dm->DbRegistry;
        ASSERT_TRUE(row.Locate("Code", {code}));
        const double owed = row.FieldByName("MiPay").AsFloat();
        row.Edit();
        row.FieldByName("InPay").SetAsFloat(paid);
        row.FieldByName("JanCnt").SetAsInteger(left);
        WriteRowPlan(row, CurrentCustomer(*dm->DbGomast), PlanPackage(row, false, day(), QTime(11, 0)));
        ASSERT_TRUE(row.Locate("Code", {code}));
        keptByEdits_[gono] += owed - row.FieldByName("MiPay").AsFloat();
    }

    void payment(const QString& gono, PaymentKind kind, double amount, double points, const QString& payKind)
    {
        select(gono);
        db::Table& row = *dm->DbSales;
        row.Append();
        row.FieldByName("Gono").SetAsString(gono);
        row.FieldByName("Gjong").SetAsString(kind == PaymentKind::Deposit ? "정액" : "입금");
        row.FieldByName("InPay").SetAsFloat(amount);
        row.FieldByName("BonusPoint").SetAsFloat(points);
        row.FieldByName("Paygubun").SetAsString(payKind);
        WriteRowPlan(row, CurrentCustomer(*dm->DbGomast), PlanPayment(row, kind, day()));
    }

    void visit(const QString& gono, const QString& payKind, const QList<ClinicLine>& clinic, int products = 0)
    {
        select(gono);
        QList<SalesLine> sales;
        for (int i = 0; i < products; ++i)
            sales << SalesLine{7, "후불", "880", "크림", 10000, {}, 0};
        WriteVisit(dm->Database, CurrentCustomer(*dm->DbGomast), PlanVisit(clinic, sales, payKind, 0.0625, 0.125), day(),
                   QTime(12, 0));
    }

    // Deletes the customer's line of that kind whose amount is `outPay`, as the customer screen does.
    void deleteLine(const QString& gono, CustomerLine kind, double outPay)
    {
        select(gono);
        db::Table& lines = kind == CustomerLine::Visit ? *dm->DbClinic : kind == CustomerLine::Sale ? *dm->DbSales
                                                                                                   : *dm->DbRegistry;
        ASSERT_TRUE(lines.Locate("OutPay", {outPay}));
        WriteLineDelete(dm->Database, PlanLineDelete(lines, kind, CurrentCustomer(*dm->DbGomast)));
    }

    // Every day a little later, so that the visit count moves too.
    QDate day() { return QDate(2026, 1, 1).addDays(days_++); }

    double sum(const QString& sql, const QString& gono)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.ParamByName("Gono").SetAsString(gono);
        q.Open();
        return q.Fields(0).AsFloat();
    }

    static ClinicLine line(const QString& gjong, double outPay, int code = 0, double left = 0)
    {
        ClinicLine l;
        l.Gjong = gjong;
        l.Code = code;
        l.ClinicName = "관리";
        l.OutPay = outPay;
        l.Jancnt = left;
        return l;
    }

    RecordingClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    int days_ = 0;
    QHash<QString, double> keptByEdits_;
};

TEST_F(TotalsTest, EveryCustomersTotalsAreTheSumsOfItsRows)
{
    package("00001", 1, 300000, 100000, "현금");
    package("00002", 1, 200000, 200000, "신용카드", 1);
    visit("00001", "미수", {line("후불", 30000), line("선불", 0, 1, 9)}, 1);
    package("00001", 2, 150000, 0, "신용카드");
    editPackage("00001", 1, 250000, 9);  // 150,000 more paid on the first package
    payment("00001", PaymentKind::Receivable, 40000, 0, "카드");
    payment("00002", PaymentKind::Deposit, 300000, 330000, "현금");
    visit("00002", "현금", {line("정액", 50000), line("후불", 20000)});
    visit("00002", "카드", {line("선불", 0, 1, 0)}, 2);
    editPackage("00002", 1, 200000, 0);  // its last use
    MoveUsedRegistry(dm->Database, clock.Now().date());
    editPackage("00001", 2, 50000, 10);
    payment("00003", PaymentKind::Receivable, 10000, 100, "현금");  // paid more than owed: a credit
    visit("00003", "적립사용", {line("후불", 5000)});
    deleteLine("00001", CustomerLine::Visit, 30000);
    deleteLine("00001", CustomerLine::Sale, 0);  // the receivable payment's row
    deleteLine("00002", CustomerLine::Visit, 50000);
    deleteLine("00001", CustomerLine::Package, 150000);
    payment("00001", PaymentKind::Receivable, 5000, 0, "현금");

    EXPECT_EQ(count("UsedRegistry"), 1);
    EXPECT_EQ(count("Registry"), 1);
    for (const char* gono : {"00001", "00002", "00003"}) {
        SCOPED_TRACE(gono);
        select(gono);
        const db::Table& c = *dm->DbGomast;
        const auto rows = [&](const QString& field, const QString& clinicWhere, const QString& salesWhere,
                              bool packages) {
            QString sql = QString("SELECT IFNULL((SELECT SUM(%1) FROM Clinic WHERE Gono = :Gono%2), 0) + "
                                  "IFNULL((SELECT SUM(%1) FROM Sales WHERE Gono = :Gono%3), 0)")
                              .arg(field, clinicWhere, salesWhere);
            if (packages)
                sql += QString(" + IFNULL((SELECT SUM(%1) FROM Registry WHERE Gono = :Gono), 0) + "
                               "IFNULL((SELECT SUM(%1) FROM UsedRegistry WHERE Gono = :Gono), 0)")
                           .arg(field);
            return sum(sql, gono);
        };
        EXPECT_DOUBLE_EQ(c.FieldByName("MiPay").AsFloat(), rows("MiPay", "", "", true) + keptByEdits_.value(gono));
        // Takings leave out what was paid from prepaid money: it was counted when it was deposited.
        EXPECT_DOUBLE_EQ(c.FieldByName("Outpay").AsFloat(),
                         rows("OutPay", " AND Gjong <> '정액'", " AND Paygubun <> '정액'", true));
        EXPECT_DOUBLE_EQ(c.FieldByName("BonusJanPay").AsFloat(), rows("BonusPoint", "", "", false));
    }
    EXPECT_DOUBLE_EQ(keptByEdits_.value("00002"), 0);
    select("00001");
    // What is left owing: 50,000 on the first package and the product on credit, less 5,000 paid,
    // and the 150,000 and 50,000 that the edits wrote as paid on the packages without a payment.
    EXPECT_DOUBLE_EQ(dm->DbGomast->FieldByName("MiPay").AsFloat(), 50000 + 10000 - 5000 + 150000 + 50000);
}

TEST_F(TotalsTest, AVisitAndAPaymentGoToTheCustomerGivenWhereverTheCustomerTableStands)
{
    select("00002");
    const CustomerKey second = CurrentCustomer(*dm->DbGomast);
    select("00001");
    WriteVisit(dm->Database, second,
               PlanVisit({line("후불", 30000)}, {SalesLine{7, "후불", "880", "크림", 10000, {}, 0}}, "미수", 0, 0), day(),
               QTime(12, 0));
    db::Table& row = *dm->DbSales;
    row.Append();  // among the first customer's lines
    row.FieldByName("Gjong").SetAsString("입금");
    row.FieldByName("InPay").SetAsFloat(5000);
    row.FieldByName("BonusPoint").SetAsFloat(0);
    row.FieldByName("Paygubun").SetAsString("현금");
    WriteRowPlan(row, second, PlanPayment(row, PaymentKind::Receivable, day()));

    EXPECT_EQ(rows("SELECT Gono FROM Clinic UNION ALL SELECT Gono FROM Sales").join(',').toStdString(),
              "00002,00002,00002");
    EXPECT_EQ(sum("SELECT MiPay FROM Gomast WHERE Gono = :Gono", "00002"), 30000 + 10000 - 5000);
    EXPECT_EQ(sum("SELECT Outpay + MiPay + Incount FROM Gomast WHERE Gono = :Gono", "00001"), 0);
}

TEST_F(TotalsTest, AFailedPackageEditLeavesTheRowAndTheCustomerAsTheyWere)
{
    package("00002", 1, 300000, 100000, "현금");
    select("00002");
    db::Table& row = *dm->DbRegistry;
    row.Edit();
    row.FieldByName("InPay").SetAsFloat(300000);
    const RowPlan plan = PlanPackage(row, false, QDate(2026, 3, 1), QTime(9, 0));
    EXPECT_FALSE(plan.Customer);  // an edit moves none of the customer's totals
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Registry BEGIN SELECT RAISE(ABORT, 'disk'); END");
    EXPECT_THROW(WriteRowPlan(row, CurrentCustomer(*dm->DbGomast), plan), std::exception);
    EXPECT_EQ(sum("SELECT InPay FROM Registry WHERE Gono = :Gono", "00002"), 100000);
    EXPECT_EQ(sum("SELECT MiPay FROM Gomast WHERE Gono = :Gono", "00002"), 200000);

    // Put back into edit by its row number, the package is written once the fault is gone.
    ReopenRow(row, plan.Row);
    EXPECT_EQ(row.State(), db::DataSetState::Edit);
    dm->Database.Exec("DROP TRIGGER fail");
    WriteRowPlan(row, CurrentCustomer(*dm->DbGomast), plan);
    EXPECT_EQ(sum("SELECT InPay FROM Registry WHERE Gono = :Gono", "00002"), 300000);
    EXPECT_EQ(sum("SELECT MiPay FROM Registry WHERE Gono = :Gono", "00002"), 0);
    EXPECT_EQ(sum("SELECT MiPay FROM Gomast WHERE Gono = :Gono", "00002"), 200000);
    EXPECT_EQ(count("Registry"), 1);
}

}
