// Conditions, sorts and the statements they go into, without a database.
#include "analysis/AnalysisLines.h"
#include "analysis/uCommon.h"
#include "analysis/uFillter.h"
#include "common/DbGridLayout.h"
#include "platform/db/SqlDialect.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Numeric input loses its spaces and thousands separators, reads the Unicode minus as '-', and
// becomes a qlonglong when it is whole or a double when it has a fraction. Malformed text such as
// 1.2.3, 3-5, an empty string or a lone sign is refused. Text input is only trimmed, and empty
// text is still a valid bound.
TEST(ConditionBoundTest, NumbersKeepTheirSignAndDecimalsAndDropSeparators)
{
    struct Case {
        const char* typed;
        bool numeric;
        QVariant value;  // invalid: refused
        const char* shown;
    };
    // shown is the typed text with separators dropped, not a reformatted number: .5 stays .5 while
    // its value is 0.5.
    const Case cases[] = {
        {"30000", true, qlonglong(30000), "30000"},
        {" 30,000 ", true, qlonglong(30000), "30000"},
        {"-30000", true, qlonglong(-30000), "-30000"},
        {"\u2212" "20", true, qlonglong(-20), "-20"},
        {"3.5", true, 3.5, "3.5"},
        {"-1,234.5", true, -1234.5, "-1234.5"},
        {".5", true, 0.5, ".5"},
        {"1.2.3", true, {}, ""},
        {"3-5", true, {}, ""},
        {"삼만", true, {}, ""},
        {"", true, {}, ""},
        {"-", true, {}, ""},
        {"  김지은 ", false, QString("김지은"), "김지은"},
        {"2026-03-01", false, QString("2026-03-01"), "2026-03-01"},
        {"", false, QString(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto bound = MakeConditionBound(QString::fromUtf8(c.typed), c.numeric);
        ASSERT_EQ(bound.has_value(), c.value.isValid());
        if (!bound)
            continue;
        EXPECT_EQ(bound->value, c.value);
        // The type is checked separately, because QVariant equality compares numbers across types
        // and would let a double 30000 pass.
        EXPECT_EQ(bound->value.typeId(), c.value.typeId());
        EXPECT_EQ(bound->shown, QString::fromUtf8(c.shown));
    }
}

TEST(ConditionTest, FragmentLabelAndListLines)
{
    // The two bounds bind as parameters named after the marker with _a and _b; the label shows the
    // cleaned text, so -30,000 appears as -30000.
    const auto c = MakeCondition("금액", "C.OutPay", "OutPay", *MakeConditionBound("-30,000", true),
                                 *MakeConditionBound("0", true));
    EXPECT_EQ(c.Name, "금액");
    EXPECT_EQ(c.Filter, "(C.OutPay >= :OutPay_a) AND (C.OutPay <= :OutPay_b)");
    EXPECT_EQ(c.FilterLabel, "(\"-30000 <= 조건 <= 0\")");
    EXPECT_EQ(c.StartValue, QVariant(qlonglong(-30000)));
    EXPECT_EQ(ConditionLine(c), "금액  :  (\"-30000 <= 조건 <= 0\")");
    EXPECT_EQ(SortLine("성명", true), "오름차순 정렬: [ 성명 ]");
    EXPECT_EQ(SortLine("성명", false), "내림차순 정렬: [ 성명 ]");
}

TEST(ConditionTest, ASecondConditionOnAColumnReplacesTheFirstAtTheEnd)
{
    TMyCollection list;
    const auto bound = [](const char* t) { return *MakeConditionBound(t, false); };
    SetCondition(list, MakeCondition("성명", "G.Name", "Name", bound("가"), bound("나")));
    SetCondition(list, MakeCondition("시술일", "C.GDate", "GDate", bound("2026-03-01"), bound("2026-03-31")));
    // Setting 성명 again removes the old entry and appends the new one, which moves the date
    // condition to index 0.
    SetCondition(list, MakeCondition("성명", "G.Name", "Name", bound("김"), bound("킹")));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0).Name, "시술일");
    EXPECT_EQ(list.GetItem(1).FilterLabel, "(\"김 <= 조건 <= 킹\")");
    EXPECT_EQ(list.IndexOfName("성명"), 1);
    // Names are matched exactly, so an extra space finds nothing and gives -1.
    EXPECT_EQ(list.IndexOfName("성 명"), -1);
}

