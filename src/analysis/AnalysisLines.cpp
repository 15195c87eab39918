/*
 * Holds the fixed table of report lines and small helpers over it. Each line pairs its text and
 * flags with a title style, a function that builds the report for a start and an end, and an
 * optional function for recipients. The templates adapt existing open and label routines to that
 * one signature. LineAt checks an index against the table, and PrintTitle builds a heading from a
 * line's title style. The last two helpers derive a layout section name and an export file name.
 */
#include "analysis/AnalysisLines.h"

#include "analysis/uCommon.h"
#include "analysis/uMyList.h"

namespace {

using Title = ReportLine::Title;

// Separator lines use this text. The third separator carries a trailing space, so its text differs
// from the other separators'.
const QString Separator = QStringLiteral("- - - - - - - - - - - -");

// Builds a list report and then labels its columns. Start and end are ignored, and a default
// ComputedReport is returned.
template <void (*Build)(), void (*Label)()>
ComputedReport listReport(const QString&, const QString&)
{
    Build();
    Label();
    return {};
}

// Same as listReport, but passes the period on to the build routine.
template <void (*Build)(const QString&, const QString&), void (*Label)()>
ComputedReport periodReport(const QString& start, const QString& end)
{
    Build(start, end);
    Label();
    return {};
}

// Adapts a recipients routine that takes no period to the period signature.
template <void (*Build)()>
void fixedList(const QString&, const QString&)
{
    Build();
}

void customers() { OpenTableReport("Gomast"); }
void treatmentKinds() { OpenTableReport("ClinicStyle"); }
void products() { OpenTableReport("Sangpum"); }
void suppliers() { OpenTableReport("Company"); }
void received(const QString& s, const QString& e) { OpenStockMoveReport("SangpumIn", s, e); }
void issued(const QString& s, const QString& e) { OpenStockMoveReport("SangpumOut", s, e); }
// The label step for the age report, which labels no columns.
void noCaptions() {}
// For the staff member the screen has just asked for.
ComputedReport incentives(const QString& s, const QString& e) { return BuildIncentiveReport(s, e, StaffFilter); }

}

const QList<ReportLine>& ReportLines()
{
    // The table is built on the first call, which C++ makes thread-safe for a function-local
    // static, and is never changed afterwards, so pointers from LineAt stay valid.
    static const QList<ReportLine> lines = {
        {"회원 등록 현황", true, true, Title::Text, listReport<customers, LabelCustomerColumns>,
         fixedList<OpenCustomerRecipients>},
        {"크리닉 프로그램", true, false, Title::Text, listReport<treatmentKinds, LabelClinicStyleColumns>, nullptr},
        {"상품 등록 현황", true, false, Title::Text, listReport<products, LabelProductColumns>, nullptr},
        {"거래처 등록 현황", true, false, Title::Text, listReport<suppliers, LabelSupplierColumns>, nullptr},
        {Separator, true, false, Title::Unchanged, nullptr, nullptr},
        {"기간 크리닉 현황", true, true, Title::Period, periodReport<OpenClinicReport, LabelClinicColumns>,
         OpenClinicRecipients},
        {"기간 상품 판매 현황", true, true, Title::Period, periodReport<OpenSalesReport, LabelSalesColumns>,
         OpenSalesRecipients},
        {"기간 상품 입고 현황", true, false, Title::Period, periodReport<received, LabelStockInColumns>, nullptr},
        {"기간 상품 출고 현황", true, false, Title::Period, periodReport<issued, LabelStockOutColumns>, nullptr},
        {"기간 상품별 출고/판매 현황", false, false, Title::Period, BuildProductSummary, nullptr},
        {Separator, true, false, Title::Unchanged, nullptr, nullptr},
        {"등록 크리닉 잔여 현황", true, true, Title::Period, listReport<OpenRegistryReport, LabelRegistryColumns>,
         fixedList<OpenRegistryRecipients>},
        {"등록 크리닉 만료 현황", true, true, Title::Period,
         periodReport<OpenUsedRegistryReport, LabelUsedRegistryColumns>, OpenUsedRegistryRecipients},
        {Separator + " ", true, false, Title::Unchanged, nullptr, nullptr},
        {"연령별 고객수", false, false, Title::Text, listReport<OpenAgeReport, noCaptions>, nullptr},
        {"담당자 인센티브  합계", false, false, Title::Staff, incentives, nullptr},
        {"고객 예약 현황", true, false, Title::Period, periodReport<OpenReservationReport, LabelReservationColumns>,
         nullptr},
        {"적정재고 미달상품", true, false, Title::Text, listReport<OpenUnderStockReport, LabelProductColumns>, nullptr},
        {Separator, true, false, Title::Unchanged, nullptr, nullptr},
        {"일별 매출 합계", false, false, Title::Period, BuildDailyTakings, nullptr},
        {"월별 매출 합계", false, false, Title::Period, BuildMonthlyTakings, nullptr},
    };
    return lines;
}

const ReportLine* LineAt(int index)
{
    const QList<ReportLine>& lines = ReportLines();
    // Any out-of-range index, including -1, gives null.
    return index >= 0 && index < lines.size() ? &lines[index] : nullptr;
}

QString PrintTitle(const ReportLine* line, const QString& start, const QString& end, const QString& staff,
                   const QString& previous)
{
    // A null line counts as Unchanged and returns previous. For example, a Period line with start
    // S and end E gives its text followed by [S~E].
    switch (line ? line->title : Title::Unchanged) {
    case Title::Text:
        return line->text;
    case Title::Period:
        return line->text + "[" + start + "~" + end + "]";
    case Title::Staff:
        // Staff titles put the staff name before a fixed suffix, followed by the period in
        // brackets.
        return staff + "의 인센티브 합계 [" + start + "~" + end + "]";
    case Title::Unchanged:
        break;
    }
    // Separator lines keep whatever title was printed before.
    return previous;
}

QString LayoutSection(const ReportLine& line)
{
    // The section name is the line's text with an A in front.
    return "A" + line.text;
}

QString ExportFileName(const QString& chosen, const QString& extension)
{
    // Only the last three characters are compared, ignoring case. For example, "report.CSV" with
    // extension csv is kept as it is, while "report" becomes "report.csv".
    return chosen.right(3).compare(extension, Qt::CaseInsensitive) == 0 ? chosen : chosen + "." + extension;
}
