/*
 * Checks that stock stays balanced after a run of postings. It snapshots each product's starting
 * Jaego into StartStock, then stages receipt and issue lines in the temporary tables and posts
 * them, along with sales visits and a payment. Two of the postings are made to fail and are then
 * run again. At the end it checks that every product's stock equals its start plus the SangpumIn
 * quantities, minus the SangpumOut quantities, minus one for each sale row, and also checks the
 * supplier balances.
 */
#include "StockFixture.h"

#include "sales/VisitCommit.h"

namespace {

class StockBalanceTest : public StockFixture {
protected:
    void receiptLine(int code, int quantity)
    {
        ASSERT_TRUE(dm->DbSangpum->Locate("Code", {code}));
        // Each receipt line is priced at the product's LastInPay, and its SumPay is quantity ×
        // price.
        const double price = dm->DbSangpum->FieldByName("LastInPay").AsFloat();
        AddRow(dm->DbSangpumIntmp, {{"Code", code}, {"Name", dm->DbSangpum->FieldByName("Name").AsString()},
                                    {"Su", quantity}, {"Danga", price}, {"SumPay", quantity * price}});
    }
    void issueLine(int code, int quantity)
    {
        AddRow(dm->DbSangpumOutTmp, {{"Code", code}, {"Su", quantity}});
    }
    // One visit of the first customer selling one unit of each product named.
    void sell(const QList<int>& codes)
    {
        QList<SalesLine> lines;
        for (int code : codes) {
            SalesLine line;
            line.Code = code;
            line.Gjong = "후불";
            line.OutPay = 10000;
            lines << line;
        }
        dm->DbGomast->First();
        WriteVisit(dm->Database, CurrentCustomer(*dm->DbGomast), PlanVisit({}, lines, "현금", 0, 0), QDate(2026, 3, 3),
                   QTime(11, 0));
    }
    // Each product's stock against its start plus every movement written for it.
    QString drift()
    {
        // Only products whose Jaego differs from the computed sum are listed, so an empty result
        // means no drift; each sale row counts as one unit.
        return rows("SELECT p.Code, p.Jaego, s.Start"
                    " + IFNULL((SELECT SUM(Su) FROM SangpumIn WHERE SangpumCode = p.Code), 0)"
                    " - IFNULL((SELECT SUM(Su) FROM SangpumOut WHERE Code = p.Code), 0)"
                    " - (SELECT COUNT(*) FROM Sales WHERE Code = p.Code AND Gjong = '판매')"
                    " FROM Sangpum p JOIN StartStock s ON s.Code = p.Code"
                    " WHERE p.Jaego <> s.Start"
                    " + IFNULL((SELECT SUM(Su) FROM SangpumIn WHERE SangpumCode = p.Code), 0)"
                    " - IFNULL((SELECT SUM(Su) FROM SangpumOut WHERE Code = p.Code), 0)"
                    " - (SELECT COUNT(*) FROM Sales WHERE Code = p.Code AND Gjong = '판매')");
    }
};

TEST_F(StockBalanceTest, EveryStockIsItsStartPlusItsMovementsAfterARunOfPostings)
{
    // The snapshot must be taken before any posting, or the start would already include the
    // movements.
    dm->Database.Exec("CREATE TABLE StartStock AS SELECT Code, Jaego AS Start FROM Sangpum");
    AddRow(dm->DbGomast, {{"Gono", "0001"}, {"Name", "김하나"}, {"Outpay", 0}, {"BonusJanPay", 0}, {"MiPay", 0}});
    chooseSupplier(1);

    receiptLine(1, 5);
    receiptLine(2, 2);
    receiptLine(1, 1);
    PostReceipt(dm->Database, CurrentSupplier(*dm->DbCompany), "2026-03-01", false);
    sell({1, 1, 2});
    receiptLine(4, 3);
    PostReceipt(dm->Database, CurrentSupplier(*dm->DbCompany), "2026-03-02", true);
    issueLine(2, 4);
    issueLine(3, 1);
    PostIssue(dm->Database, "2026-03-02", false);

    // A failed posting in the middle of the run counts for nothing; the same lines then count once.
    issueLine(2, 1);
    issueLine(4, 2);
    // The update to product 4's stock fails, so the whole issue posting throws; after heal, the
    // same staged lines are posted once.
    failOn("UPDATE", "Sangpum", "NEW.Code = 4");
    EXPECT_THROW(PostIssue(dm->Database, "2026-03-03", true), std::exception);
    heal();
    PostIssue(dm->Database, "2026-03-03", true);
    chooseSupplier(2);
    receiptLine(3, 7);
    failOn("INSERT", "SangpumIn", "NEW.SangpumCode = 3");
    EXPECT_THROW(PostReceipt(dm->Database, CurrentSupplier(*dm->DbCompany), "2026-03-04", false), std::exception);
    heal();
    PostReceipt(dm->Database, CurrentSupplier(*dm->DbCompany), "2026-03-04", false);
    PreparePayment(*dm->DbSangpumIn, CurrentSupplier(*dm->DbCompany));
    dm->DbSangpumIn->FieldByName("SumPay").SetAsFloat(1000);
    PostPayment(*dm->DbSangpumIn, CurrentSupplier(*dm->DbCompany), "2026-03-04");
    sell({4, 3});

    EXPECT_EQ(drift(), "");
    EXPECT_EQ(rows("SELECT Code, Jaego FROM Sangpum ORDER BY Code"), "1|14;2|1;3|5;4|5");
    // Every posting, including the ones run again after a failure, leaves both temporary tables
    // empty.
    EXPECT_EQ(count("SangpumInTmp") + count("SangpumOutTmp"), 0);
    // The posting made with true lowers supplier 1's balance by 3 × 4,000, while the other
    // receipts add to it.
    EXPECT_EQ(owed(1), 120000 + 5 * 1000 + 2 * 2500 + 1 * 1000 - 3 * 4000);
    // Supplier 2 owes 7 × 1500 = 10,500 for its receipt, less the 1,000 payment, which gives
    // 9,500.
    EXPECT_EQ(owed(2), 7 * 1500 - 1000);
}

}
