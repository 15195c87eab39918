/*
 * Builds the layout of the per-supplier goods report: a page header with the title, print time and
 * page number, then a column header. A group header opens at each change of "Code" and shows the
 * supplier's code, name, telephone and fax. One detail row follows for each movement, and a group
 * footer gives that supplier's row count. Cells are placed in report units across a width of 1900,
 * inside margins of 100 on every side.
 */
#include "stock/uRepCompanyIO.h"

using namespace print;

print::ReportDefinition TFrmRepCompanyIO::Definition() const
{
    const TextStyle title{kReportFontFamily, FromPoints(14), true};
    TextStyle head{kReportFontFamily, FromPoints(10)};
    TextStyle cell{kReportFontFamily, FromPoints(9)};
    // The right-aligned styles are copies of head and cell, so only their alignment differs;
    // "right" is the head style used for the page number.
    TextStyle headRight = head, cellRight = cell, right = head;
    headRight.align = cellRight.align = right.align = Qt::AlignRight | Qt::AlignTop;
    // A number format in two sections split by ';', the second used for negative values; every
    // amount, price and quantity column shares it.
    const QString money = ",0;-,0";

    ReportDefinition r;
    r.title = "입출고 내역";
    r.margins = QMarginsF(100, 100, 100, 100);
    r.pageHeader = {170,
                    {{QRectF(0, 10, 1900, 70), Fixed(Title), title},
                     {QRectF(0, 100, 1000, 40), PrintedAt("출력일:"), head},
                     {QRectF(1400, 100, 500, 40), PageNumber("Page "), right}},
                    {}};
    r.columnHeader = {60,
                      {{QRectF(0, 10, 250, 40), Fixed("거래일"), head},
                       {QRectF(270, 10, 700, 40), Fixed("상품명"), head},
                       {QRectF(1000, 10, 250, 40), Fixed("단가"), headRight},
                       {QRectF(1270, 10, 200, 40), Fixed("수량"), headRight},
                       {QRectF(1500, 10, 400, 40), Fixed("금액"), headRight}},
                      {Line(QPointF(0, 0), QPointF(1900, 0)), Line(QPointF(0, 58), QPointF(1900, 58))}};
    // The group header and group footer bands are tied to changes of this field's value from one
    // row to the next.
    r.groupField = "Code";
    r.groupHeader = {60,
                     {{QRectF(0, 12, 150, 40), Fixed("거래처"), head},
                      {QRectF(150, 12, 120, 40), Field("Code"), head},
                      {QRectF(270, 12, 600, 40), Field("Sangho"), head},
                      {QRectF(900, 12, 500, 40), [](const ReportContext& c) { return "TEL:" + c.Value("tel").toString(); },
                       head},
                      {QRectF(1400, 12, 500, 40),
                       [](const ReportContext& c) { return "FAX:" + c.Value("fax").toString(); }, head}},
                     {}};
    r.detail = {45,
                {{QRectF(0, 5, 250, 35), Field("Gdate"), cell},
                 {QRectF(270, 5, 700, 35), Field("SangpumName"), cell},
                 {QRectF(1000, 5, 250, 35), Field("Danga", money), cellRight},
                 {QRectF(1270, 5, 200, 35), Field("su", money), cellRight},
                 {QRectF(1500, 5, 400, 35), Field("SumPay", money), cellRight}},
                {}};
    // The footer puts the group's row count between the two texts, e.g. a supplier with 3 rows
    // gets "총 3 건 입니다.", with a rule line under it.
    r.groupFooter = {60, {{QRectF(0, 10, 900, 40), Count("총 ", " 건 입니다."), cell}}, {Line(QPointF(0, 55), QPointF(1900, 55))}};
    return r;
}
