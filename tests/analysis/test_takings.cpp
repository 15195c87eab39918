// The takings, the staff incentives and the product summary over a shop whose rows were written as
// the visit commit, the package and payment forms, the customer screen and the stock issue write them.
#include "AnalysisFixture.h"
#include "ExportReadBack.h"

#include "analysis/AnalysisLines.h"
#include "analysis/GridContent.h"
#include "analysis/GridExport.h"
#include "analysis/GridPrint.h"
#include "analysis/uAnalyze.h"
#include "analysis/uCommon.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/TextHelpers.h"
#include "customers/CustomerLines.h"
#include "common/UserRights.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/print/Output.h"
#include "sales/VisitCommit.h"
#include "stock/StockPosting.h"
#include "support/PdfWords.h"
#include "support/Xvfb.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QListWidget>

#include <array>

namespace {

// Three customers, three staff members (one with a name of seven syllables, which the treatment
// and product lines keep cut to five), seven products, and from 20 February to 2 April: visits paid
// by each of the four buttons with treatments, prepaid-money lines, a free line, package uses and
// product sales; packages sold in cash and by card, one edited and two used up; deposits of prepaid
// money; receivable payments; a stock issue.
class TakingsShop : public AnalysisFixture {
protected:
    // Staff code 3. The incentive test looks this name up both whole and cut to its first five
    // syllables. The treatment and product lines of a committed visit hold the cut form, while
    // package and deposit rows keep it whole.
    static constexpr const char* Long = "황보민서윤하진";

    // The analysis screen of a user without limits, over March.
    static std::unique_ptr<TFrmAnalyze> marchScreen()
    {
        // CurrentUserLevel is a global, so the level stays set for the rest of the test that
        // called this, not only for this form.
        CurrentUserLevel = "제한없음";
        auto form = std::make_unique<TFrmAnalyze>();
        form->show();
        // Edit1 and Edit2 hold the from and to dates. The print titles built later read them back
        // as [2026-03-01~2026-03-31].
        form->Edit1->SetDate(QDate(2026, 3, 1));
        form->Edit2->SetDate(QDate(2026, 3, 31));
        return form;
    }

    // One line typed on the visit screen. gjong takes the kinds 후불, 선불, 정액 and 서비스 here. For 선불
    // the name must match a package row still in DbRegistry, because visit() finds the package by
    // that name.
    struct Line {
        const char* gjong;
        int code;
        const char* name;
        double pay;
        const char* staff;
        double incentive;
    };