// One condition for each of the first n entries of fields, in the order Name, Nai, Gono, with
// filters shaped like the real ones; n runs from 0 to 3.
TMyCollection conditions(int n)
{
    TMyCollection list;
    const char* fields[] = {"Name", "Nai", "Gono"};
    for (int i = 0; i < n; ++i)
        list.AddItem(fields[i], QString("(%1 >= :%1_a) AND (%1 <= :%1_b)").arg(fields[i]), {});
    return list;
}

TEST(ReportStatementTest, TableReportLines)
{
    struct Case {
        int conditions;
        ReportSort sort;
        QString statement;
    };
    // Without a sort the statement orders by No alone. A sort comes first and No follows it as the
    // tie-breaker, except when the sort is on No itself, which gives just No ASC. Every condition
    // after the first starts a new line with AND.
    const Case cases[] = {
        {0, {}, "SELECT * FROM  Gomast\nORDER BY No"},
        {1, {}, "SELECT * FROM  Gomast\n WHERE (Name >= :Name_a) AND (Name <= :Name_b)\nORDER BY No"},
        {3, {"Name", "DESC"},
         "SELECT * FROM  Gomast\n WHERE (Name >= :Name_a) AND (Name <= :Name_b)\n AND (Nai >= :Nai_a) AND (Nai <= :Nai_b)\n"
         " AND (Gono >= :Gono_a) AND (Gono <= :Gono_b)\nORDER BY Name DESC, No"},
        {0, {"No", "ASC"}, "SELECT * FROM  Gomast\nORDER BY No ASC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        EXPECT_EQ(TableReportStatement("Gomast", conditions(c.conditions), c.sort), c.statement);
    }
    // Sangpum falls back to ordering by Code instead of No.
    EXPECT_EQ(TableReportStatement("Sangpum", {}, {}), "SELECT * FROM  Sangpum\nORDER BY Code");
}

TEST(ReportStatementTest, AJoinNamesTheReportsColumnOfTheFirstTable)
{
    const QString base = " Select  C.Gono, C.GDate, C.OutPay, G.Name, G.Dmto FROM Clinic C, Gomast G WHERE (C.Gono = G.Gono)";
    // The name is matched without regard to case against the select list and comes back with its
    // table alias, so outpay gives C.OutPay. With SELECT * the name comes back as it is, bracketed
    // when it has a space.
    EXPECT_EQ(ReportColumn(base, "Gono"), "C.Gono");
    EXPECT_EQ(ReportColumn(base, "outpay"), "C.OutPay");
    EXPECT_EQ(ReportColumn(base, "Name"), "G.Name");
    EXPECT_EQ(ReportColumn("SELECT * FROM  Gomast", "Name"), "Name");
    EXPECT_EQ(ReportColumn("SELECT * FROM  Gomast", "나이"), "나이");
    EXPECT_EQ(ReportColumn("SELECT * FROM  Gomast", "a b"), "[a b]");
    // The conditions are ANDed onto the existing WHERE, and the key column C.No follows the sort
    // as the tie-breaker.
    EXPECT_EQ(BaseReportStatement(base, "C.No", conditions(1), {"Gono", "ASC"}),
              base + "\n AND (Name >= :Name_a) AND (Name <= :Name_b)\n ORDER BY C.Gono ASC, C.No");
    // Recipient statements stay on one line and end with the order passed in.
    EXPECT_EQ(RecipientStatement("SELECT Gono FROM Gomast WHERE dmyn = \"발송함\"", conditions(2), " ORDER BY GONO"),
              "SELECT Gono FROM Gomast WHERE dmyn = \"발송함\" AND (Name >= :Name_a) AND (Name <= :Name_b) AND "
              "(Nai >= :Nai_a) AND (Nai <= :Nai_b) ORDER BY GONO");
}

TEST(ReportStatementTest, TheDialectAdapterTakesTheFixedStatements)
{
    // ToSqlite turns double-quoted string literals into single-quoted ones and leaves the rest of
    // the statement as it is.
    EXPECT_EQ(db::ToSqlite("select Nai as 나이,count(nai) as 고객수 from Gomast\nwhere ( Gomast.nai >= \"0\")\nGroup by nai"),
              "select Nai as 나이,count(nai) as 고객수 from Gomast\nwhere ( Gomast.nai >= '0')\nGroup by nai");
    EXPECT_EQ(db::ToSqlite("SELECT DISTINCT C.Gono FROM Clinic C, Gomast G WHERE (C.Gono = G.Gono) AND (G.dmyn =\"발송함\")"),
              "SELECT DISTINCT C.Gono FROM Clinic C, Gomast G WHERE (C.Gono = G.Gono) AND (G.dmyn ='발송함')");
}

TEST(ReportLinesTest, TheChooserAndWhatEachLineOffers)
{
    const QList<ReportLine>& lines = ReportLines();
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0].text, "회원 등록 현황");
    EXPECT_EQ(lines[13].text, "- - - - - - - - - - - - ");
    EXPECT_EQ(lines[15].text, "담당자 인센티브  합계");
    EXPECT_EQ(LayoutSection(lines[14]), "A연령별 고객수");
    QList<int> handover, noConditions;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].handover)
            handover << i;
        if (!lines[i].conditions)
            noConditions << i;
        // A line hands over to a recipient list exactly when it has a recipients builder.
        EXPECT_EQ(lines[i].handover, lines[i].recipients != nullptr) << i;
    }
    EXPECT_EQ(handover, (QList<int>{0, 5, 6, 11, 12}));
    EXPECT_EQ(noConditions, (QList<int>{9, 14, 15, 19, 20}));
    // LineAt gives null outside 0 to 20 instead of indexing out of range.
    EXPECT_EQ(LineAt(-1), nullptr);
    EXPECT_EQ(LineAt(21), nullptr);
}

