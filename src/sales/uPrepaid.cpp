/*
 * Registers a new prepaid treatment package, or edits one, on the DbRegistry row. A QStackedWidget
 * holds two pages: the form and the treatment catalogue. In New mode, Return in the name box jumps
 * to the nearest catalogue name, and activating a kind copies its price, count and incentive into
 * the row, then returns to the form. BitBtn1Click stores the fields, plans the row with
 * PlanPackage and commits it. After the commit, it adds a card row and sets the card globals with
 * zero points and total, then prints.
 */
#include "sales/uPrepaid.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "data/MemTable.h"
#include "data/uDm.h"
#include "devices/CardHandover.h"
#include "devices/uMiniPrn.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "sales/PaymentCommit.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>

TFrmPrepaid::TFrmPrepaid(Mode mode, QWidget* parent)
    : MoneyDialog(*Dm->DbRegistry, mode == Mode::New ? "크리닉 등록" : "크리닉 수정", parent), mode_(mode)
{
    AddEdit("회원번호", "Gono", Flag::ReadOnly);
    AddDateBox("등록일");
    AddEdit("코  드", "Code", Flag::ReadOnly);
    DBEdit3 = AddEdit("크리닉명", "ClinicName", Flag::Arrows);
    SetHangulInput(DBEdit3);
    AddEdit("금액", "OutPay", Flag::Arrows);
    AddEdit("등록횟수", "OutCnt", Flag::Arrows);
    AddEdit("잔여횟수", "JanCnt", Flag::Arrows);
    AddEdit("입금액", "InPay", Flag::Arrows);
    // A fixed list: the takings count packages paid "현금" or "신용카드" only.
    AddChoiceBox("입금구분", "PayGubun", {"현금", "신용카드"}, false);
    AddChoiceBox("담당자", "Damdang", StaffChoices(), false);
    AddEdit("담당 인센티브", "Damdangpay", Flag::Arrows);
    AddReceiptBox();
    AddButtons("등록");
    // Last in the tab order, after the buttons.
    ChkPrn()->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(BtnCancel(), ChkPrn());
    if (mode == Mode::Edit) {
        // The price was counted as takings when the package was sold, and its kind stays.
        SetReadOnly(DBEdit3);
        SetReadOnly(static_cast<QLineEdit*>(Editor("OutPay")));
    }

    // Everything built so far is the page "main"; the catalogue is the page "clinicstyle".
    QWidget* main = TakeContents();
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsClinicstyle);
    connect(DBGrid1, &DbGrid::RowActivated, this, [this] { DBGrid1Pick(); });
    // Esc in the catalogue goes back to the form with the name box focused.
    Keys()->OnKey(DBGrid1, Qt::Key_Escape, [this] { showMain(DBEdit3); });
    if (mode == Mode::New)
        Keys()->OnKey(DBEdit3, Qt::Key_Return, [this] { DBEdit3KeyPress(); });
    Notebook = new QStackedWidget(this);
    Notebook->addWidget(main);
    Notebook->addWidget(DBGrid1);
    layout()->addWidget(Notebook);
    setMinimumWidth(420);
}

// An invalid date is ignored, so the box keeps the date it had.
void TFrmPrepaid::SetDate(const QDate& date)
{
    if (date.isValid())
        DateBox()->SetDate(date);
}

// Sorts the catalogue by the Iname index and moves to the nearest match of the typed text, then
// shows the catalogue page.
void TFrmPrepaid::DBEdit3KeyPress()
{
    db::Table& kinds = *Dm->DbClinicstyle;
    kinds.SetIndexName("Iname");
    kinds.FindNearest({DBEdit3->text()});
    Notebook->setCurrentIndex(1);
    DBGrid1->setFocus();
}

void TFrmPrepaid::DBGrid1Pick()
{
    db::Table& kind = *Dm->DbClinicstyle;
    // An empty catalogue leaves the form on the catalogue page.
    if (kind.IsEmpty())
        return;
    const double pay = kind.FieldByName("Pay").AsFloat();
    const int su = kind.FieldByName("Su").AsInteger();
    Dialogs::Guarded([&] {
        SetField("Code", kind.FieldByName("code").AsInteger());
        SetField("ClinicName", kind.FieldByName("Name").AsString());
        SetField("OutPay", pay);
        // The amount paid defaults to the full price, and the counts sold and left both start at
        // the kind's count.
        SetField("InPay", pay);
        SetField("OutCnt", su);
        SetField("JanCnt", su);
        // The incentive is the price times the Damdang percent: 300000 at 10 gives 30000.
        SetField("Damdangpay", pay * kind.FieldByName("Damdang").AsFloat() / 100);
        SetField("PayGubun", "현금");
    });
    // The form returns even when a field could not be set; Guarded has shown the error.
    showMain(Editor("InPay"));
}

void TFrmPrepaid::showMain(QWidget* focus)
{
    Notebook->setCurrentIndex(0);
    focus->setFocus();
}

void TFrmPrepaid::BitBtn1Click()
{
    if (!Store() || !AmountsGiven({{"OutPay", "금액"}, {"InPay", "입금액"}}))
        return;
    const QDate date = DateBox()->Date();
    RowPlan plan;
    if (!Dialogs::Guarded([&] { plan = PlanPackage(Row(), mode_ == Mode::New, date, Clock().Now().time()); }))
        return;
    if (!Commit(plan, mode_ == Mode::New ? "크리닉을 등록하지 못했습니다." : "크리닉을 수정하지 못했습니다."))
        return;
    // The package is on the disk: what follows only tells the card and the receipt.
    const RowValues& row = plan.Row;
    // A failure here is shown but does not undo the committed package.
    Dialogs::Guarded([&] {
        TMemTable& mem = *Dm->MemTable;
        mem.Append();
        mem.FieldByName("clinicname").SetAsString(row.Text("ClinicName"));
        mem.FieldByName("jancnt").SetAsFloat(row.Float("JanCnt"));
        mem.Post();
    });
    LastVisitDate = date.toString("MMdd");
    // A package registration puts no points and no total on the card, only the date.
    LastVisitPoints = 0;
    LastVisitTotal = 0;
    InpayFlag = 1;
    if (ChkPrn()->isChecked())
        TMiniPrnter().PrintPackageReceipt(row.Text("ClinicName"), row.Text("Damdang"), row.Text("PayGubun"),
                                          row.Float("JanCnt"), row.Float("OutPay"), row.Float("MiPay"));
    accept();
}