    // Order matters. Staff and products come first. The customers must be in Gomast and refreshed
    // before any helper calls customer(). The February package must exist before the 3 March visit
    // takes a use from it.
    void fill() override
    {
        insert("Damdang", {"code", "Name"}, {1, "김실장"});
        insert("Damdang", {"code", "Name"}, {2, "이원장"});
        insert("Damdang", {"code", "Name"}, {3, Long});
        // Staff 4 is never given a line, so the incentive report for this name is empty.
        insert("Damdang", {"code", "Name"}, {4, "최주임"});
        for (const auto& [code, name] : std::initializer_list<std::pair<int, const char*>>{
                 {1, "수분크림"}, {2, "선크림"}, {3, "앰플"}, {4, "마스크팩"}, {5, "토너"}, {6, "립밤"}, {7, "클렌저"}})
            insert("Sangpum", {"Code", "BarCode", "Name", "Jaego"}, {code, QString("88000000000%1").arg(code), name, 20.0});
        for (const char* gono : {"0001", "0002", "0003"})
            insert("Gomast", {"Gono", "Name", "Outpay", "MiPay", "BonusJanPay", "Incount"},
                   {gono, QString(gono) == "0001" ? "김하나" : QString(gono) == "0002" ? "이두리" : "박세나", 0.0, 0.0,
                    0.0, 0.0});
        // Refreshed so that the Locate in customer() finds the three rows just inserted.
        dm->DbGomast->Refresh();

        // Price 300000 with 100000 paid, so credit() adds 200000 to customer 0001's receivable.
        // The package has two uses, taken on 3 and 17 March.
        registerPackage("0001", QDate(2026, 2, 20), 2, "미백관리", 300000, 100000, "현금", 2, "이원장", 30000);

        const QDate third(2026, 3, 3);
        visit("0001", third, "현금",
              {{"후불", 1, "기본관리", 30000, "김실장", 3000}, {"선불", 2, "미백관리", 0, "이원장", 0}},
              {{"후불", 1, "수분크림", 20000, Long, 1000}});
        // A deposit of prepaid money by Long, with an incentive of 15000. It shows as
        // P_OutPay_Cash 300000 on 3 March and as the 정액등록 line of the incentive report.
        pay("0002", third, "정액", 300000, "현금", 330000, Long, 15000);
        // Fully paid by card, so the whole 500000 lands in R_OutPay_Credit on 3 March.
        registerPackage("0003", third, 5, "리프팅", 500000, 500000, "신용카드", 5, Long, 50000);

        const QDate tenth(2026, 3, 10);
        // Paid by card. Only the 후불 lines count as card takings (50000 + 15000 = 65000). The 정액
        // lines (30000 + 40000 = 70000) go to PrePay, and the 서비스 line counts nowhere.
        visit("0002", tenth, "카드",
              {{"후불", 2, "미백관리", 50000, "이원장", 5000}, {"정액", 1, "기본관리", 30000, "김실장", 3000},
               {"서비스", 3, "두피관리", 0, "김실장", 0}},
              {{"후불", 2, "선크림", 15000, "김실장", 750}, {"정액", 3, "앰플", 40000, "이원장", 2000}});
        // Paid on receivable. The whole 80000 + 3000 = 83000 lands in MiPay on 10 March and in
        // TotalPay (65000 + 83000 = 148000).
        visit("0003", tenth, "미수", {{"후불", 5, "리프팅", 80000, Long, 8000}},
              {{"후불", 4, "마스크팩", 3000, "이원장", 0}});

        const QDate seventeenth(2026, 3, 17);
        // A receivable payment shows in the S_OutPay columns by its pay kind and lowers MiPay.
        // With the card payment below, 17 March gets S cash 50000, S card 100000 and MiPay
        // -150000.
        pay("0003", seventeenth, "입금", 50000, "현금", 0);
        pay("0001", seventeenth, "입금", 100000, "카드", 0);
        // After this edit, the February row of the monthly report shows the full 300000 in cash
        // and no receivable.
        editPackage("0001", "미백관리", 300000);
        // Paid with 적립사용, so 30000 + 20000 = 50000 lands in Point. The package use carries a typed
        // incentive of 5000, which the incentive report lists.
        visit("0001", seventeenth, "적립사용",
              {{"후불", 1, "기본관리", 30000, "김실장", 3000}, {"선불", 2, "미백관리", 0, "이원장", 5000}},
              {{"후불", 1, "수분크림", 20000, "김실장", 1000}});
        // Moves the February package, whose second and last use was taken in the visit just
        // written.
        usedUp(seventeenth);

        const QDate twentyFourth(2026, 3, 24);
        // A deposit by 김실장 with no incentive. It shows as P_OutPay_Credit 200000 on 24 March, but
        // not in 김실장's incentive lines.
        pay("0001", twentyFourth, "정액", 200000, "카드", 0, "김실장", 0);
        registerPackage("0002", twentyFourth, 4, "수분관리", 150000, 150000, "현금", 1, "김실장", 15000);
        // Issues 2 of product 3 and 4 of product 5. These give the Su2 column of the product
        // summary.
        issue(twentyFourth, {{3, 2}, {5, 4}});

        const QDate april(2026, 4, 2);
        // The 립밤 price of 4999.5 checks rounding in the April product summary and the half won in
        // the monthly takings.
        visit("0002", april, "현금", {{"선불", 4, "수분관리", 0, "김실장", 0}, {"후불", 1, "기본관리", 30000, "이원장", 3000}},
              {{"후불", 6, "립밤", 4999.5, "이원장", 0}});
        usedUp(april);
    }

    // An ASSERT inside a void helper only returns from the helper. The calling helper then goes on
    // with whatever row the table stands on.
    void customer(const QString& gono) { ASSERT_TRUE(dm->DbGomast->Locate("Gono", {gono})); }

    // The customer's totals as the package and payment forms change them.
    void credit(const QDate& day, double outpay, double mipay, double bonus)
    {
        // Mirrors the forms. LastDate and Incount move only when IsLaterVisit holds for the stored
        // date and the day. The three amounts always add up.
        db::Table& c = *dm->DbGomast;
        c.Edit();
        if (IsLaterVisit(c.FieldByName("LastDate").AsString(), day.toString("yyyy-MM-dd"))) {
            c.FieldByName("LastDate").SetAsString(day.toString("yyyy-MM-dd"));
            c.FieldByName("Incount").SetAsFloat(c.FieldByName("Incount").AsFloat() + 1);
        }
        // Outpay sums every amount credited. The monthly test compares its total over all
        // customers with the takings' grand total.
        c.FieldByName("Outpay").SetAsFloat(c.FieldByName("Outpay").AsFloat() + outpay);
        c.FieldByName("MiPay").SetAsFloat(c.FieldByName("MiPay").AsFloat() + mipay);
        c.FieldByName("BonusJanPay").SetAsFloat(c.FieldByName("BonusJanPay").AsFloat() + bonus);
        c.Post();
    }

