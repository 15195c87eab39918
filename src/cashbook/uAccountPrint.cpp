/*
 * Lets the user pick one of three reports and a period, starting from the cash book's dates, and
 * previews the chosen report. The report object exists only during btnPrintClick. Preview gets the
 * date texts with blanks removed and this dialog as its parent.
 */
#include "cashbook/uAccountPrint.h"

#include "cashbook/CashBook.h"
#include "cashbook/FormParts.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "common/DateBox.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TFrmAccountPrint::TFrmAccountPrint(QWidget* parent, const QString& from, const QString& to) : QDialog(parent)
{
    setWindowTitle("인쇄");
    auto* choice = new QGroupBox("[출력물 선택]", this);
    auto* choiceLayout = new QVBoxLayout(choice);
    rbAccount = new QRadioButton("현금 출납부", choice);
    rbTotals = new QRadioButton("계정별 합계", choice);
    rbLedger = new QRadioButton("계정별 원장", choice);
    for (QRadioButton* b : {rbAccount, rbTotals, rbLedger})
        choiceLayout->addWidget(b);
    rbAccount->setChecked(true);

    const PeriodGroup period = MakePeriodGroup("[기간 설정]", this);
    Date1 = period.from;
    Date2 = period.to;
    Date1->setText(from);
    Date2->setText(to);
    btnPrint = new QPushButton("인쇄", this);
    btnClose = new QPushButton("닫기", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(period.group);
    layout->addLayout(ButtonRow({btnPrint, btnClose}));
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAccountPrint::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // The dialog is at least 400 wide, takes its height from the layout's size hint, and cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TFrmAccountPrint::btnPrintClick()
{
    const QString from = Date1->TextWithoutBlanks(), to = Date2->TextWithoutBlanks();
    // When PeriodTextsSet rejects the two texts, a message is shown and no report is built.
    if (!PeriodTextsSet(from, to)) {
        Dialogs::ShowMessage("기간을 설정하세요...");
        return;
    }
    std::unique_ptr<AccountReport> report;
    // The cash book report is the fallback, and its button is also the one checked at the start.
    if (rbTotals->isChecked())
        report = std::make_unique<TFrmAccountReport2>();
    else if (rbLedger->isChecked())
        report = std::make_unique<TFrmAccountReport3>();
    else
        report = std::make_unique<TFrmAccountReport1>();
    report->Preview(from, to, this);
}
