/*
 * Lays out the cash book report. The title band carries four sign-off boxes. The header and detail
 * rows have seven columns that pair with the query's fields. The summary shows the entry count,
 * the income and expense sums, and their difference. The constructor hands the statement and the
 * layout to AccountReport together.
 */
#include "cashbook/uAccountReport1.h"

#include "platform/db/FloatFormat.h"

using namespace account_report;
using namespace print;

namespace {

const QString Statement = "select Num, Gdate, GaejungCode, GaejungName, InoutText, inpay, outPay, JanPay from Account.db "
                          "where (Gdate >= :sDate) and (Gdate <= :eDate) order by Gdate, Num";

// Columns: date, code, name, description, income, expense, balance.
constexpr double X[] = {0, 220, 390, 660, 1130, 1380, 1620};
// X holds each column's start and W its width, in the same order as headers and fields, paired by
// index.
constexpr double W[] = {210, 160, 260, 460, 240, 230, 240};

ReportDefinition Layout()
{
    ReportDefinition r;
    r.title = "현금출납부";

    AddTitle(r.titleBand, "현 금   출 납 부", 1250);
    r.titleBand.height = 300;
    // Four sign-off boxes: a caption over a space to sign in.
    const QStringList signers = {"담당", "과장", "부장", "사장"};
    for (int i = 0; i < signers.size(); ++i) {
        // The boxes are 150 wide and sit side by side, ending at Width. For example, i = 3 gives
        // Width - 150.
        const double x = Width - 600 + 150 * i;
        r.titleBand.cells << Cell(x, 150, Fixed(signers[i]), Centre(), 45);
        // Each box is a 50-high caption frame over a 150-high signing frame, spanning 40 to 240
        // inside the band's 300.
        r.titleBand.shapes << Frame(QRectF(Inset + x, 40, 150, 50)) << Frame(QRectF(Inset + x, 90, 150, 150));
    }

    const QStringList headers = {"년월일", "계정코드", "계정명", "내용", "수입", "지출", "잔금"};
    const QStringList fields = {"Gdate", "GaejungCode", "GaejungName", "InoutText", "inpay", "outPay", "JanPay"};
    r.columnHeader.height = 60;
    r.detail.height = 50;
    for (int i = 0; i < headers.size(); ++i) {
        // Indices 4 to 6 are the three amount columns. They are right-aligned and formatted as
        // Money.
        const bool amount = i >= 4;
        r.columnHeader.cells << Cell(X[i], W[i], Fixed(headers[i]), amount ? Right() : Plain());
        r.detail.cells << Cell(X[i], W[i], Field(fields[i], amount ? Money : QString()), amount ? Right() : Plain(), 5);
    }
    r.columnHeader.shapes << Rule(0) << Rule(60);

    r.summary.height = 80;
    r.summary.shapes << Rule(0);
    r.summary.cells << Cell(0, 280, Count("총 ", " 건"), Plain(), 20)
                    << Cell(300, 180, Fixed("수입합계:"), Plain(), 20) << Cell(480, 300, Sum("inpay", Money), Right(), 20)
                    << Cell(850, 180, Fixed("지출합계:"), Plain(), 20) << Cell(1030, 300, Sum("outPay", Money), Right(), 20)
                    << Cell(1400, 180, Fixed("잔금합계:"), Plain(), 20)
                    << Cell(1580, 280, [](const ReportContext& c) {
                           // The summary balance is the income sum minus the expense sum, not a
                           // sum of JanPay.
                           return db::FormatFloat(Money, c.Sum("inpay") - c.Sum("outPay"));
                       }, Right(), 20);
    return r;
}

}

TFrmAccountReport1::TFrmAccountReport1() : AccountReport(Statement, Layout()) {}