    // Sets each named field on the current record. The table must already be in Append or Edit.
    static void set(db::Table& t, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [field, value] : values)
            t.FieldByName(field).SetValue(value);
    }

    // A new package as the package form registers it.
    void registerPackage(const QString& gono, const QDate& day, int code, const char* name, double price, double paid,
                         const char* payGubun, int count, const char* staff, double incentive)
    {
        customer(gono);
        db::Table& p = *dm->DbRegistry;
        // JanCnt starts equal to OutCnt, and MiPay is what is left unpaid. For the February
        // package that is 300000 - 100000 = 200000.
        p.Append();
        set(p, {{"GDate", day.toString("yyyy-MM-dd")}, {"GMonth", day.toString("yyyy-MM")}, {"GTime", "10:00"},
                {"GWeek", KoreanWeekdayName(day)}, {"Code", code}, {"ClinicName", name}, {"OutPay", price},
                {"OutCnt", count}, {"JanCnt", count}, {"InPay", paid}, {"MiPay", price - paid}, {"PayGubun", payGubun},
                {"Damdang", staff}, {"Damdangpay", incentive}});
        p.Post();
        // The customer is credited the full price as Outpay and the unpaid part as receivable,
        // with no bonus.
        credit(day, price, price - paid, 0);
    }

    // The package form's edit of the amount paid: the package alone changes.
    void editPackage(const QString& gono, const char* name, double paid)
    {
        // The package is found by treatment name alone, so the first registry row with that name
        // is the one edited.
        customer(gono);
        db::Table& p = *dm->DbRegistry;
        ASSERT_TRUE(p.Locate("ClinicName", {name}));
        p.Edit();
        set(p, {{"GTime", "15:30"}, {"InPay", paid}, {"MiPay", p.FieldByName("OutPay").AsFloat() - paid}});
        p.Post();
    }

    // A receivable payment ("입금") or a deposit of prepaid money ("정액") as the payment forms write it.
    void pay(const QString& gono, const QDate& day, const char* gjong, double amount, const char* payGubun, double bonus,
             const char* staff = nullptr, double incentive = 0)
    {
        customer(gono);
        // A deposit records its amount as OutPay with no receivable. A receivable payment records
        // OutPay 0 and MiPay -amount, e.g. -50000 for the payment of 17 March.
        const bool deposit = QString(gjong) == "정액";
        db::Table& s = *dm->DbSales;
        s.Append();
        set(s, {{"Gjong", gjong}, {"GDate", day.toString("yyyy-MM-dd")}, {"GMonth", day.toString("yyyy-MM")},
                {"SangpumName", deposit ? "정액 적립" : "미수금 입금"}, {"InPay", amount}, {"PayGubun", payGubun},
                {"BonusPoint", bonus}, {"OutPay", deposit ? amount : 0.0}, {"MiPay", deposit ? 0.0 : -amount}});
        // Only deposits carry a staff member and incentive. Receivable payments therefore never
        // appear in an incentive report.
        if (deposit)
            set(s, {{"Damdang", staff}, {"Damdangpay", incentive}});
        s.Post();
        // The customer's totals move by the same amounts the row holds.
        credit(day, deposit ? amount : 0, deposit ? 0 : -amount, bonus);
    }

    // A visit entered on the visit screen and committed by one of its pay buttons; a package use is
    // taken from the customer's package of that treatment.
    void visit(const QString& gono, const QDate& day, const char* payKind, const QList<Line>& treatments,
               const QList<Line>& products)
    {
        customer(gono);
        for (const Line& l : treatments) {
            db::Table& t = *dm->DbClinicTemp;
            t.Append();
            set(t, {{"Gjong", l.gjong}, {"Code", l.code}, {"ClinicName", l.name}, {"OutPay", l.pay},
                    {"Damdang", l.staff}, {"DamdangPay", l.incentive}});
            // A package use is not posted here. Jancnt is set one below the package's JanCnt, e.g.
            // 2 - 1 = 1 on 3 March. PackageUses::Take is then handed the row and the package's No.
            if (QString(l.gjong) == "선불") {
                ASSERT_TRUE(dm->DbRegistry->Locate("ClinicName", {l.name}));
                t.FieldByName("Jancnt").SetAsInteger(dm->DbRegistry->FieldByName("JanCnt").AsInteger() - 1);
                PackageUses::Take(t, dm->DbRegistry->FieldByName("No").AsLargeInt());
            } else {
                // Every other kind of treatment line is posted as it stands.
                t.Post();
            }
        }
        for (const Line& l : products) {
            db::Table& s = *dm->DbSalesTemp;
            s.Append();
            set(s, {{"Gjong", l.gjong}, {"Code", l.code}, {"SangpumName", l.name}, {"OutPay", l.pay},
                    {"Damdang", l.staff}, {"Damdangpay", l.incentive}});
            s.Post();
        }
        // The lines of both temp tables are planned and written as one visit at 11:00. The two
        // rates passed to PlanVisit are the same for every visit of the fixture.
        WriteVisit(dm->Database, CurrentCustomer(*dm->DbGomast),
                   PlanVisit(ReadClinicLines(*dm->DbClinicTemp), ReadSalesLines(*dm->DbSalesTemp), payKind, 0.05, 0.03),
                   day, QTime(11, 0));
    }

