/*
 * Checks how print::BuildReport lays out a banded report on A4 pages. Each page gets a frame, a
 * page header and a page footer, and the title band prints only on the first page. Column headers,
 * group headers, detail rows, group footers and the summary are stacked downward, and a row that
 * would reach into the page footer moves to the next page. The sample report and supplier rows
 * drive the layout tests, while the last two tests build their own ReportDefinition and
 * MemoryReportSource to check running counts, sums and cells computed from the row. Positions are
 * read back through topOf.
 */
#include "SampleReport.h"

#include "platform/db/FloatFormat.h"
#include "platform/print/PrintMask.h"

#include <gtest/gtest.h>

using print::Item;
using print::Page;

namespace {

double topOf(const Page& page, const QString& text)
{
    // topOf gives -1 when nothing carries the text, and the EXPECT_NE beside it names the missing
    // text, so the caller's comparison also fails.
    const Item* item = page.Find(text);
    EXPECT_NE(item, nullptr) << text.toStdString();
    return item ? item->box.top() : -1;
}

}

TEST(Report, RowsThatDoNotFitGoToTheNextPageUnderRepeatedHeaders)
{
    auto rows = sample::supplierRows();
    const print::Document doc = print::BuildReport(sample::supplierReport(), rows, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.title, "입출고 내역");
    EXPECT_EQ(doc.pageSize, print::kA4);
    const Page& p1 = doc.pages[0];
    const Page& p2 = doc.pages[1];

    // Page 1: header 100..300, title to 400, columns to 460, group A from 460.
    EXPECT_EQ(topOf(p1, "거래처별 거래 내역 출력"), 120);
    // The page header runs from the 100 margin to 300, so its second line sits at 220, beside the
    // page number checked below.
    EXPECT_EQ(topOf(p1, "출력일:2025-03-20 14:05:09"), 220);
    EXPECT_EQ(topOf(p1, "2025년 3월"), 320);
    EXPECT_EQ(topOf(p1, "상품명"), 410);
    EXPECT_EQ(topOf(p1, "가나상사"), 470);
    // The group header band spans 460 to 520 and detail text sits 5 below its row, so A-0 lands at
    // 525; each following row is 50 lower.
    EXPECT_EQ(topOf(p1, "A-0"), 525);
    EXPECT_EQ(topOf(p1, "A-29"), 525 + 29 * 50);
    EXPECT_EQ(topOf(p1, "다라유통"), 2090);
    // B's header starts at 2080, after A's footer (2020 to 2080), so B-12's row spans 2740 to
    // 2790; B-13 would end at 2840, past the page footer's top at 2820.
    EXPECT_EQ(topOf(p1, "B-12"), 2145 + 12 * 50);
    // B-13 is not simply dropped: it is the first row of page 2.
    EXPECT_EQ(p1.Find("B-13"), nullptr);

    // Page 2: no title; the detail continues right under the column headers.
    EXPECT_EQ(p2.Find("2025년 3월"), nullptr);
    // On page 2 the columns follow the page header straight away (300 to 360), so B-13's row
    // starts at 360, with no new group header above it.
    EXPECT_EQ(topOf(p2, "거래처별 거래 내역 출력"), 120);
    EXPECT_EQ(topOf(p2, "상품명"), 310);
    EXPECT_EQ(topOf(p2, "B-13"), 365);
    EXPECT_EQ(topOf(p2, "B-24"), 365 + 11 * 50);
    EXPECT_EQ(p2.Find("다라유통"), nullptr);

    // Page numbers in the header and at the foot of each page.
    EXPECT_EQ(topOf(p1, "Page 1"), 220);
    EXPECT_EQ(topOf(p2, "Page 2"), 220);
    // The page footer text sits at the A4 height of 2970, minus the 100 margin, minus a 50-high
    // footer band.
    EXPECT_EQ(topOf(p1, "Page. 1"), 2970 - 100 - 50);
    EXPECT_EQ(topOf(p2, "Page. 2"), 2970 - 100 - 50);
}

TEST(Report, GroupFootersCountAndSumTheirGroupAndTheSummaryAll)
{
    auto rows = sample::supplierRows();
    const print::Document doc = print::BuildReport(sample::supplierReport(), rows, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 2);
    const Page& p1 = doc.pages[0];
    const Page& p2 = doc.pages[1];

    // A's footer band spans 2020 to 2080, right under A-29's row, with its text 10 below the
    // band's top.
    EXPECT_EQ(topOf(p1, "총 30 건 입니다."), 2030);
    EXPECT_NE(p1.Find("465,000"), nullptr);
    EXPECT_NE(p1.Find("-500"), nullptr);
    // B's footer follows B-24's row (910 to 960) on the page where B ends, and counts all 25 of
    // B's rows across both pages.
    EXPECT_EQ(topOf(p2, "총 25 건 입니다."), 970);
    EXPECT_NE(p2.Find("161,500"), nullptr);
    EXPECT_EQ(topOf(p2, "합계"), 1040);
    EXPECT_NE(p2.Find("총 55 건"), nullptr);
    // 465,000 from A plus 161,500 from B gives the summary's 626,500.
    EXPECT_NE(p2.Find("626,500"), nullptr);

    // Right-aligned amounts keep their cell's box; the frame of the page comes first.
    const Item* amount = p2.Find("626,500");
    ASSERT_NE(amount, nullptr);
    // The box is the summary cell's rectangle moved to the summary band's place; the right
    // alignment lives in the style, not in a narrowed box.
    EXPECT_EQ(amount->box, QRectF(1500, 1040, 500, 40));
    EXPECT_TRUE(amount->style.align & Qt::AlignRight);
    EXPECT_EQ(p2.items.first().kind, Item::Kind::Frame);
    EXPECT_EQ(p2.items.first().box, QRectF(100, 100, 1900, 2770));
}

