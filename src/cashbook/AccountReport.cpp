/*
 * Runs a cash book report's statement over a period on the data module's shared QrTotal query,
 * then turns the rows into pages or a preview. Open must come before Build, because Build reads
 * whatever rows QrTotal holds. Preview does its own opening. The account_report helpers give the
 * shared text styles, cells, title and rules, all placed from Inset.
 */
#include "cashbook/AccountReport.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "platform/print/DataSetSource.h"

#include <utility>

AccountReport::AccountReport(QString statement, print::ReportDefinition definition)
    : statement_(std::move(statement)), definition_(std::move(definition))
{
    // This is set after the move, so every definition a derived report passes ends up with the
    // page frame on.
    definition_.pageFrame = true;
}

void AccountReport::Open(const QString& from, const QString& to) const
{
    db::Query& q = *Dm->QrTotal;
    // The query is closed before its statement is replaced, because the same query object serves
    // every report.
    q.Close();
    q.SetSQL(statement_);
    q.ParamByName("sDate").SetAsString(from);
    q.ParamByName("eDate").SetAsString(to);
    q.Open();
}

print::Document AccountReport::Build(const QDateTime& printedAt) const
{
    print::DataSetSource rows(*Dm->QrTotal);
    return print::BuildReport(definition_, rows, printedAt);
}

void AccountReport::Preview(const QString& from, const QString& to, QWidget* parent) const
{
    // When Guarded gives false, the preview ends before any page is built.
    if (!Dialogs::Guarded([&] { Open(from, to); }))
        return;
    print::DataSetSource rows(*Dm->QrTotal);
    print::PreviewReport(definition_, rows, parent);
}

namespace account_report {

print::TextStyle Plain()
{
    return {};
}

print::TextStyle Right()
{
    print::TextStyle s;
    s.align = Qt::AlignRight | Qt::AlignTop;
    return s;
}

print::TextStyle Centre()
{
    print::TextStyle s;
    s.align = Qt::AlignHCenter | Qt::AlignTop;
    return s;
}

print::TextStyle Title()
{
    print::TextStyle s;
    s.height = print::FromPoints(18);
    s.bold = true;
    s.underline = true;
    s.align = Qt::AlignHCenter | Qt::AlignTop;
    return s;
}

print::ReportCell Cell(double x, double width, print::CellText text, const print::TextStyle& style, double top)
{
    // Every cell is 40 units tall, and x counts from Inset. For example, Cell(0, Width, ...) spans
    // from 20 to 1880.
    return {QRectF(Inset + x, top, width, 40), std::move(text), style};
}

void AddTitle(print::ReportBand& band, const QString& title, double width)
{
    // The title box is 90 units tall from y 30, and the printing time cell sits below it at y 150.
    band.cells << print::ReportCell{QRectF(Inset, 30, width, 90), print::Fixed(title), Title()}
               << Cell(0, width, print::PrintedAt(), Plain(), 150);
}

print::Item Rule(double y)
{
    return print::Line(QPointF(Inset, y), QPointF(Inset + Width, y));
}

}