    // The customer screen moving the used-up packages on that day.
    void usedUp(const QDate& day)
    {
        MoveUsedRegistry(dm->Database, day);
    }

    void issue(const QDate& day, const QList<std::pair<int, int>>& lines)
    {
        for (const auto& [code, quantity] : lines) {
            db::Table& t = *dm->DbSangpumOutTmp;
            t.Append();
            set(t, {{"Code", code}, {"Su", quantity}});
            t.Post();
        }
        // The issue lines must be in DbSangpumOutTmp before PostIssue is called with the day as a
        // yyyy-MM-dd string.
        PostIssue(dm->Database, day.toString("yyyy-MM-dd"), false);
    }

    // Every row of the report on Dm->QrAnalyze, each field as its value.
    QList<QVariantList> report(const QStringList& fields)
    {
        // Reads the shared query that the Build and Open functions leave open. Each field is found
        // by name, so a missing field fails in FieldByName rather than shifting columns.
        db::Query& q = *Dm->QrAnalyze;
        QList<QVariantList> rows;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QVariantList row;
            for (const QString& f : fields)
                row << q.ValueAt(r, q.FieldByName(f).Index());
            rows << row;
        }
        return rows;
    }
};

// A field's cell of a report's footer line: its title, or the sum under it.
QVariant footer(const ComputedReport& report, const QString& field)
{
    // The field name matches without regard to case, so "totalpay" finds TotalPay. A footer with a
    // title gives the title, otherwise its sum. A field without a footer gives an invalid
    // QVariant.
    for (const ReportFooter& f : report.footers)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0)
            return f.title.isEmpty() ? QVariant(f.sum) : QVariant(f.title);
    return {};
}

// The order of the 14 figures in Takings and in the expected rows. The comment above the first
// test's table names them in the same order.
const QStringList Figures = {"C_OutPay_Cash", "C_OutPay_Credit", "R_OutPay_Cash", "R_OutPay_Credit", "S_OutPay_Cash",
                             "S_OutPay_Credit", "P_OutPay_Cash", "P_OutPay_Credit", "MiPay", "Point", "PrePay",
                             "Cash", "Credit", "TotalPay"};

struct Takings {
    const char* key;
    std::array<double, 14> figures;
};

// Column 0 of each row is the key (day or month), and figure f sits at column f + 1. A mismatch
// reports the key and the field name.
void expectTakings(const QList<QVariantList>& rows, const QList<Takings>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][0].toString(), expected[r].key);
        for (int f = 0; f < 14; ++f)
            EXPECT_DOUBLE_EQ(rows[r][f + 1].toDouble(), expected[r].figures[f]) << expected[r].key << " " << Figures[f].toStdString();
    }
}

