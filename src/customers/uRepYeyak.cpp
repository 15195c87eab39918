/*
 * Builds the layout for the reservation list report: a title band with the board-supplied Title, a
 * framed column header, one detail line per row with a rule beneath it, and a summary with the row
 * count at the right. Column positions are summed from the widths in Columns, so header and detail
 * cells line up. Preview wraps the dataset in a DataSetSource and hands it, with the definition,
 * to PreviewReport.
 */
#include "customers/uRepYeyak.h"

#include "platform/print/DataSetSource.h"

namespace {

using namespace print;

// Band heights use the same units as the column widths, since both go into the same rectangles.
constexpr double TitleHeight = 220, HeaderHeight = 70, RowHeight = 56, SummaryHeight = 90;

TextStyle style(double points, bool bold, Qt::Alignment align = Qt::AlignLeft)
{
    TextStyle s;
    s.height = FromPoints(points);
    s.bold = bold;
    // Vertical centring is always added to the requested horizontal alignment.
    s.align = align | Qt::AlignVCenter;
    return s;
}

struct Column {
    const char* caption;
    const char* field;
    double width;  // tenths of a millimetre; the eight fill the 190 mm between the margins
};
const Column Columns[] = {{"고객성명", "Name", 220},     {"전화번호", "tel", 240}, {"이동전화", "handphone", 240},
                          {"클리닉명", "ClinicName", 300}, {"예약일", "yDate", 220}, {"시간", "ytime", 130},
                          {"담당자", "damdang", 180},    {"비   고", "bigo", 370}};

}

ReportDefinition TFrmRepYeyak::Definition() const
{
    ReportDefinition r;
    r.title = "예약내역";
    double width = 0;
    // The widths sum to 220+240+240+300+220+130+180+370 = 1900, the full 190 mm line that the
    // frame, rules and count cell span.
    for (const Column& c : Columns)
        width += c.width;

    r.titleBand.height = TitleHeight;
    r.titleBand.cells << ReportCell{QRectF(0, 40, width, 120), Fixed(Title), style(18, true, Qt::AlignHCenter)};

    r.columnHeader.height = HeaderHeight;
    r.columnHeader.shapes << Frame(QRectF(0, 0, width, HeaderHeight));
    r.detail.height = RowHeight;
    r.detail.shapes << Line(QPointF(0, RowHeight), QPointF(width, RowHeight), 1);
    double x = 0;
    for (const Column& c : Columns) {
        // Each cell is inset by 10 on both sides within its column. For example, the first column
        // spans 0 to 220 and its text cell spans 10 to 210.
        r.columnHeader.cells << ReportCell{QRectF(x + 10, 0, c.width - 20, HeaderHeight),
                                           Fixed(QString::fromUtf8(c.caption)), style(9.5, true, Qt::AlignHCenter)};
        r.detail.cells << ReportCell{QRectF(x + 10, 0, c.width - 20, RowHeight), Field(c.field), style(9, false)};
        x += c.width;
    }

    r.summary.height = SummaryHeight;
    r.summary.shapes << Line(QPointF(0, 8), QPointF(width, 8), 3);
    // The count cell occupies the last 700 of the 1900 width, from x 1200, and starts at the
    // rule's position of 8 down to the band's bottom, a height of 82.
    r.summary.cells << ReportCell{QRectF(width - 700, 8, 700, SummaryHeight - 8), Count("총 예약자 수 : "),
                                  style(10, true, Qt::AlignRight)};
    return r;
}

void TFrmRepYeyak::Preview(db::DataSet& rows, QWidget* parent) const
{
    DataSetSource source(rows);
    PreviewReport(Definition(), source, parent);
}
