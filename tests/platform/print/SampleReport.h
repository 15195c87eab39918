/*
 * Defines the sample supplier report shared by the print tests, along with its input rows and a
 * fixed print time. The band-height constants are in the same units as the cell rectangles, so
 * tests can add them up to predict where a text lands on the page.
 */
#pragma once
#include "platform/print/Report.h"

// A supplier report of two groups that runs onto a second page:
// group "A" of 30 rows (amounts 1,000 to 30,000), group "B" of 25 rows (500 to 12,500, the first a
// return of -500). Page 1 holds the page header, the title, the column headers, group A and the
// first 13 rows of group B; page 2 the rest of B, its footer and the summary.
namespace sample {

// Band heights. Page 1 uses 200 + 100 + 60 + 60 + 30·50 + 60 + 60 + 13·50 = 2690 units of body,
// and page 2 repeats the page and column headers but has no title band.
inline constexpr double kPageHeader = 200, kTitle = 100, kColumns = 60, kGroupHeader = 60,
                        kDetail = 50, kGroupFooter = 60, kSummary = 80, kPageFooter = 50;

inline print::ReportDefinition supplierReport()
{
    using namespace print;
    const TextStyle title{kReportFontFamily, FromPoints(14), true, true};
    const TextStyle normal{};
    TextStyle right;
    // Right alignment makes amounts end at the cell's right edge, which the PDF test checks.
    right.align = Qt::AlignRight | Qt::AlignTop;

    ReportDefinition r;
    r.title = "입출고 내역";
    r.pageFrame = true;
    r.pageHeader = {kPageHeader,
                    {{QRectF(0, 20, 1900, 80), Fixed("거래처별 거래 내역 출력"), title},
                     {QRectF(0, 120, 900, 50), PrintedAt("출력일:"), normal},
                     {QRectF(1400, 120, 500, 50), PageNumber("Page "), right}},
                    {Line(QPointF(0, 190), QPointF(1900, 190))}};
    r.titleBand = {kTitle, {{QRectF(0, 20, 1900, 60), Fixed("2025년 3월"), normal}}, {}};
    r.columnHeader = {kColumns,
                      {{QRectF(0, 10, 300, 40), Fixed("거래일"), normal},
                       {QRectF(350, 10, 600, 40), Fixed("상품명"), normal},
                       {QRectF(1400, 10, 500, 40), Fixed("금액"), right}},
                      {}};
    // A new group, with its header and later its footer, starts each time Code changes between
    // rows.
    r.groupField = "Code";
    r.groupHeader = {kGroupHeader,
                     {{QRectF(0, 10, 200, 40), Fixed("거래처"), normal},
                      {QRectF(250, 10, 200, 40), Field("code"), normal},
                      {QRectF(500, 10, 600, 40), Field("Sangho"), normal}},
                     {}};
    r.detail = {kDetail,
                {{QRectF(0, 5, 300, 40), Field("Gdate"), normal},
                 {QRectF(350, 5, 600, 40), Field("SangpumName"), normal},
                 {QRectF(1400, 5, 500, 40), Field("SumPay", ",0;-,0"), right}},
                {}};
    r.groupFooter = {kGroupFooter,
                     {{QRectF(0, 10, 900, 40), Count("총 ", " 건 입니다."), normal},
                      {QRectF(1400, 10, 500, 40), Sum("SumPay", ",0;-,0"), right}},
                     {}};
    r.summary = {kSummary,
                 {{QRectF(0, 20, 300, 40), Fixed("합계"), normal},
                  {QRectF(350, 20, 600, 40), Count("총 ", " 건"), normal},
                  {QRectF(1400, 20, 500, 40), Sum("SUMPAY", ",0;-,0"), right}},
                 {}};
    r.pageFooter = {kPageFooter, {{QRectF(0, 0, 1900, 40), PageNumber("Page. "), normal}}, {}};
    return r;
}

inline print::MemoryReportSource supplierRows()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({1, "가나상사", "2025-03-01", QString("A-%1").arg(i), 1000.0 * (i + 1)});
    for (int j = 0; j < 25; ++j)
        rows.append({2, "다라유통", "2025-03-02", QString("B-%1").arg(j), j == 0 ? -500.0 : 500.0 * (j + 1)});
    return print::MemoryReportSource({"Code", "Sangho", "Gdate", "SangpumName", "SumPay"}, rows);
}

// A fixed time keeps the printed-at text steady, so it appears as "2025-03-20 14:05:09" in the
// output tests.
inline const QDateTime kPrintedAt(QDate(2025, 3, 20), QTime(14, 5, 9));

}