TEST_F(TakingsShop, DailyTakingsOfTheMonthByHand)
{
    // Worked example for 3 March: Cash is 30000 + 20000 + 300000 = 350000 and Credit is 500000.
    // TotalPay adds MiPay and Point to these: 350000 + 500000 = 850000.
    const ComputedReport takings = BuildDailyTakings(Start, End);
    //                       크리닉 현금/카드  등록 현금/카드    판매 현금/카드    정액 현금/카드   미수     적립    정액사용  현금     카드     매출
    expectTakings(report(QStringList{"Gdate"} + Figures),
                  {{"2026-03-03", {30000, 0, 0, 500000, 20000, 0, 300000, 0, 0, 0, 0, 350000, 500000, 850000}},
                   {"2026-03-10", {0, 50000, 0, 0, 0, 15000, 0, 0, 83000, 0, 70000, 0, 65000, 148000}},
                   {"2026-03-17", {0, 0, 0, 0, 50000, 100000, 0, 0, -150000, 50000, 0, 50000, 100000, 50000}},
                   {"2026-03-24", {0, 0, 150000, 0, 0, 0, 0, 200000, 0, 0, 0, 150000, 200000, 350000}}});
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("Gdate").DisplayLabel(), "월일");
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("TotalPay").DisplayLabel(), "매출 합계");
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("PrePay").DisplayLabel(), "정액사용금");
    EXPECT_EQ(footer(takings, "Gdate"), "합계");
    // Each footer is the sum of its column over the four days. For example, MiPay is 83000 -
    // 150000 = -67000, and TotalPay is 850000 + 148000 + 50000 + 350000 = 1398000.
    const std::array<double, 14> footers{30000,  50000, 150000, 500000, 70000,  115000, 300000,
                                         200000, -67000, 50000, 70000, 550000, 865000, 1398000};
    for (int f = 0; f < 14; ++f)
        EXPECT_EQ(footer(takings, Figures[f]), footers[f]) << Figures[f].toStdString();
}

TEST_F(TakingsShop, MonthlyTakingsAndTheGrandTotalIsWhatTheCustomersWereCredited)
{
    // The range spans February to April, so the February package and the April visit each give
    // their own month line.
    const ComputedReport takings = BuildMonthlyTakings("2026-02-01", "2026-04-30");
    expectTakings(report(QStringList{"Gdate"} + Figures),
                  {{"2026-02", {0, 0, 300000, 0, 0, 0, 0, 0, 0, 0, 0, 300000, 0, 300000}},
                   {"2026-03", {30000, 50000, 150000, 500000, 70000, 115000, 300000, 200000, -67000, 50000, 70000,
                                550000, 865000, 1398000}},
                   {"2026-04", {30000, 0, 0, 0, 4999.5, 0, 0, 0, 0, 0, 0, 34999.5, 0, 34999.5}}});
    // Display labels change with the report: the key column is labelled by month here and by day
    // in the daily report.
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("Gdate").DisplayLabel(), "연월");
    // Every won the customers' takings rose by, once.
    db::Statement credited(dm->Database.Handle(), "SELECT TOTAL(Outpay) FROM Gomast");
    credited.Step();
    EXPECT_DOUBLE_EQ(credited.Column(0).toDouble(), 300000 + 1398000 + 34999.5);
    EXPECT_EQ(footer(takings, "totalpay"), 300000 + 1398000 + 34999.5);
}

// The 24 March package shows its 150000 on 24 March, and 2 April carries no R figure even though
// that is the day it was moved.
TEST_F(TakingsShop, APackageCountsOnTheDayItWasSoldWhetherUsedUpOrNot)
{
    // The package of 24 March was used up on 2 April, the one of 20 February on 17 March.
    BuildDailyTakings("2026-03-24", "2026-03-24");
    expectTakings(report(QStringList{"Gdate"} + Figures),
                  {{"2026-03-24", {0, 0, 150000, 0, 0, 0, 0, 200000, 0, 0, 0, 150000, 200000, 350000}}});
    BuildDailyTakings("2026-04-02", "2026-04-02");
    expectTakings(report(QStringList{"Gdate"} + Figures),
                  {{"2026-04-02", {30000, 0, 0, 0, 4999.5, 0, 0, 0, 0, 0, 0, 34999.5, 0, 34999.5}}});
}

TEST_F(TakingsShop, AStartAfterTheEndGivesNoLinesAndAFooterOfZeros)
{
    // End is passed as the start and Start as the end.
    const ComputedReport takings = BuildDailyTakings(End, Start);
    EXPECT_TRUE(Dm->QrAnalyze->Active());
    EXPECT_EQ(Dm->QrAnalyze->RecordCount(), 0);
    for (const QString& f : Figures)
        EXPECT_EQ(footer(takings, f), 0.0) << f.toStdString();
}