TEST(Report, AGroupHeaderDoesNotStayAloneAtTheFootOfAPage)
{
    // 43 rows of A and their footer end at 2730: B's header alone would fit above the foot at 2820,
    // but not with its first row.
    QList<QVariantList> rows;
    // 43 rows of 50 from 520 end at 2670, and A's 60-high footer ends at 2730. B's 60-high header
    // would end at 2790, within 2820, but its first row would end at 2840.
    for (int i = 0; i < 43; ++i)
        rows.append({1, "가나상사", "2025-03-01", QString("A-%1").arg(i), 1.0});
    rows.append({2, "다라유통", "2025-03-02", "B-0", 2.0});
    print::MemoryReportSource source({"Code", "Sangho", "Gdate", "SangpumName", "SumPay"}, rows);
    const print::Document doc = print::BuildReport(sample::supplierReport(), source, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_NE(doc.pages[0].Find("총 43 건 입니다."), nullptr);
    EXPECT_EQ(doc.pages[0].Find("다라유통"), nullptr);
    // B's header moves with its first row to page 2, right under the column headers at 360, and
    // B-0's row follows at 420.
    EXPECT_EQ(topOf(doc.pages[1], "다라유통"), 370);
    EXPECT_EQ(topOf(doc.pages[1], "B-0"), 425);
}

TEST(Report, WithoutRowsTheHeadersAndAZeroSummaryStillPrint)
{
    // A source with the column names but no rows.
    print::MemoryReportSource none({"Code", "Sangho", "Gdate", "SangpumName", "SumPay"}, {});
    const print::Document doc = print::BuildReport(sample::supplierReport(), none, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 1);
    const Page& page = doc.pages[0];
    EXPECT_NE(page.Find("거래처별 거래 내역 출력"), nullptr);
    EXPECT_NE(page.Find("상품명"), nullptr);
    // With no rows there is no group header or group footer band, so only the summary counts the
    // zero rows.
    EXPECT_EQ(page.Find("거래처"), nullptr);
    EXPECT_EQ(page.Find("총 0 건 입니다."), nullptr);
    // The summary sits right under the column headers, which end at 460.
    EXPECT_EQ(topOf(page, "총 0 건"), 480);
    EXPECT_NE(page.Find("0"), nullptr);
    EXPECT_NE(page.Find("Page. 1"), nullptr);
}

TEST(Report, DetailCountsRunWithinTheGroupAndCellsComputeFromTheRow)
{
    print::ReportDefinition r;
    r.groupField = "GaejungCode";
    r.groupHeader = {40, {{QRectF(0, 0, 500, 40), print::Field("GaejungName"), {}}}, {}};
    r.detail = {40,
                {{QRectF(0, 0, 100, 40), print::Count(), {}},
                 {QRectF(100, 0, 300, 40),
                  [](const print::ReportContext& c) {
                      return print::FormatValue(c.Value("Inpay").toDouble() - c.Value("Outpay").toDouble(), ",0;-,0");
                  },
                  {}}},
                {}};
    // A footer's fields are of its group's last row.
    r.groupFooter = {40,
                     {{QRectF(0, 0, 300, 40), print::Field("GaejungName"), {}},
                      {QRectF(300, 0, 300, 40), print::Sum("Inpay", "###,###"), {}}},
                     {}};
    r.summary = {40,
                 {{QRectF(0, 0, 300, 40),
                   [](const print::ReportContext& c) {
                       // The field names are given here in lower case ("inpay"), yet the sums
                       // still come to 7,000 and 4,500, so the summary prints 2,500.
                       return db::FormatFloat(",0;-,0", c.Sum("inpay") - c.Sum("outpay"));
                   },
                   {}}},
                 {}};
    print::MemoryReportSource source({"GaejungCode", "GaejungName", "Inpay", "Outpay"},
                                     {{"0101", "매출", 5000, 0},
                                      {"0101", "매출", 2000, 0},
                                      {"0201", "재료비", 0, 3000},
                                      {"0201", "재료비", QVariant(), 1500}});
    const print::Document doc = print::BuildReport(r, source, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 1);
    // The count restarts at 1 for each group. The 재료비 footer's Inpay sum is 0, which the "###,###"
    // mask prints as an empty string.
    EXPECT_EQ(doc.pages[0].Texts(),
              (QStringList{"매출", "1", "5,000", "2", "2,000", "매출", "7,000",
                           "재료비", "1", "-3,000", "2", "-1,500", "재료비", "", "2,500"}));
}

TEST(Report, OnlyNumbersAreSummed)
{
    print::ReportDefinition r;
    r.detail = {40, {{QRectF(0, 0, 300, 40), print::Field("Amount"), {}}}, {}};
    r.summary = {40,
                 {{QRectF(0, 0, 300, 40), print::Sum("Amount", ",0;-,0"), {}},
                  {QRectF(300, 0, 300, 40), print::Sum("Code", "0"), {}}},
                 {}};
    // Only the double 1500.0 and the qlonglong 30 count towards the sum, giving 1,530; the string
    // "2500" prints in its row but is left out. Every Code is a string, so its sum is 0.
    print::MemoryReportSource source({"Code", "Amount"}, {{"7", 1500.0}, {"8", "2500"}, {"9", qlonglong(30)}});
    const print::Document doc = print::BuildReport(r, source, sample::kPrintedAt);
    EXPECT_EQ(doc.pages[0].Texts(), (QStringList{"1500", "2500", "30", "1,530", "0"}));
}
