#include "cashbook/uAccountReport3.h"

using namespace account_report;
using namespace print;

namespace {

// Only entries whose code is a category: the carry-over entries ("0000") and those of deleted
// categories are left out. Entries of one day keep the order they were made in.
const QString Statement =
    "select Gaejung.GaejungCode, Gaejung.GaejungName, Account.Gdate, Account.InoutText, Account.Inpay, "
    "Account.OutPay from Gaejung Inner Join Account On (Gaejung.GaejungCode = Account.GaejungCode) "
    "where (Account.Gdate >= :sDate) and (Account.Gdate <= :eDate) "
    "order by Gaejung.GaejungCode, Account.Gdate, Account.Num";

// Subtotals of a category show nothing for 0.
const QString Subtotal = QStringLiteral("###,###");

ReportDefinition Layout()
{
    ReportDefinition r;
    r.title = "계정별 원장";
    AddTitle(r.pageHeader, "계정별 원장");
    r.pageHeader.height = 220;

    r.groupField = "GaejungCode";
    r.groupHeader.height = 70;
    r.groupHeader.cells << Cell(0, 160, Fixed("계정코드:"), Plain(), 20) << Cell(160, 150, Field("GaejungCode"), Plain(), 20)
                        << Cell(400, 130, Fixed("계정명:"), Plain(), 20) << Cell(530, 700, Field("GaejungName"), Plain(), 20);
    r.groupHeader.shapes << Rule(65);

    // Count() in the detail of a grouped report is the line's number within its category.
    r.detail.height = 50;
    r.detail.cells << Cell(0, 100, Count(), Right(), 5) << Cell(160, 220, Field("Gdate"), Plain(), 5)
                   << Cell(400, 700, Field("InoutText"), Plain(), 5) << Cell(1100, 360, Field("Inpay", Money), Right(), 5)
                   << Cell(1500, 360, Field("OutPay", Money), Right(), 5);

    r.groupFooter.height = 80;
    r.groupFooter.shapes << Rule(5);
    r.groupFooter.cells << Cell(0, 100, Fixed("소계"), Plain(), 20) << Cell(160, 500, Count(" 총 ", " 건 입니다."), Plain(), 20)
                        << Cell(800, 160, Fixed("수입소계"), Plain(), 20) << Cell(960, 300, Sum("Inpay", Subtotal), Right(), 20)
                        << Cell(1320, 160, Fixed("지출소계"), Plain(), 20) << Cell(1480, 380, Sum("OutPay", Subtotal), Right(), 20);

    r.summary.height = 90;
    r.summary.shapes << Rule(10) << Rule(14);
    r.summary.cells << Cell(0, 100, Fixed("총계"), Plain(), 30) << Cell(160, 500, Count("총 ", " 건 입니다."), Plain(), 30)
                    << Cell(800, 160, Fixed("수입합계"), Plain(), 30) << Cell(960, 300, Sum("Inpay", Money), Right(), 30)
                    << Cell(1320, 160, Fixed("지출합계"), Plain(), 30) << Cell(1480, 380, Sum("OutPay", Money), Right(), 30);
    return r;
}

}

TFrmAccountReport3::TFrmAccountReport3() : AccountReport(Statement, Layout()) {}
