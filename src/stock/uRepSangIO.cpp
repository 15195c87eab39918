/*
 * Classifies goods-received rows and lays out the period report of them. The report has a title
 * band and a column header, one detail row per movement whose kind is computed from that row, and
 * a summary with the SUMPAY total. The columns are declared once in a table and turned into
 * matching header and detail cells, so each caption and its values share the same left edge and
 * width.
 */
#include "stock/uRepSangIO.h"

using namespace print;

QString GoodsRowKind(const QString& sangpumName, int su, double sumPay)
{
    // A payment is recognised by its product name together with a zero quantity; a "결제 처리" row
    // with any other quantity falls through to the sign test.
    if (sangpumName == "결제 처리" && su == 0)
        return "결제";
    // Either sign alone makes a return: su -2 with sumPay 0, or su 3 with sumPay -100, both give
    // "반품"; only when neither is negative is it "입고".
    return su < 0 || sumPay < 0 ? "반품" : "입고";
}

print::ReportDefinition TFrmRepSangIO::Definition() const
{
    const TextStyle title{kReportFontFamily, FromPoints(14), true};
    TextStyle head{kReportFontFamily, FromPoints(10)};
    TextStyle cell{kReportFontFamily, FromPoints(9)};
    TextStyle headRight = head, cellRight = cell;
    headRight.align = cellRight.align = Qt::AlignRight | Qt::AlignTop;
    const QString money = ",0;-,0";
    // The kind column has no field of its own; it is computed per row from the name, quantity and
    // amount.
    const CellText kind = [](const ReportContext& c) {
        return GoodsRowKind(c.Value("SangpumName").toString(), c.Value("Su").toInt(), c.Value("SumPay").toDouble());
    };
    struct Column {
        double left, width;
        QString caption;
        CellText text;
        bool right;
    };
    // Left edge, width, caption, cell content and right alignment for each column; adding or
    // moving a column means changing only this table.
    const QList<Column> columns = {
        {0, 160, "상품코드", Field("SangpumCode"), false},  {170, 430, "상품명", Field("SangPumName"), false},
        {600, 170, "단   가", Field("Danga", money), true}, {800, 210, "거래일", Field("GDate"), false},
        {1020, 110, "구 분", kind, false},                  {1140, 340, "거래처", Field("CompanyName"), false},
        {1480, 150, "수  량", Field("su", money), true},    {1650, 250, "금  액", Field("SumPay", money), true},
    };

    ReportDefinition r;
    r.title = "입출고 내역";
    r.margins = QMarginsF(100, 100, 100, 100);
    r.titleBand = {110, {{QRectF(0, 10, 1900, 70), Fixed(Title), title}}, {}};
    r.columnHeader.height = 60;
    r.detail.height = 45;
    // Header cells sit at y 10 with height 40 and detail cells at y 5 with height 35, each under
    // the same horizontal span.
    for (const Column& c : columns) {
        r.columnHeader.cells << ReportCell{QRectF(c.left, 10, c.width, 40), Fixed(c.caption), c.right ? headRight : head};
        r.detail.cells << ReportCell{QRectF(c.left, 5, c.width, 35), c.text, c.right ? cellRight : cell};
    }
    r.columnHeader.shapes << Line(QPointF(0, 0), QPointF(1900, 0)) << Line(QPointF(0, 58), QPointF(1900, 58));
    // The summary band closes the report with a rule line and the SUMPAY total in the money
    // format.
    r.summary = {70,
                 {{QRectF(1140, 20, 300, 40), Fixed("합계"), head},
                  {QRectF(1500, 20, 400, 40), Sum("SUMPAY", money), headRight}},
                 {Line(QPointF(0, 8), QPointF(1900, 8))}};
    return r;
}