TEST(ReportLinesTest, PrintTitles)
{
    const QString s = "2026-03-01", e = "2026-03-31";
    // Lines without a title of their own, including the separators, take the default passed last
    // (here 앞); period lines append [start~end], and the staff line puts the staff name first.
    const QStringList expected = {
        "회원 등록 현황", "크리닉 프로그램", "상품 등록 현황", "거래처 등록 현황", "앞",
        "기간 크리닉 현황[2026-03-01~2026-03-31]", "기간 상품 판매 현황[2026-03-01~2026-03-31]",
        "기간 상품 입고 현황[2026-03-01~2026-03-31]", "기간 상품 출고 현황[2026-03-01~2026-03-31]",
        "기간 상품별 출고/판매 현황[2026-03-01~2026-03-31]", "앞",
        "등록 크리닉 잔여 현황[2026-03-01~2026-03-31]", "등록 크리닉 만료 현황[2026-03-01~2026-03-31]", "앞",
        "연령별 고객수", "김실장의 인센티브 합계 [2026-03-01~2026-03-31]", "고객 예약 현황[2026-03-01~2026-03-31]",
        "적정재고 미달상품", "앞", "일별 매출 합계[2026-03-01~2026-03-31]", "월별 매출 합계[2026-03-01~2026-03-31]"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(PrintTitle(LineAt(i), s, e, "김실장", "앞"), expected[i]) << i;
    EXPECT_EQ(PrintTitle(nullptr, s, e, {}, "앞"), "앞");
}

TEST(ExportNameTest, TheExtensionIsAppendedUnlessTheNameEndsInIt)
{
    EXPECT_EQ(ExportFileName("/tmp/x", "csv"), "/tmp/x.csv");
    // The suffix check ignores case and needs no dot: x.CSV is kept, x.txt gains .csv, and 매출xls
    // already ends in xls, so it is kept.
    EXPECT_EQ(ExportFileName("/tmp/x.CSV", "csv"), "/tmp/x.CSV");
    EXPECT_EQ(ExportFileName("/tmp/x.csv", "csv"), "/tmp/x.csv");
    EXPECT_EQ(ExportFileName("/tmp/x.txt", "csv"), "/tmp/x.txt.csv");
    EXPECT_EQ(ExportFileName("/tmp/매출xls", "xls"), "/tmp/매출xls");
}

TEST(ColumnLayoutTest, SevenNumbersRoundTrip)
{
    // Seven comma-separated integers with the bool written as 0; decoding refuses six numbers, a
    // non-number and empty text.
    const ColumnLayout l{3, 120, 2, false, 1, 7, 0};
    EXPECT_EQ(EncodeColumnLayout(l), "3,120,2,0,1,7,0");
    const auto back = DecodeColumnLayout("3,120,2,0,1,7,0");
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeColumnLayout(*back), "3,120,2,0,1,7,0");
    EXPECT_FALSE(DecodeColumnLayout("3,120,2,0,1,7"));
    EXPECT_FALSE(DecodeColumnLayout("3,120,x,0,1,7,0"));
    EXPECT_FALSE(DecodeColumnLayout(""));
}

}
