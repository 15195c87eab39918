#pragma once
#include "platform/print/Report.h"

#include <QDate>
#include <QString>

namespace db {
class DataSet;
}

// What the three attendance sheets share: A4 portrait, a title band with the print date and time,
// framed column titles over one line per row, and an optional summary line of sums.

// The month of a reference date: its first and last day as "yyyy-mm-dd" texts, both included.
struct ReportPeriod {
    QString first, last;
};
ReportPeriod MonthOf(const QDate& reference);
// The two-digit month of a reference date's text (its 6th and 7th characters) for the titles.
QString MonthText(const QString& referenceDate);

struct SheetColumn {
    QString caption;
    QString field;   // empty: an empty column
    QString mask;    // print mask of a number
    double width;    // tenths of a millimetre
};

struct SheetLayout {
    QString caption;       // the preview's caption
    QString title;
    bool signOff = false;  // the "결재" box with "담당" and "원장"
    QList<SheetColumn> columns;
    QString summaryLabel;  // under the first columns; empty: no summary line
    QStringList summed;    // fields whose sums stand under their columns in the summary
};

print::ReportDefinition AttendanceSheet(const SheetLayout& layout);

// Previews the sheet over the rows of the data set; when they cannot be read a message says so.
void PreviewSheet(const print::ReportDefinition& sheet, db::DataSet& rows, QWidget* parent);
