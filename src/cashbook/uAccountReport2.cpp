/*
 * Builds the per-category totals report. The query gives one row per code and name pair, with
 * summed income and expense. Each detail row adds what remains, and the summary shows the row
 * count and the sums over all rows.
 */
#include "cashbook/uAccountReport2.h"

#include "platform/db/FloatFormat.h"

using namespace account_report;
using namespace print;

namespace {

// One line per code and name pair, in that order.
const QString Statement =
    "select GaejungCode, GaejungName, SUM(InPay) as InPay, SUM(OutPay) as OutPay from Account "
    "where (Account.Gdate >= :sDate) and (Account.Gdate <= :eDate) group by GaejungCode, GaejungName "
    "order by GaejungCode, GaejungName";

// Columns: code, name, income, expense, what remains.
constexpr double X[] = {0, 220, 850, 1200, 1530};
constexpr double W[] = {200, 600, 330, 330, 330};

// Gives income minus expense in the Money format. Both the detail rows and the summary use it.
QString Remains(double in, double out)
{
    return db::FormatFloat(Money, in - out);
}

ReportDefinition Layout()
{
    ReportDefinition r;
    r.title = "계정별 합계";
    AddTitle(r.titleBand, "계정별 합계");
    r.titleBand.height = 220;

    const QStringList headers = {"계정코드", "계정명", "수입금액", "지출금액", "잔여금액"};
    r.columnHeader.height = 60;
    for (int i = 0; i < headers.size(); ++i)
        r.columnHeader.cells << Cell(X[i], W[i], Fixed(headers[i]), i >= 2 ? Right() : Plain());
    r.columnHeader.shapes << Rule(0) << Rule(60);

    r.detail.height = 50;
    r.detail.cells << Cell(X[0], W[0], Field("GaejungCode"), Plain(), 5)
                   << Cell(X[1], W[1], Field("GaejungName"), Plain(), 5)
                   << Cell(X[2], W[2], Field("InPay", Money), Right(), 5)
                   << Cell(X[3], W[3], Field("OutPay", Money), Right(), 5)
                   << Cell(X[4], W[4], [](const ReportContext& c) {
                          // What remains is worked out from the row's two sums, because the
                          // statement does not select it.
                          return Remains(c.Value("InPay").toDouble(), c.Value("OutPay").toDouble());
                      }, Right(), 5);

    r.summary.height = 80;
    r.summary.shapes << Rule(0);
    // The summary's sums and remainder sit under the same X and W as their detail columns.
    r.summary.cells << Cell(0, 800, Count("총 ", " 건입니다."), Plain(), 20)
                    << Cell(X[2], W[2], Sum("InPay", Money), Right(), 20)
                    << Cell(X[3], W[3], Sum("OutPay", Money), Right(), 20)
                    << Cell(X[4], W[4], [](const ReportContext& c) {
                           return Remains(c.Sum("InPay"), c.Sum("OutPay"));
                       }, Right(), 20);
    return r;
}

}

TFrmAccountReport2::TFrmAccountReport2() : AccountReport(Statement, Layout()) {}