// The sale row has a GDate but no GMonth. It gives a daily line of its own but adds nothing to
// March, whose S cash stays at 20000 + 50000 = 70000. The two zero clinic rows give 6 March no
// line.
TEST_F(TakingsShop, RowsWithoutAKeyAndRowsNoSumTakesGiveNoLine)
{
    // A sale row of the month written without its month, and a day of package uses and free lines only.
    insert("Sales", {"Gono", "GDate", "Gjong", "OutPay", "InPay", "PayGubun"}, {"0001", "2026-03-05", "판매", 9000.0, 9000.0, "현금"});
    insert("Clinic", {"Gono", "GDate", "GMonth", "Gjong", "OutPay", "PayGubun"}, {"0002", "2026-03-06", "2026-03", "선불", 0.0, "선불"});
    insert("Clinic", {"Gono", "GDate", "GMonth", "Gjong", "OutPay", "PayGubun"}, {"0002", "2026-03-06", "2026-03", "서비스", 0.0, "서비스"});
    BuildDailyTakings(Start, End);
    EXPECT_EQ(report({"Gdate"}), (QList<QVariantList>{{"2026-03-03"}, {"2026-03-05"}, {"2026-03-10"}, {"2026-03-17"}, {"2026-03-24"}}));
    BuildMonthlyTakings(Start, End);
    ASSERT_EQ(report({"Gdate", "S_OutPay_Cash"}), (QList<QVariantList>{{"2026-03", 70000.0}}));
}

struct Incentive {
    const char* gdate;
    const char* gono;
    const char* name;
    const char* gjong;
    const char* content;
    double amount;
    double incentive;
};

TEST_F(TakingsShop, IncentivesOfEachStaffMemberByHand)
{
    // Every line with an incentive of 0 is absent from these lists, such as 이원장's 3000 마스크팩 and
    // 김실장's 200000 deposit. Treatment lines come before product lines.
    const QList<std::pair<QString, QList<Incentive>>> cases = {
        {"김실장",
         {{"2026-03-03", "0001", "김하나", "크리닉", "기본관리", 30000, 3000},
          {"2026-03-10", "0002", "이두리", "크리닉", "기본관리", 30000, 3000},
          {"2026-03-17", "0001", "김하나", "크리닉", "기본관리", 30000, 3000},
          {"2026-03-10", "0002", "이두리", "상품판매", "선크림", 15000, 750},
          {"2026-03-17", "0001", "김하나", "상품판매", "수분크림", 20000, 1000}}},
        // The package sold in February and used up in March stands with its day of sale; the
        // second package use carried an incentive typed in its dialog.
        {"이원장",
         {{"2026-02-20", "0001", "김하나", "선불등록", "미백관리", 300000, 30000},
          {"2026-03-10", "0002", "이두리", "크리닉", "미백관리", 50000, 5000},
          {"2026-03-17", "0001", "김하나", "크리닉", "미백관리", 0, 5000},
          {"2026-03-10", "0002", "이두리", "상품판매", "앰플", 40000, 2000}}},
        // The treatment and the product line keep the name cut to five syllables: stored under
        // another name, they are not the seven-syllable name's rows but the five-syllable one's.
        {Long,
         {{"2026-03-03", "0002", "이두리", "정액등록", "정액 적립", 300000, 15000},
          {"2026-03-03", "0003", "박세나", "선불등록", "리프팅", 500000, 50000}}},
        {"황보민서윤",
         {{"2026-03-10", "0003", "박세나", "크리닉", "리프팅", 80000, 8000},
          {"2026-03-03", "0001", "김하나", "상품판매", "수분크림", 20000, 1000}}},
        {"최주임", {}},
        {"김실", {}},
    };
    // Each footer sums the listed lines. For 김실장: OutPay is 3 × 30000 + 15000 + 20000 = 125000,
    // and the incentive is 3 × 3000 + 750 + 1000 = 10750.
    const std::map<QString, std::pair<double, double>> footers = {
        {"김실장", {125000, 10750}}, {"이원장", {390000, 42000}}, {Long, {800000, 65000}},
        {"황보민서윤", {100000, 9000}}, {"최주임", {0, 0}},         {"김실", {0, 0}}};
    for (const auto& [staff, lines] : cases) {
        SCOPED_TRACE(staff.toStdString());
        const ComputedReport incentives = OpenIncentiveReport(Start, End, staff);
        const QList<QVariantList> rows = report({"Gdate", "Gono", "Name", "Gjong", "ClinicName", "OutPay", "DamdangPay"});
        ASSERT_EQ(rows.size(), lines.size());
        for (int r = 0; r < rows.size(); ++r) {
            const Incentive& e = lines[r];
            EXPECT_EQ(rows[r], (QVariantList{e.gdate, e.gono, e.name, e.gjong, e.content, e.amount, e.incentive})) << r;
        }
        EXPECT_EQ(footer(incentives, "ClinicName"), "합계");
        EXPECT_EQ(footer(incentives, "OutPay"), footers.at(staff).first);
        EXPECT_EQ(footer(incentives, "DamdangPay"), footers.at(staff).second);
    }
    // The fixture's rows are as the screens cut them.
    db::Statement stored(dm->Database.Handle(), "SELECT Damdang FROM Clinic WHERE ClinicName = '리프팅'");
    ASSERT_TRUE(stored.Step());
    EXPECT_EQ(stored.Column(0).toString(), "황보민서윤");
    EXPECT_FALSE(Dm->QrAnalyze->FieldByName("No").Visible());
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("ClinicName").DisplayLabel(), "내 용");
}

