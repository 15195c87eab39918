#pragma once
#include "platform/print/Report.h"

class QWidget;

// A printed report of a period of the cash book: its statement, run on the data module's shared
// query QrTotal, and its bands on A4 with the page frame.
class AccountReport {
public:
    virtual ~AccountReport() = default;

    const print::ReportDefinition& Definition() const { return definition_; }
    // What the report's before-print does: QrTotal closed, given the statement with the period's two
    // texts bound, and opened.
    void Open(const QString& from, const QString& to) const;
    // The pages of the rows that Open() left in QrTotal.
    print::Document Build(const QDateTime& printedAt) const;
    // Opens the rows and shows the report in the preview, from which it prints.
    void Preview(const QString& from, const QString& to, QWidget* parent) const;

protected:
    AccountReport(QString statement, print::ReportDefinition definition);

private:
    QString statement_;
    print::ReportDefinition definition_;
};

// What the three reports' bands share.
namespace account_report {

// The bands' cells keep clear of the page frame by Inset on either side.
inline constexpr double Inset = 20;
inline constexpr double Width = 1860;
inline const QString Money = QStringLiteral(",0;-,0");

print::TextStyle Plain();
print::TextStyle Right();
print::TextStyle Centre();
print::TextStyle Title();
// A cell of one line in a band, x from the inset; right-aligned cells suit amounts.
print::ReportCell Cell(double x, double width, print::CellText text, const print::TextStyle& style = Plain(),
                       double top = 10);
// The report's title, underlined in bold, with the printing date and time under it, within `width`.
void AddTitle(print::ReportBand& band, const QString& title, double width = Width);
// A rule across the band at height y.
print::Item Rule(double y);

}
