#include "cashbook/uAccountPrint.h"

#include "cashbook/CashBook.h"
#include "cashbook/DateBox.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TFrmAccountPrint::TFrmAccountPrint(TFrmAccount* account) : QDialog(account), account_(account)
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

    auto* period = new QGroupBox("[기간 설정]", this);
    auto* periodLayout = new QHBoxLayout(period);
    Date1 = new DateBox(period);
    Date2 = new DateBox(period);
    periodLayout->addWidget(Date1, 1);
    periodLayout->addWidget(new QLabel("에서", period));
    periodLayout->addWidget(Date2, 1);
    periodLayout->addWidget(new QLabel("까지", period));

    btnPrint = new QPushButton("인쇄", this);
    btnClose = new QPushButton("닫기", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(period);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAccountPrint::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TFrmAccountPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_ || !account_)
        return;
    shown_ = true;
    Date1->setText(account_->Date1->Text());
    Date2->setText(account_->Date2->Text());
}

void TFrmAccountPrint::btnPrintClick()
{
    const QString from = Date1->Text(), to = Date2->Text();
    if (!PeriodTextsSet(from, to)) {
        Dialogs::ShowMessage("기간을 설정하세요...");
        return;
    }
    std::unique_ptr<AccountReport> report;
    if (rbTotals->isChecked())
        report = std::make_unique<TFrmAccountReport2>();
    else if (rbLedger->isChecked())
        report = std::make_unique<TFrmAccountReport3>();
    else
        report = std::make_unique<TFrmAccountReport1>();
    report->Preview(from, to, this);
}