TEST_F(TakingsShop, ThePickedStaffMemberRunsTheReportAndACancelledPickClosesIt)
{
    const std::unique_ptr<TFrmAnalyze> screen = marchScreen();
    TFrmAnalyze& form = *screen;
    QStringList offered;
    onNextModal([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "담당자 선택");
        auto* combo = d->findChild<QComboBox*>();
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        // Index 1 picks 이원장, whose four lines fill the report.
        combo->setCurrentIndex(1);
        d->accept();
    });
    form.ComboBox1->setCurrentIndex(15);
    form.ComboBox1Change();
    // The picker offers every staff member in code order, with Long whole.
    EXPECT_EQ(offered, (QStringList{"김실장", "이원장", Long, "최주임"}));
    EXPECT_EQ(StaffFilter, "이원장");
    EXPECT_EQ(Dm->QrAnalyze->RecordCount(), 4);
    EXPECT_EQ(form.ListBox2->item(0)->text(), "담당자 : [이원장]");

    // "열기" asks again; a cancelled pick empties the grid and leaves the count as it was.
    onNextModal([](QDialog* d) { d->reject(); });
    form.btnOpen->click();
    EXPECT_EQ(StaffFilter, "");
    EXPECT_FALSE(Dm->QrAnalyze->Active());
    EXPECT_EQ(form.DBGrid->model()->rowCount(), 0);
    EXPECT_EQ(form.dspCnt->text(), "4");
    EXPECT_EQ(form.ListBox2->count(), 0);
}

TEST_F(TakingsShop, ProductSummaryByHand)
{
    // Su1 counts sold units of every sale kind, including the 정액 and receivable sales. Pay sums
    // their amounts, and Su2 counts issued units. 토너 shows only its issue of 4. Products 6 and 7
    // have no line in March.
    BuildProductSummary(Start, End);
    EXPECT_EQ(report({"Code", "Name", "Su1", "Pay", "Su2"}),
              (QList<QVariantList>{{1, "수분크림", 2, 40000.0, 0},
                                   {2, "선크림", 1, 15000.0, 0},
                                   {3, "앰플", 1, 40000.0, 2},
                                   {4, "마스크팩", 1, 3000.0, 0},
                                   {5, "토너", 0, 0.0, 4}}));
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("Su2").DisplayLabel(), "출고수량");
    // A fraction of a won is rounded.
    BuildProductSummary("2026-04-01", "2026-04-30");
    // The single April sale of 4999.5 shows as 5000.
    EXPECT_EQ(report({"Code", "Su1", "Pay", "Su2"}), (QList<QVariantList>{{6, 1, 5000.0, 0}}));
}

TEST_F(TakingsShop, EachReportPrintsWithItsTitleRowsAndTotals)
{
    const std::unique_ptr<TFrmAnalyze> screen = marchScreen();
    TFrmAnalyze& form = *screen;
    const auto choose = [&](int line) {
        form.ComboBox1->setCurrentIndex(line);
        form.ComboBox1Change();
    };
    struct Print {
        int line;
        QString title;
        QStringList words;
    };
    onNextModal([](QDialog* d) {
        d->findChild<QComboBox*>()->setCurrentText(Long);
        d->accept();
    });
    choose(15);
    EXPECT_EQ(form.ListBox2->item(0)->text(), QString("담당자 : [") + Long + "]");
    const QList<Print> prints = {
        {15, QString(Long) + "의 인센티브 합계 [2026-03-01~2026-03-31]", {"정액등록", "정액 적립", "300,000", "15,000", "합계", "800,000", "65,000"}},
        {19, "일별 매출 합계[2026-03-01~2026-03-31]", {"2026-03-17", "-150,000", "합계", "-67,000", "1,398,000"}},
        {9, "기간 상품별 출고/판매 현황[2026-03-01~2026-03-31]", {"토너", "판매수량", "40,000"}},
    };
    for (const Print& p : prints) {
        SCOPED_TRACE(p.title.toStdString());
        if (p.line != 15)
            choose(p.line);
        // The print date is passed in, so each page's text starts with the title followed by that
        // date.
        const QString title = PrintTitle(LineAt(p.line), "2026-03-01", "2026-03-31", StaffFilter, {});
        EXPECT_EQ(title, p.title);
        const QString file = folder.programPath() + QString("/report%1.pdf").arg(p.line);
        ASSERT_TRUE(print::SavePdf(GridDocument(GridContent(*form.DBGrid), title, "2026-03-02"), file));
        const auto pages = pdf::readPdf(file);
        ASSERT_EQ(pages.size(), 1);
        const QString text = pdf::readingOrder(pdf::inReadingOrder(pages[0])).join(' ');
        EXPECT_TRUE(text.startsWith(p.title + " 출력일 : 2026-03-02")) << text.toStdString();
        // Amounts show with thousands separators on the page, e.g. 1,398,000.
        for (const QString& w : p.words)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
    }
}

