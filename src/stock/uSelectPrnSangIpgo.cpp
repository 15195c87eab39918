/*
 * A dialog where the user picks a date range and one of two stock reports, then sees a preview.
 * The constructor builds the period box, two radio buttons whose ids are 0 and 1 to match Choice,
 * and the print and cancel buttons. FirstShown sets the dates to the current month. btnPrintClick
 * reads the checked id and has Build run that report's SQL on the data module's shared QrAnalyze
 * query and lay out the pages; it then shows the preview and closes. Only the period report uses
 * the two dates.
 */
#include "stock/uSelectPrnSangIpgo.h"

#include "common/DateBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/print/DataSetSource.h"
#include "platform/print/Output.h"
#include "stock/StockUi.h"
#include "stock/uRepCompanyIO.h"
#include "stock/uRepSangIO.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmSelectPrnSangIpgo* FrmSelectPrnSangIpgo = nullptr;

namespace {


}

TFrmSelectPrnSangIpgo::TFrmSelectPrnSangIpgo(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("출력 선택");
    auto* period = new QGroupBox("기간 선택", this);
    auto* dates = new QFormLayout(period);
    // Both boxes start on today; FirstShown then widens them to the whole month.
    DateStart = new DateBox(Clock().Now().date(), period);
    DateEnd = new DateBox(Clock().Now().date(), period);
    dates->addRow("시 작", DateStart);
    dates->addRow("종 료", DateEnd);
    auto* reports = new QGroupBox("레포트 선택", this);
    auto* reportLayout = new QVBoxLayout(reports);
    RadioGroup1 = new QButtonGroup(this);
    for (const QString& item : {QString("기간 거래내역 출력"), QString("거래처 거래 내역 출력")}) {
        auto* radio = new QRadioButton(item, reports);
        // Each radio's id is the number of buttons already in the group, so the first gets 0
        // (PeriodReport) and the second gets 1 (SupplierReport).
        RadioGroup1->addButton(radio, int(RadioGroup1->buttons().size()));
        reportLayout->addWidget(radio);
    }
    btnPrint = ListButton("출력", this);
    BitBtn2 = ListButton("취소", this);
    TabAfter(RadioGroup1->buttons().constLast(), {btnPrint});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addWidget(reports);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmSelectPrnSangIpgo::btnPrintClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmSelectPrnSangIpgo::BitBtn2Click);
    // The size is fixed at the layout's hint, widened to at least 320 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TFrmSelectPrnSangIpgo::FirstShown()
{
    const QDate today = Clock().Now().date();
    // On 2 March 2026 the range becomes 2026-03-01 to 2026-03-31; daysInMonth gives 28 or 29 in
    // February.
    DateStart->SetDate(QDate(today.year(), today.month(), 1));
    DateEnd->SetDate(QDate(today.year(), today.month(), today.daysInMonth()));
}

print::Document TFrmSelectPrnSangIpgo::Build(Choice choice)
{
    db::Query& q = *Dm->QrAnalyze;
    // QrAnalyze is shared with other screens, so it is closed before its SQL is replaced.
    q.Close();
    print::ReportDefinition report;
    if (choice == PeriodReport) {
        q.SetSQL("select Gdate, CompanyName, SangpumCode, SangpumName, Su, Danga, SumPay from \"SangpumIn.db\""
                 " where Gdate >= :Start and Gdate <= :End order by No");
        // The dates are bound as yyyy-MM-dd text, so the range compares as strings and includes
        // both ends.
        q.ParamByName("Start").SetAsString(DateStart->Date().toString("yyyy-MM-dd"));
        q.ParamByName("End").SetAsString(DateEnd->Date().toString("yyyy-MM-dd"));
        report = TFrmRepSangIO{"기간 거래내역 출력"}.Definition();
    } else {
        // This branch ignores the dates and joins every supplier to its goods lines on the company
        // code; a supplier with no lines drops out of the inner join.
        q.SetSQL("select C.Code,C.Sangho,C.tel,C.fax,\n"
                 "  S.Gdate,S.SangpumName,S.Danga,S.su,S.SumPay\n"
                 " from \"company.Db\" c Inner Join \"SangpumIn.db\" S\n"
                 " On (C.Code = S.CompanyCode)\n"
                 " order by C.code");
        report = TFrmRepCompanyIO{"거래처별 거래 내역 출력"}.Definition();
    }
    q.Open();
    print::DataSetSource rows(q);
    return print::BuildReport(report, rows, Clock().Now());
}

void TFrmSelectPrnSangIpgo::btnPrintClick()
{
    // checkedId is -1 while no radio is checked, and then nothing happens.
    const int choice = RadioGroup1->checkedId();
    if (choice < 0)
        return;
    print::Document document;
    // If the guarded call fails, the dialog stays open and no preview is shown.
    if (!Dialogs::Guarded([&] { document = Build(Choice(choice)); }))
        return;
    print::Preview(document, this);
    close();
}
