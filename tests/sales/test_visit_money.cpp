/*
 * Tests the money rules of a visit as plain functions, with no database. MoneyRule is checked for
 * each line kind against each payment kind; PlanVisit is checked on worked examples of totals,
 * points, receivable and package uses. IsLaterVisit is checked for the date comparison that
 * decides whether a visit is counted.
 */
#include "sales/VisitCommit.h"

#include <gtest/gtest.h>

namespace {

// Builds a clinic line with the fields that the money rules read.
ClinicLine Treatment(const QString& gjong, int code, const QString& name, double outPay, double jancnt = 0)
{
    ClinicLine l;
    l.Gjong = gjong;
    l.Code = code;
    l.ClinicName = name;
    l.OutPay = outPay;
    l.Jancnt = jancnt;
    return l;
}

// Builds a product line of code 7 and leaves every other field at its default.
SalesLine Product(const QString& gjong, double outPay)
{
    SalesLine l;
    l.Code = 7;
    l.Gjong = gjong;
    l.OutPay = outPay;
    return l;
}

// One row of the expected table: a line kind and a payment kind in, then the pay kind written and
// the paid, owed and points amounts out.
struct MoneyCase {
    const char* gjong;
    const char* payKind;
    const char* payGubun;
    double inPay, miPay, bonusPoint;
};

// Amount 10,000 at a rate of 0.05 (the rate only reaches lines paid now by cash or card).
const MoneyCase MoneyCases[] = {
    {"선불", "현금", "선불", 0, 0, 0},         {"선불", "카드", "선불", 0, 0, 0},
    {"선불", "미수", "선불", 0, 0, 0},         {"선불", "적립사용", "선불", 0, 0, 0},
    {"정액", "현금", "정액", 0, 0, -10000},    {"정액", "카드", "정액", 0, 0, -10000},
    {"정액", "미수", "정액", 0, 0, -10000},    {"정액", "적립사용", "정액", 0, 0, -10000},
    {"서비스", "현금", "서비스", 0, 0, 0},     {"서비스", "카드", "서비스", 0, 0, 0},
    {"서비스", "미수", "서비스", 0, 0, 0},     {"서비스", "적립사용", "서비스", 0, 0, 0},
    {"후불", "현금", "현금", 10000, 0, 500},    {"후불", "카드", "카드", 10000, 0, 500},
    {"후불", "미수", "미수", 0, 10000, 0},     {"후불", "적립사용", "적립사용", 0, 0, -10000},
    {"외상값", "현금", "현금", 10000, 0, 500}, {"외상값", "미수", "미수", 0, 10000, 0},
};

TEST(MoneyRule, EveryLineKindByEveryPaymentKind)
{
    // Each row runs on 10,000 at a rate of 0.05. For example, a paid-later line in cash is paid
    // 10,000 and earns 10,000 × 0.05 = 500 points, while a prepaid-money line or points spending
    // takes 10,000 off the points.
    for (const MoneyCase& c : MoneyCases) {
        SCOPED_TRACE(std::string(c.gjong) + " / " + c.payKind);
        const MoneyFields m = MoneyRule(c.gjong, 10000, c.payKind, 0.05);
        EXPECT_EQ(m.PayGubun, QString(c.payGubun));
        EXPECT_EQ(m.InPay, c.inPay);
        EXPECT_EQ(m.MiPay, c.miPay);
        EXPECT_DOUBLE_EQ(m.BonusPoint, c.bonusPoint);
    }
}

TEST(PlanVisit, WorkedExampleOfACashVisit)
{
    const QList<ClinicLine> clinic = {Treatment("후불", 1, "A", 30000), Treatment("정액", 2, "B", 20000)};
    const QList<SalesLine> sales = {Product("후불", 10000)};
    // The clinic rate of 5% on 30,000 gives 1,500. The prepaid-money line takes 20,000 off the
    // points, and the product rate of 3% on 10,000 gives 300. Points are 1,500 − 20,000 + 300 =
    // −18,200. The total of 60,000 counts the prepaid-money line, and PreInpay is the 20,000 of it
    // taken from prepaid money.
    const VisitPlan plan = PlanVisit(clinic, sales, "현금", 5.0 / 100, 3.0 / 100);
    ASSERT_EQ(plan.ClinicMoney.size(), 2);
    EXPECT_DOUBLE_EQ(plan.ClinicMoney[0].BonusPoint, 1500);
    EXPECT_DOUBLE_EQ(plan.ClinicMoney[1].BonusPoint, -20000);
    EXPECT_DOUBLE_EQ(plan.SalesMoney[0].BonusPoint, 300);
    EXPECT_EQ(plan.Total, 60000);
    EXPECT_EQ(plan.PreInpay, 20000);
    EXPECT_DOUBLE_EQ(plan.Total - plan.PreInpay, 40000);
    EXPECT_DOUBLE_EQ(plan.Points, -18200);
    EXPECT_EQ(plan.Receivable, 0);
}

TEST(PlanVisit, ReceivableIsTheSumOfTheLinesPaidLater)
{
    // Under a later payment, only the paid-later lines owe: 30,000 + 10,000 = 40,000. The service
    // line adds nothing, and the prepaid-money product takes 5,000 off the points while still
    // counting in the 45,000 total.
    const VisitPlan plan = PlanVisit({Treatment("후불", 1, "A", 30000), Treatment("서비스", 1, "A", 0)},
                                     {Product("후불", 10000), Product("정액", 5000)}, "미수", 0, 0);
    EXPECT_EQ(plan.Receivable, 40000);
    EXPECT_EQ(plan.Points, -5000);
    EXPECT_EQ(plan.Total, 45000);
}

TEST(PlanVisit, PackageUsesKeepTheFewestTreatmentsLeftPerCode)
{
    // The two code-2 lines, with 4 and 3 uses left, become one entry that keeps the fewest, 3. The
    // entries follow the order in which codes first appear, and the paid-later line adds none.
    const VisitPlan plan = PlanVisit({Treatment("선불", 2, "전신", 0, 4), Treatment("후불", 1, "얼굴", 10000),
                                      Treatment("선불", 2, "전신", 0, 3), Treatment("선불", 5, "발", 0, 9)},
                                     {}, "현금", 0, 0);
    ASSERT_EQ(plan.PackageUses.size(), 2);
    EXPECT_EQ(plan.PackageUses[0].code, 2);
    EXPECT_EQ(plan.PackageUses[0].clinicname, "전신");
    EXPECT_EQ(plan.PackageUses[0].jancnt, 3);
    EXPECT_EQ(plan.PackageUses[1].code, 5);
    EXPECT_EQ(plan.PackageUses[1].jancnt, 9);
}

TEST(IsLaterVisit, OnlyALaterDateCounts)
{
    EXPECT_TRUE(IsLaterVisit("2024-05-01", "2024-05-02"));
    // An empty last date makes any date a later visit. An equal date is not later.
    EXPECT_TRUE(IsLaterVisit("", "2024-05-02"));
    EXPECT_FALSE(IsLaterVisit("2024-05-02", "2024-05-02"));
    EXPECT_FALSE(IsLaterVisit("2024-06-01", "2024-05-02"));
}

}
