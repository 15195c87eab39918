/*
 * The dialog for choosing an attendance report and a reference date (today by default). "출력"
 * rebuilds Dm->QrAnalyze for the chosen report inside Dialogs::Guarded. If rows come back, it
 * previews them with the matching report definition. The overridden done closes the query however
 * the dialog ends, so no report's rows stay open after it.
 */
#include "staff/uInoutChkPrnSelect.h"

#include "common/DateBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "staff/InoutChkReport.h"
#include "staff/uDailyRepInoutChk.h"
#include "staff/uPersonRepInoutChk.h"
#include "staff/uSumRepInoutChk.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmInoutChkPrnSelect::TFrmInoutChkPrnSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("근태 보고서 출력");
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QGroupBox(" 선택", this);
    auto* choiceLayout = new QVBoxLayout(choice);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items = {"당일 출퇴근 기록부", "개인 출퇴근 기록부", "월간 근무시간 결산"};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], choice);
        // The loop index is the button id, so the order of `items` must match Daily, Person and
        // MonthlyTotals (0, 1 and 2).
        RadioGroup1->addButton(radio, i);
        choiceLayout->addWidget(radio);
    }
    layout->addWidget(choice);

    auto* dateGroup = new QGroupBox(" 출력 기준일 ", this);
    auto* dateLayout = new QHBoxLayout(dateGroup);
    DateEdit1 = new DateBox(Clock().Now().date(), dateGroup);
    dateLayout->addWidget(DateEdit1);
    layout->addWidget(dateGroup);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QPushButton("출력", this);
    SpeedButton2 = new QPushButton("닫기", this);
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmInoutChkPrnSelect::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmInoutChkPrnSelect::SpeedButton2Click);
}

// Accept, reject and the close from "닫기" all end here, so the query is closed on every way out.
void TFrmInoutChkPrnSelect::done(int result)
{
    if (Dm->QrAnalyze->Active())
        Dm->QrAnalyze->Close();
    QDialog::done(result);
}

void TFrmInoutChkPrnSelect::SpeedButton1Click()
{
    // checkedId is -1 while no report is chosen, and then the click does nothing.
    const int report = RadioGroup1->checkedId();
    if (report < 0)
        return;
    const QString date = DateEdit1->Date().toString("yyyy-MM-dd");
    // The personal and monthly reports use the month of the reference date, through period.first
    // and period.last.
    const ReportPeriod period = MonthOf(DateEdit1->Date());
    QString staffName;
    if (report == Person) {
        // The name box starts with the current staff member's name, or empty when the table is
        // empty; Cancel stops before the query is touched.
        staffName = Dm->DbDamdang->IsEmpty() ? QString() : Dm->DbDamdang->FieldByName("Name").AsString();
        if (!Dialogs::InputQuery("사원 선택", "사원 성명을 정확히 입력하세요", staffName))
            return;
    }
    db::Query& q = *Dm->QrAnalyze;
    const bool opened = Dialogs::Guarded([&] {
        // Closing first lets the new statement and parameters replace whatever report ran before.
        q.Close();
        switch (report) {
        case Daily:
            q.SetSQL("SELECT * FROM InoutChk WHERE Gdate = :Gdate ORDER BY No");
            q.ParamByName("Gdate").SetAsString(date);
            break;
        case Person:
            // Rows are matched by the exact name stored in InoutChk, so a different spelling gives
            // no rows.
            q.SetSQL("SELECT * FROM InoutChk WHERE Gdate >= :sDate AND Gdate <= :eDate AND Name = :Name "
                     "ORDER BY Gdate, No");
            q.ParamByName("Name").SetAsString(staffName);
            break;
        default:
            q.SetSQL("SELECT Code, Name, SUM(WorkHour) AS Totalwork, SUM(Overhour) AS TotalOver FROM InoutChk "
                     "WHERE Gdate >= :sDate AND Gdate <= :eDate GROUP BY Code, Name ORDER BY Code, Name");
            break;
        }
        // The daily report binds only :Gdate; the other two share the month bounds.
        if (report != Daily) {
            q.ParamByName("sDate").SetAsString(period.first);
            q.ParamByName("eDate").SetAsString(period.last);
        }
        q.Open();
    });
    // A failed query ends the click here, leaving the dialog open.
    if (!opened)
        return;
    // An empty result gets a message and no preview.
    if (q.IsEmpty()) {
        Dialogs::ShowMessage("정보가 없습니다.");
        return;
    }
    switch (report) {
    // The personal and monthly sheets take the reference date for the month in their titles, and
    // the personal sheet also takes the entered name.
    case Daily: PreviewSheet(TFrmDailyRepInoutChk().QuickRep1, q, this); break;
    case Person: PreviewSheet(TFrmPersonRepInoutChk(staffName, date).QuickRep1, q, this); break;
    default: PreviewSheet(TFrmSumRepInoutChk(date).QuickRep1, q, this); break;
    }
}
