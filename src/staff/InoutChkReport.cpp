/*
 * Builds the print::ReportDefinition of an attendance sheet from a SheetLayout, and previews it
 * over a data set. AttendanceSheet places the columns left to right by their widths. Each column
 * gets a header cell and, when it names a field, a detail cell. In the summary line a column gets
 * either its sum or, for the first column that is not summed, the summary label. The title band
 * holds the title, the print time and, when asked for, the sign-off box. All positions use the
 * same units as SheetColumn::width.
 */
#include "staff/InoutChkReport.h"

#include "platform/print/DataSetSource.h"

namespace {

using namespace print;

// 1900 tenths of a millimetre is 190 mm, the same unit as the column widths.
constexpr double Width = 1900;  // A4 less the margins
constexpr double TitleHeight = 300, HeaderHeight = 70, RowHeight = 56, SummaryHeight = 80;

TextStyle style(double points, bool bold, Qt::Alignment align)
{
    TextStyle s;
    s.height = FromPoints(points);
    s.bold = bold;
    s.align = align | Qt::AlignVCenter;
    return s;
}

bool isNumberColumn(const SheetColumn& c) { return !c.mask.isEmpty(); }

Qt::Alignment alignOf(const SheetColumn& c) { return isNumberColumn(c) ? Qt::AlignRight : Qt::AlignHCenter; }

// The sign-off box at the title band's right edge: "결" over "재", then "담당" and "원장" over room to sign.
QList<ReportCell> signOffCells(QList<Item>& shapes)
{
    constexpr double cell = 240, side = 70, head = 56, sign = 150, top = 40;
    // left = 1900 − 70 − 480 = 1350. The box therefore spans x 1350 to 1900, 550 wide, and is 206
    // high from y 40.
    const double left = Width - side - 2 * cell;
    shapes << Frame(QRectF(left, top, side + 2 * cell, head + sign))
           << Line(QPointF(left + side, top), QPointF(left + side, top + head + sign))
           << Line(QPointF(left + side + cell, top), QPointF(left + side + cell, top + head + sign))
           << Line(QPointF(left + side, top + head), QPointF(left + side + 2 * cell, top + head));
    const TextStyle centred = style(10, false, Qt::AlignHCenter);
    // "결" and "재" each take half of the narrow left strip, 103 high apiece.
    return {{QRectF(left, top, side, (head + sign) / 2), Fixed("결"), centred},
            {QRectF(left, top + (head + sign) / 2, side, (head + sign) / 2), Fixed("재"), centred},
            {QRectF(left + side, top, cell, head), Fixed("담당"), centred},
            {QRectF(left + side + cell, top, cell, head), Fixed("원장"), centred}};
}

}

ReportPeriod MonthOf(const QDate& reference)
{
    const QDate first(reference.year(), reference.month(), 1);
    // The first of the next month minus one day gives the last day whatever the month's length; a
    // date in April gives the 1st and the 30th.
    return {first.toString("yyyy-MM-dd"), first.addMonths(1).addDays(-1).toString("yyyy-MM-dd")};
}

QString MonthText(const QString& referenceDate)
{
    return referenceDate.mid(5, 2);
}

print::ReportDefinition AttendanceSheet(const SheetLayout& layout)
{
    ReportDefinition r;
    r.title = layout.caption;

    // With the sign-off box the title cell ends at 1200, which keeps it clear of the box that
    // starts at 1350.
    const double titleWidth = layout.signOff ? Width - 700 : Width;
    r.titleBand.height = TitleHeight;
    r.titleBand.cells << ReportCell{QRectF(0, 60, titleWidth, 110), Fixed(layout.title), style(20, true, Qt::AlignHCenter)}
                      << ReportCell{QRectF(0, 220, Width, 50), PrintedAt("출력일시: "), style(9, false, Qt::AlignLeft)};
    if (layout.signOff)
        r.titleBand.cells << signOffCells(r.titleBand.shapes);

    r.columnHeader.height = HeaderHeight;
    r.columnHeader.shapes << Frame(QRectF(0, 0, Width, HeaderHeight));
    r.detail.height = RowHeight;
    r.detail.shapes << Line(QPointF(0, RowHeight), QPointF(Width, RowHeight), 1);
    // A height of 0 hides the summary band when there is no label, though its line and cells are
    // still built.
    r.summary.height = layout.summaryLabel.isEmpty() ? 0 : SummaryHeight;
    r.summary.shapes << Line(QPointF(0, 8), QPointF(Width, 8), 3);

    double x = 0;
    bool labelled = false;
    for (const SheetColumn& c : layout.columns) {
        // Each cell is inset by 10 on both sides of its column; a 200-wide column at x 400 gets a
        // 180-wide cell starting at 410.
        const QRectF header(x + 10, 0, c.width - 20, HeaderHeight);
        const QRectF cell(x + 10, 0, c.width - 20, RowHeight);
        // A divider is drawn at every column's left edge except the first, where the frame already
        // draws the edge.
        if (x > 0)
            r.columnHeader.shapes << Line(QPointF(x, 0), QPointF(x, HeaderHeight), 1);
        r.columnHeader.cells << ReportCell{header, Fixed(c.caption), style(9.5, true, Qt::AlignHCenter)};
        // A column with no field keeps its header but prints nothing in the rows.
        if (!c.field.isEmpty())
            r.detail.cells << ReportCell{cell, Field(c.field, c.mask), style(9, false, alignOf(c))};
        // Field names are matched to the summed list without regard to case.
        if (layout.summed.contains(c.field, Qt::CaseInsensitive)) {
            r.summary.cells << ReportCell{QRectF(x + 10, 8, c.width - 20, SummaryHeight - 8), Sum(c.field, c.mask),
                                          style(9.5, true, Qt::AlignRight)};
        } else if (!labelled) {
            r.summary.cells << ReportCell{QRectF(x + 10, 8, c.width - 20, SummaryHeight - 8),
                                          Fixed(layout.summaryLabel), style(9.5, true, Qt::AlignHCenter)};
            labelled = true;
        }
        x += c.width;
    }
    return r;
}

void PreviewSheet(const print::ReportDefinition& sheet, db::DataSet& rows, QWidget* parent)
{
    // The source wraps the rows for the preview and is used only for the length of this call.
    DataSetSource source(rows);
    PreviewReport(sheet, source, parent);
}