TEST_F(TakingsShop, TheWorkbooksTotalsAreNumbersShownAsTheRowsAbove)
{
    const std::unique_ptr<TFrmAnalyze> screen = marchScreen();
    TFrmAnalyze& form = *screen;
    struct Totals {
        int line;
        QString titleField;
        QList<std::pair<QString, double>> sums;
    };
    const QList<Totals> reports = {
        {15, "ClinicName", {{"OutPay", 800000}, {"DamdangPay", 65000}}},
        {19, "Gdate", {{"C_OutPay_Cash", 30000}, {"MiPay", -67000}, {"Credit", 865000}, {"TotalPay", 1398000}}},
    };
    for (const Totals& t : reports) {
        SCOPED_TRACE(t.line);
        if (t.line == 15)
            onNextModal([](QDialog* d) {
                d->findChild<QComboBox*>()->setCurrentText(Long);
                d->accept();
            });
        form.ComboBox1->setCurrentIndex(t.line);
        form.ComboBox1Change();
        const QString file = folder.programPath() + QString("/합계%1.xls").arg(t.line);
        dialogs.choose(file);
        form.btnSaveClick(ExportFormat::Xls);
        const QJsonObject book = readBack(XlsReader, file).object();
        const QJsonArray rows = book["rows"].toArray(), formats = book["formats"].toArray();
        // The workbook holds a title row, one row per record and a totals row.
        ASSERT_EQ(rows.size(), Dm->QrAnalyze->RecordCount() + 2);
        const QJsonArray titles = rows[0].toArray(), totals = rows.last().toArray();
        const auto column = [&](const QString& field) {
            // Columns are found by their display labels in the title row, so a field must be shown
            // under the same label as the query gives.
            return titles.toVariantList().indexOf(Dm->QrAnalyze->FieldByName(field).DisplayLabel());
        };
        EXPECT_EQ(totals[column(t.titleField)], "합계");
        for (const auto& [field, sum] : t.sums) {
            const qsizetype c = column(field);
            ASSERT_GE(c, 0) << field.toStdString();
            EXPECT_EQ(totals[c], sum) << field.toStdString();
            // The totals row must share the first data row's "#,##0" format in every summed
            // column.
            EXPECT_EQ(formats.last().toArray()[c], formats[1].toArray()[c]) << field.toStdString();
            EXPECT_EQ(formats[1].toArray()[c], "#,##0") << field.toStdString();
        }
    }
}

class TakingsShopXvfb : public TakingsShop {};

TEST_F(TakingsShopXvfb, TheComputedReportsKeepTheScreenOnTheDesk)
{
    // When RerunUnderXvfb returns true, this test ends here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    CurrentUserLevel = "제한없음";
    TFrmAnalyze form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Edit1->SetDate(QDate(2026, 3, 1));
    form.Edit2->SetDate(QDate(2026, 3, 31));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QSize size;
    QRect picker;
    for (const auto& [line, rows] : std::initializer_list<std::pair<int, const char*>>{{19, "4"}, {15, "5"}, {9, "5"}, {20, "1"}}) {
        SCOPED_TRACE(line);
        if (line == 15)
            onNextModal([&](QDialog* d) {
                picker = d->frameGeometry();
                d->findChild<QComboBox*>()->setCurrentText("김실장");
                d->accept();
            });
        form.ComboBox1->setCurrentIndex(line);
        form.ComboBox1Change();
        QApplication::processEvents();
        EXPECT_EQ(form.dspCnt->text(), rows);
        EXPECT_LE(form.frameGeometry().width(), screen.width());
        EXPECT_LE(form.frameGeometry().height(), screen.height());
        // The form keeps the size it had for the first report across every later report.
        EXPECT_TRUE(size.isEmpty() || form.size() == size);
        size = form.size();
    }
    EXPECT_TRUE(screen.contains(picker)) << picker.x() << "," << picker.y();
}

}
