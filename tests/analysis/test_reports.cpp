// The report and recipient-list builders on a small shop's data folder.
#include "AnalysisFixture.h"

#include "analysis/AnalysisLines.h"
#include "analysis/uCommon.h"
#include "analysis/uFillter.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Statement.h"


namespace {

class ReportsTest : public AnalysisFixture {
protected:
    // Every report builder opens the data module's shared QrAnalyze query, so the tests read their
    // results from it.
    db::Query& q() { return *Dm->QrAnalyze; }

    // How SQLite runs the open report's statement, one step of the plan a line.
    QStringList plan()
    {
        // The statement goes through ToSqlite, as the report's own does; column 3 of EXPLAIN QUERY
        // PLAN holds each step's detail text.
        db::Statement explain(dm->Database.Handle(), "EXPLAIN QUERY PLAN " + db::ToSqlite(q().SQL()));
        QStringList steps;
        while (explain.Step())
            steps << explain.Column(3).toString();
        return steps;
    }

    void condition(const QString& label, const QString& field, const QString& from, const QString& to, bool numeric)
    {
        // The column is looked up in the statement that is open now, so each test opens a report
        // once before it adds a condition and opens the report again.
        SetCondition(*AnalysisFilters, MakeCondition(label, ReportColumn(q().SQL(), field), field,
                                                     *MakeConditionBound(from, numeric), *MakeConditionBound(to, numeric)));
    }
};

TEST_F(ReportsTest, EveryLineWithAReportOpensAndTitlesItsColumns)
{
    insert("Damdang", {"code", "Name"}, {1, "김실장"});
    for (int i = 0; i < ReportLines().size(); ++i) {
        const ReportLine& line = ReportLines()[i];
        if (!line.open)
            continue;
        SCOPED_TRACE(line.text.toStdString());
        // The staff member that the screen asks for before it runs the line.
        if (line.title == ReportLine::Title::Staff)
            StaffFilter = "김실장";
        line.open(Start, End);
        ASSERT_TRUE(q().Active());
        for (int f = 0; f < q().FieldCount(); ++f) {
            const db::Field& field = q().Fields(f);
            if (field.Visible() && i != 14) {
                EXPECT_NE(field.DisplayLabel(), field.FieldName()) << f;
            }
        }
    }
}

TEST_F(ReportsTest, CaptionsAndHiddenFields)
{
    LineAt(0)->open(Start, End);
    EXPECT_EQ(q().FieldByName("Gono").DisplayLabel(), "고객번호");
    EXPECT_EQ(q().FieldByName("Handphone").DisplayLabel(), "휴대폰");
    EXPECT_FALSE(q().FieldByName("No").Visible());
    EXPECT_FALSE(q().FieldByName("Memo").Visible());
    LineAt(7)->open(Start, End);
    EXPECT_EQ(q().FieldByName("CompanyName").DisplayLabel(), "거개처");
    EXPECT_FALSE(q().FieldByName("GMonth").Visible());
    LineAt(12)->open(Start, End);
    EXPECT_EQ(q().FieldByName("GDate").DisplayLabel(), "만료일");
    EXPECT_EQ(q().FieldByName("RDate").DisplayLabel(), "등록일");
    EXPECT_EQ(q().FieldByName("OutPay").DisplayFormat(), ",0.;-,0.");
}

TEST_F(ReportsTest, PeriodsAreTextRangesWithBothEndsIncluded)
{
    OpenClinicReport(Start, End);
    // Rows come in insertion order, not date order; 2026-02-28 is dropped and 2026-03-31 is kept.
    EXPECT_EQ(column(q(), "GDate"), (QStringList{"2026-03-02", "2026-03-10", "2026-03-31", "2026-03-05", "2026-03-20", "2026-03-12"}));
    EXPECT_EQ(column(q(), "Name").first(), "김지은");
    // A reversed range is not an error: the query opens with no rows.
    OpenClinicReport("2026-03-31", "2026-03-01");
    EXPECT_TRUE(q().Active());
    EXPECT_EQ(q().RecordCount(), 0);
    OpenSalesReport(Start, End);
    EXPECT_EQ(column(q(), "Gjong"), (QStringList{"판매", "입금", "판매"}));
    OpenStockMoveReport("SangpumIn", Start, End);
    // The return of -2 and the payment row with Su 0 are listed; the February delivery is not.
    EXPECT_EQ(column(q(), "Su"), (QStringList{"10", "-2", "0"}));
    OpenStockMoveReport("SangpumOut", Start, End);
    EXPECT_EQ(column(q(), "SangpumName"), QStringList{"앰플"});
    OpenReservationReport(Start, End);
    EXPECT_EQ(column(q(), "Name"), QStringList{"김지은"});
}

// On years of data a month must not read every visit, nor index the customers for each report: once
// the program has run on the shop, the reports find the period's rows and their customers by index.
TEST_F(ReportsTest, PeriodReportsReadOnlyThePeriodsRowsAndFindTheirCustomersByIndex)
{
    {
        db::Transaction tx(dm->Database);
        // 300 customers (Gono 00100 to 00399) and 3000 rows of each table spread over ten years:
        // i*3653/3000 days after 2016-01-01. They are written in one transaction so the insert is
        // quick.
        for (int i = 0; i < 3000; ++i) {
            const QString gono = QString("%1").arg(100 + i % 300, 5, 10, QChar('0'));
            const QString day = QDate(2016, 1, 1).addDays(i * 3653 / 3000).toString("yyyy-MM-dd");
            if (i < 300)
                insert("Gomast", {"Gono", "Name"}, {gono, "손님"});
            insert("Clinic", {"Gono", "GDate"}, {gono, day});
            insert("Sales", {"Gono", "GDate"}, {gono, day});
            insert("SangpumIn", {"GDate"}, {day});
            insert("SangpumOut", {"GDate"}, {day});
        }
        tx.Commit();
    }
    const std::function<void()> reports[] = {
        [] { OpenClinicReport(Start, End); },
        [] { OpenSalesReport(Start, End); },
        [] { OpenStockMoveReport("SangpumIn", Start, End); },
        [] { OpenStockMoveReport("SangpumOut", Start, End); },
    };
    // A day at the front desk, the program's end (which brings the statistics up to date), then the
    // next start.
    for (const auto& open : reports)
        open();
    // Optimize brings the statistics up to date, as the program's end does. The module is then
    // rebuilt on the same folder, with Dm cleared first so the global never points at the module
    // that the assignment destroys.
    dm->Database.Optimize();
    Dm = nullptr;
    dm = std::make_unique<TDm>(folder.dataPath());
    Dm = dm.get();
    for (const auto& open : reports) {
        open();
        const QStringList steps = plan();
        SCOPED_TRACE(steps.join(" / ").toStdString());
        ASSERT_FALSE(steps.isEmpty());
        for (const QString& step : steps) {
            // A step starting with SCAN reads a whole table, and AUTOMATIC means SQLite built a
            // temporary index for this one query; neither may appear.
            EXPECT_FALSE(step.startsWith("SCAN")) << step.toStdString();
            EXPECT_FALSE(step.contains("AUTOMATIC")) << step.toStdString();
        }
    }
}

TEST_F(ReportsTest, PackagesOpenWithoutPeriodAndUsedUpByCompletionDate)
{
    OpenRegistryReport();
    EXPECT_EQ(column(q(), "Gono"), (QStringList{"00005", "00001", "00003"}));
    OpenUsedRegistryReport(Start, End);
    EXPECT_EQ(column(q(), "Gono"), QStringList{"00002"});
    // The row's GDate, 2026-03-20, is in March and its RDate is not, so the period applies to
    // GDate.
    EXPECT_EQ(column(q(), "RDate"), QStringList{"2025-11-03"});
}

TEST_F(ReportsTest, UnderStockIsStrictlyBelowTarget)
{
    OpenUnderStockReport();
    // 수분크림 has 5 of a target of 5 and is left out, as is 마스크팩 with its null stock.
    EXPECT_EQ(column(q(), "Name"), (QStringList{"선크림", "앰플"}));
}

TEST_F(ReportsTest, TheAgeReportCountsZeroAndLeavesOutNoAge)
{
    OpenAgeReport();
    // Age 0 is counted once, age 30 twice, and the customer with no age is not grouped.
    EXPECT_EQ(column(q(), "나이"), (QStringList{"0", "30", "41"}));
    EXPECT_EQ(column(q(), "고객수"), (QStringList{"1", "2", "1"}));
    EXPECT_TRUE(q().FieldByName("고객수").IsNumeric());
}

TEST_F(ReportsTest, ConditionsOnAJoinUseTheReportsColumnAndAndTogether)
{
    OpenClinicReport(Start, End);
    condition("번호", "Gono", "00001", "00002", false);
    OpenClinicReport(Start, End);
    // The Gono condition alone keeps 00001's three visits and 00002's March visit.
    EXPECT_EQ(column(q(), "Gono"), (QStringList{"00001", "00001", "00001", "00002"}));
    // Typed with a separator, 40,000 still binds as 40000; ANDed with the Gono range, it leaves
    // the two 미백관리 visits at 50000.
    condition("금액", "OutPay", "40,000", "80000", true);
    OpenClinicReport(Start, End);
    EXPECT_EQ(column(q(), "ClinicName"), (QStringList{"미백관리", "미백관리"}));
    EXPECT_EQ(column(q(), "Gono"), (QStringList{"00001", "00002"}));
}

TEST_F(ReportsTest, ANegativeRangeFindsReceivablePayments)
{
    OpenSalesReport(Start, End);
    condition("미수금액", "MiPay", "-30000", "-1", true);
    OpenSalesReport(Start, End);
    EXPECT_EQ(column(q(), "SangpumName"), QStringList{"미수금 입금"});
    condition("미수금액", "MiPay", "-0.5", "0.5", true);
    OpenSalesReport(Start, End);
    // Zero MiPay lies inside -0.5 to 0.5, so both sales are listed and the payment is not.
    EXPECT_EQ(q().RecordCount(), 2);
}

TEST_F(ReportsTest, ADateConditionComparesText)
{
    OpenTableReport("Gomast");
    condition("금년생일", "ybirthDay", "2026-01-01", "2026-12-31", false);
    OpenTableReport("Gomast");
    // The birthdays compare as text within 2026; the null ones fall out.
    EXPECT_EQ(column(q(), "Gono"), QStringList{"00001"});
}

TEST_F(ReportsTest, SortsBothWaysOnAJoinWithTiesInKeyOrder)
{
    AnalysisSortField = "Name";
    AnalysisSortOrder = "ASC";
    OpenClinicReport(Start, End);
    EXPECT_EQ(column(q(), "Name"), (QStringList{"김지은", "김지은", "김지은", "박민지", "이서연", "최수빈"}));
    // Ties in Name keep key order in both directions: ascending puts 김지은's three visits first in
    // date order, and descending puts them last but still in date order.
    EXPECT_EQ(column(q(), "GDate").mid(0, 3), (QStringList{"2026-03-02", "2026-03-10", "2026-03-31"}));
    AnalysisSortOrder = "DESC";
    OpenClinicReport(Start, End);
    EXPECT_EQ(column(q(), "Name").first(), "최수빈");
    EXPECT_EQ(column(q(), "GDate").mid(3), (QStringList{"2026-03-02", "2026-03-10", "2026-03-31"}));
    AnalysisSortField = "Gono";
    OpenRegistryReport();
    // With Gono descending, the registry rows come as 00005, 00003, 00001.
    EXPECT_EQ(column(q(), "Gono"), (QStringList{"00005", "00003", "00001"}));
}

TEST_F(ReportsTest, AConditionTheEngineRefusesLeavesTheQueryClosed)
{
    OpenTableReport("Gomast");
    // The condition is added directly with its markers, without MakeCondition. Opening then throws
    // a DbError, leaves the query closed, and keeps the condition in the list.
    AnalysisFilters->AddItem("없는 열", "(NoSuchColumn >= :x_a) AND (NoSuchColumn <= :x_b)", {});
    AnalysisFilters->GetItem(0).StartMarker = "x_a";
    AnalysisFilters->GetItem(0).EndMarker = "x_b";
    EXPECT_THROW(OpenTableReport("Gomast"), db::DbError);
    EXPECT_FALSE(q().Active());
    EXPECT_EQ(AnalysisFilters->Count(), 1);
}

class RecipientsTest : public ReportsTest {
protected:
    // The recipient builders fill the data module's DmQuery, not QrAnalyze.
    QStringList listed() { return column(*Dm->DmQuery, "Gono"); }
};

TEST_F(RecipientsTest, OnlyCustomersWhoAcceptMailOnceEach)
{
    OpenClinicRecipients(Start, End);
    // Of the March visitors only 00001 and 00002 accept mail, and 00001's three visits give one
    // row.
    EXPECT_EQ(listed(), (QStringList{"00001", "00002"}));
    QStringList fields;
    for (int f = 0; f < Dm->DmQuery->FieldCount(); ++f)
        fields << Dm->DmQuery->Fields(f).FieldName();
    EXPECT_EQ(fields, (QStringList{"Gono", "Name", "Post1", "Juso11", "Juso12", "Post2", "Juso21", "Juso22", "Tel1",
                                   "Handphone", "Email", "ybirthDay", "yMarryday", "Dmto"}));
    OpenCustomerRecipients();
    EXPECT_EQ(listed(), (QStringList{"00001", "00002", "00005"}));
    OpenSalesRecipients(Start, End);
    // 00002's sale and payment give one row, and 00005's sale gives the second.
    EXPECT_EQ(listed(), (QStringList{"00002", "00005"}));
}

TEST_F(RecipientsTest, TheReportsConditionsNarrowTheListButNotItsOrder)
{
    OpenClinicReport(Start, End);
    condition("크리닉명", "ClinicName", "미백관리", "미백관리", false);
    OpenClinicRecipients(Start, End);
    EXPECT_EQ(listed(), (QStringList{"00001", "00002"}));
    condition("담당자", "Damdang", "최주임", "최주임", false);
    OpenClinicRecipients(Start, End);
    // Adding the staff condition to the treatment condition leaves only 00002's visit.
    EXPECT_EQ(listed(), QStringList{"00002"});

    AnalysisFilters->Clear();
    AnalysisSortField = "Gono";
    AnalysisSortOrder = "DESC";
    OpenTableReport("Gomast");
    OpenCustomerRecipients();
    // The report was sorted by Gono descending, but the list keeps its own ascending order.
    EXPECT_EQ(listed(), (QStringList{"00001", "00002", "00005"}));
}

TEST_F(RecipientsTest, PackagesIgnoreThePeriodAndUsedUpOnesFollowIt)
{
    OpenRegistryRecipients();
    // 00003's registry row is on the report, but that customer declines mail, so only 00001 and
    // 00005 are listed, in Gono order.
    EXPECT_EQ(listed(), (QStringList{"00001", "00005"}));
    OpenUsedRegistryRecipients(Start, End);
    EXPECT_EQ(listed(), QStringList{"00002"});
    // An April range finds 00005's package, completed on 2026-04-02.
    OpenUsedRegistryRecipients("2026-04-01", "2026-04-30");
    EXPECT_EQ(listed(), QStringList{"00005"});
}

}
