#pragma once
#include <QList>
#include <QString>

class TMyCollection;

// The report and recipient-list builders of the analysis screen. Each report builder closes
// Dm->QrAnalyze, writes its statement with the conditions and the sort of the analysis state, binds
// the period and the conditions' values and opens it; an engine error leaves the query closed and
// reaches the caller. The recipient builders do the same on Dm->DmQuery, with the conditions and
// their fixed order.

// The sort of a report: a field of its result and "ASC" or "DESC"; an empty field means no sort.
struct ReportSort {
    QString field;
    QString order;
};

// A field of a report's result as the report's statement names it: on a join, the column of the
// select list with that name (the first table's where both tables have it), else the field itself
// (in brackets when it is not a plain name).
QString ReportColumn(const QString& statement, const QString& field);

// The statement of a report on a whole table, one item a line. Without a sort the rows come in the
// order of the table's primary key; with one, rows that sort alike keep that order among them.
QString TableReportStatement(const QString& table, const TMyCollection& conditions, const ReportSort& sort);
// The statement of a report on a base statement with a WHERE clause; `key` orders it as above.
QString BaseReportStatement(const QString& base, const QString& key, const TMyCollection& conditions,
                            const ReportSort& sort);
// The statement of a recipient list: one text, the conditions and the list's own order.
QString RecipientStatement(const QString& base, const TMyCollection& conditions, const QString& order);

void OpenTableReport(const QString& table);
void OpenClinicReport(const QString& start, const QString& end);
void OpenSalesReport(const QString& start, const QString& end);
void OpenStockMoveReport(const QString& table, const QString& start, const QString& end);
void OpenRegistryReport();
void OpenUsedRegistryReport(const QString& start, const QString& end);
void OpenAgeReport();
void OpenReservationReport(const QString& start, const QString& end);
void OpenUnderStockReport();

// Titles of the open Dm->QrAnalyze's columns; the fields a routine hides get no column. A field a
// routine does not name keeps its field name as its title.
void LabelCustomerColumns();
void LabelClinicStyleColumns();
void LabelProductColumns();
void LabelSupplierColumns();
void LabelClinicColumns();
void LabelSalesColumns();
void LabelStockInColumns();
void LabelStockOutColumns();
void LabelRegistryColumns();
void LabelUsedRegistryColumns();
void LabelReservationColumns();

// The customers who accept mail, one row each, with Gono, Name, Post1, Juso11, Juso12, Post2,
// Juso21, Juso22, Tel1, HandPhone, Email, ybirthday, ymarryday and Dmto, on Dm->DmQuery.
void OpenCustomerRecipients();
void OpenClinicRecipients(const QString& start, const QString& end);
void OpenSalesRecipients(const QString& start, const QString& end);
void OpenRegistryRecipients();
void OpenUsedRegistryRecipients(const QString& start, const QString& end);

// The computed reports. Each reads its source rows, refills its scratch table in one transaction
// (an engine error leaves the table as it was and reaches the caller), shows the table on
// Dm->QrAnalyze with its captions and gives what the screen puts under it.

// A cell of a report's footer line: a title ("합계"), or the sum of the field over the report's lines.
struct ReportFooter {
    QString field;
    QString title;
    double sum = 0;
};
struct ComputedReport {
    QString statement;  // what Dm->QrAnalyze shows
    QList<ReportFooter> footers;
};

// The takings of each day (Gdate "YYYY-MM-DD") or month (Gdate "YYYY-MM") of the period, by source
// and payment, with the cash, card and grand totals; a day or month without takings has no line.
ComputedReport BuildDailyTakings(const QString& start, const QString& end);
ComputedReport BuildMonthlyTakings(const QString& start, const QString& end);

// The incentives of the staff member picked for the report; no staff member (a cancelled or empty
// pick) closes Dm->QrAnalyze and gives no report.
ComputedReport BuildIncentiveReport(const QString& start, const QString& end, const QString& staff);
// The lines of one staff member's incentives: deposits, packages open and used up, treatments and
// product sales, in that order. A source row counts only when its staff name is exactly `staff`.
ComputedReport OpenIncentiveReport(const QString& start, const QString& end, const QString& staff);

// Per product, the sale rows and their amount, and the quantity issued, in the period.
ComputedReport BuildProductSummary(const QString& start, const QString& end);
