/*
 * The visit screen for the current customer of Dm->DbGomast, built on two scratch tables:
 * DbClinicTemp (ClinicTemp2) holds treatment and package-use lines, DbSalesTemp (SalesTemp2) holds
 * product lines. Activating a row in the catalogue, package or product grid appends a line and
 * opens its input dialog, Delete on a line grid removes one, and ShowTotals re-sums both tables by
 * SQL after each change. A payment button turns the lines into a VisitPlan and hands it to
 * WriteVisit as one transaction. Only after that commit does the screen reread, fill the card's
 * MemTable, set the LastVisit globals and InpayFlag, print and accept. Package uses still taken
 * but unpaid are given back through PackageUses::GiveBackAll when the screen opens with lines left
 * and again when it closes.
 */
#include "sales/uClinic.h"

#include "common/ClosingSettings.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ProductSearch.h"
#include "common/ReadOnlyBox.h"
#include "data/MemTable.h"
#include "data/uDm.h"
#include "devices/CardHandover.h"
#include "devices/uMiniPrn.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/VisitCommit.h"
#include "sales/uClinicInput.h"
#include "sales/uClinicInput2.h"
#include "sales/uSalesInput.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With an empty column list SetColumns is skipped; the product grid and both scratch grids are
// made that way.
DbGrid* MakeGrid(QWidget* parent, TDataSource* source, const QList<DbGrid::Column>& columns, const QString& hint)
{
    auto* grid = new DbGrid(parent);
    // The columns first: the dataset's fields then take their places once.
    if (!columns.isEmpty())
        grid->SetColumns(columns);
    grid->SetDataSource(source);
    grid->setToolTip(hint);
    return grid;
}

// Amounts for the total boxes, formatted with the pattern ",0;-,0", whose part after the semicolon
// serves negative values.
QString Money(double value) { return db::FormatValue(value, db::FieldType::Float, ",0;-,0"); }

// Treatment lines carry their remaining count onto the receipt.
QList<ReceiptLine> ReceiptLines(const QList<ClinicLine>& lines)
{
    QList<ReceiptLine> shown;
    for (const ClinicLine& l : lines)
        shown << ReceiptLine{l.Gjong, l.ClinicName, l.Damdang, l.OutPay, l.Jancnt};
    return shown;
}

// Product lines carry no count, so the receipt line gets 0.
QList<ReceiptLine> ReceiptLines(const QList<SalesLine>& lines)
{
    QList<ReceiptLine> shown;
    for (const SalesLine& l : lines)
        shown << ReceiptLine{l.Gjong, l.SangpumName, l.Damdang, l.OutPay, 0};
    return shown;
}

}

TFrmClinic::TFrmClinic(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("크리닉 / 상품판매");

    // The catalogue grid, whose rows become 후불 lines through AddClinicItem.
    DBGrid1 = MakeGrid(this, Dm->DsClinicstyle, {{"Name", "크리닉명[후불/정액 크리닉]"}, {"SetPay", {}}, {"Damdang", {}}},
                       "후불결제, 정액 결제, 서비스 크리닉할 경우\n이곳에서 해당 크리닉을 더블클릭하세요.");
    // The customer's registered packages, whose rows become 선불 lines through UseRegistryItem.
    DBGrid3 = MakeGrid(this, Dm->DsRegistry,
                       {{"GDate", {}}, {"ClinicName", "크리닉명[선불 크리닉]"}, {"JanCnt", {}}, {"OutCnt", {}}, {"Damdang", {}}},
                       "선불로 등록한 크리닉을 사용할때 \n이곳에서 해당 크리닉을 더블클릭하세요.");
    DBGrid2 = MakeGrid(this, Dm->DsSangpum, {}, {});
    DBGrid4 = MakeGrid(this, Dm->DsClinicTemp, {}, {});
    DBGrid5 = MakeGrid(this, Dm->DsSalesTemp, {}, {});

    edtFind = new QLineEdit(this);
    // Name first, then barcode: the goods forms list them the other way round, so one stored item
    // means opposite searches on the two kinds of screen.
    FindSangpum = new ProductSearch(
        *Dm->DbSangpum, edtFind, DBGrid2,
        {.items = {{ProductSearch::Mode::Name, "상품명"}, {ProductSearch::Mode::Barcode, "바코드"}}},
        [this] { run(&TFrmClinic::AddSalesItem); }, this);
    ChkPrn = new QCheckBox("영수증 출력", this);

    // Today by default; the opener can move it through SetVisitDate before exec().
    Vdate = new DateBox(Clock().Now().date(), this);
    dspTotal = ReadOnlyBox(this, Qt::AlignRight);
    dspClinic = ReadOnlyBox(this, Qt::AlignRight);
    dspSales = ReadOnlyBox(this, Qt::AlignRight);
    dspInpay = ReadOnlyBox(this, Qt::AlignRight);
    dspPreInpay = ReadOnlyBox(this, Qt::AlignRight);

    btnCash = new QPushButton("현금", this);
    btnCard = new QPushButton("카드", this);
    btnMisu = new QPushButton("외상", this);
    btnPoint = new QPushButton("적립금", this);
    btnCancel = new QPushButton("취소", this);

    // Top band: catalogue and packages left, products with the search right.
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid1);
    left->addWidget(DBGrid3);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("상품 찾기", this));
    search->addWidget(edtFind);
    search->addWidget(FindSangpum);
    search->addWidget(ChkPrn);
    right->addLayout(search);
    right->addWidget(DBGrid2);
    top->addLayout(right, 1);

    // Middle band: date, totals and buttons.
    auto* middle = new QGridLayout;
    const QList<QPair<QString, QWidget*>> boxes = {{"방문일", Vdate},          {"합계금액", dspTotal},
                                                   {"크리닉 합계", dspClinic}, {"판매 합계", dspSales},
                                                   {"후불 결제", dspInpay},    {"정액 결제", dspPreInpay}};
    for (int i = 0; i < boxes.size(); ++i) {
        middle->addWidget(new QLabel(boxes[i].first, this), 0, i);
        middle->addWidget(boxes[i].second, 1, i);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel("[후불결제시 해당 버튼 클릭하고,\n 선불금 차감인경우 취소버튼 이외의 버튼클릭하세요 ]", this));
    for (QPushButton* b : {btnCash, btnCard, btnMisu, btnPoint, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    // Bottom band: the two line grids.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBGrid4);
    bottom->addWidget(DBGrid5);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    layout->addLayout(bottom, 2);
    setFixedSize(1016, 631);
    // Tab goes through the bands as they read, from the catalogue where the focus starts.
    QList<QWidget*> order{DBGrid1, DBGrid3, edtFind};
    for (QAbstractButton* b : FindSangpum->Buttons())
        order << b;
    order << ChkPrn << DBGrid2 << Vdate << btnCash << btnCard << btnMisu << btnPoint << btnCancel << DBGrid4 << DBGrid5;
    SetTabOrder(order);

    // Each of the three upper grids runs its line operation through run, so an engine error shows
    // as a message and the screen stays open.
    for (const auto& [grid, operation] : {std::pair(DBGrid1, &TFrmClinic::AddClinicItem),
                                          std::pair(DBGrid3, &TFrmClinic::UseRegistryItem),
                                          std::pair(DBGrid2, &TFrmClinic::AddSalesItem)}) {
        connect(grid, &DbGrid::RowActivated, this, [this, operation] { run(operation); });
    }
    auto* keys = new FormKeys(this);
    keys->OnKey(DBGrid4, Qt::Key_Delete, [this] { run(&TFrmClinic::DBGrid4KeyDown); });
    keys->OnKey(DBGrid5, Qt::Key_Delete, [this] { run(&TFrmClinic::DBGrid5KeyDown); });
    connect(btnCash, &QPushButton::clicked, this, &TFrmClinic::btnCashClick);
    connect(btnCard, &QPushButton::clicked, this, &TFrmClinic::btnCardClick);
    connect(btnMisu, &QPushButton::clicked, this, &TFrmClinic::btnMisuClick);
    connect(btnPoint, &QPushButton::clicked, this, &TFrmClinic::btnPointClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmClinic::btnCancelClick);

    // A visit closed without paying leaves nothing for the card.
    InpayFlag = 0;
    // Emptied here, so that after paying the card table holds only this visit's package rows.
    Dm->MemTable->EmptyTable();
    ShowTotals();
}

TFrmClinic::~TFrmClinic() = default;

void TFrmClinic::SetVisitDate(const QDate& date) { Vdate->SetDate(date); }

void TFrmClinic::FirstShown()
{
    FormActivate();
}

// Runs when the screen is first shown, not in the constructor.
void TFrmClinic::FormActivate()
{
    // Without the file the search keeps no item checked.
    if (QFile::exists(PcSettingsFile()))
        FindSangpum->ReadFindSangpum();
    ChkPrn->setChecked(StoredReceiptChoice());
    // Lines left by a run that ended before paying: their package uses go back first.
    if (!Dm->DbClinicTemp->IsEmpty() || !Dm->DbSalesTemp->IsEmpty()) {
        // Lines left by an earlier run may still hold package uses; they go back before the totals
        // are shown.
        RestoreRegistryItems();
        ShowTotals();
    }
}

// accept, reject and close all end here; closed_ makes FormClose run once even when done is
// reached again.
void TFrmClinic::done(int result)
{
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

// A failure to give back is shown rather than thrown, so the settings are still saved and the
// dialog still closes.
void TFrmClinic::FormClose()
{
    try {
        RestoreRegistryItems();
    } catch (const std::exception& e) {
        Dialogs::ShowError("사용한 선불 크리닉을 되돌리지 못했습니다.", e);
    }
    SaveClosingSettings([this] {
        FindSangpum->WriteFindSangpum();
        StoreReceiptChoice(ChkPrn->isChecked());
    });
}

// Appends a 후불 line from the current catalogue row. The incentive is SetPay times the Damdang
// percent: 30000 at 10 gives 3000.
void TFrmClinic::AddClinicItem()
{
    db::Table& style = *Dm->DbClinicstyle;
    db::Table& line = *Dm->DbClinicTemp;
    const double setPay = style.FieldByName("SetPay").AsFloat();
    line.Append();
    line.FieldByName("Gjong").SetAsString("후불");
    line.FieldByName("Code").SetAsInteger(style.FieldByName("code").AsInteger());
    line.FieldByName("ClinicName").SetAsString(style.FieldByName("Name").AsString());
    line.FieldByName("OutPay").SetAsFloat(setPay);
    line.FieldByName("DamdangPay").SetAsFloat(setPay * style.FieldByName("Damdang").AsFloat() / 100);
    line.FieldByName("Jancnt").SetAsFloat(0);
    {
        // The dialog finishes the appended line; its scope ends before ShowTotals, which sums
        // whatever the dialog left.
        TFrmClinicInput dialog(this);
        dialog.exec();
    }
    ShowTotals();
}

// A package with no row or with JanCnt below 1 adds nothing.
void TFrmClinic::UseRegistryItem()
{
    db::Table& package = *Dm->DbRegistry;
    if (package.IsEmpty() || package.FieldByName("JanCnt").AsInteger() < 1) {
        Dialogs::ShowMessage("이용할 잔여 횟수가 없습니다.");
        return;
    }
    db::Table& line = *Dm->DbClinicTemp;
    line.Append();
    line.FieldByName("Gjong").SetAsString("선불");
    line.FieldByName("Code").SetAsInteger(package.FieldByName("Code").AsInteger());
    line.FieldByName("ClinicName").SetAsString(package.FieldByName("ClinicName").AsString());
    line.FieldByName("Damdang").SetAsString(package.FieldByName("Damdang").AsString());
    // The package was paid when it was registered, so its use costs nothing here.
    line.FieldByName("OutPay").SetAsFloat(0);
    line.FieldByName("DamdangPay").SetAsFloat(0);
    // The line stores the count left after this use: JanCnt 5 gives 4.
    line.FieldByName("Jancnt").SetAsFloat(package.FieldByName("JanCnt").AsInteger() - 1);
    TFrmClinicInput2 dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        // Take posts the line, lowers the package by one and records the link in one transaction.
        // It writes by statements, so the open tables are reread before the totals.
        PackageUses::Take(line, package.FieldByName("No").AsLargeInt());
        Dm->Reread();
        ShowTotals();
    } else {
        // On cancel the line is dropped and the package is left untouched.
        line.Cancel();
    }
}

// A line is added only when the product list has rows; the search box is cleared and refocused
// either way.
void TFrmClinic::AddSalesItem()
{
    db::Table& product = *Dm->DbSangpum;
    if (product.RecordCount() > 0) {
        db::Table& line = *Dm->DbSalesTemp;
        line.Append();
        line.FieldByName("Code").SetAsInteger(product.FieldByName("Code").AsInteger());
        line.FieldByName("Gjong").SetAsString("후불");
        line.FieldByName("Barcode").SetAsString(product.FieldByName("BarCode").AsString());
        line.FieldByName("SangpumName").SetAsString(product.FieldByName("Name").AsString());
        line.FieldByName("OutPay").SetAsFloat(product.FieldByName("OutPay").AsFloat());
        {
            TFrmSalesInput dialog(this);
            dialog.exec();
        }
        ShowTotals();
    }
    edtFind->clear();
    edtFind->setFocus();
}

// The CASE expressions without ELSE leave other kinds out of a sum. Lines 후불 10000, 정액 5000 and 선불
// 0 give all 15000, inpay 10000 and preInpay 5000. The query is closed again so that the next call
// can replace its SQL.
TFrmClinic::LineSums TFrmClinic::sums(const QString& table)
{
    db::Query& q = *Dm->QrTotal;
    q.Close();
    q.SetSQL("Select SUM(OutPay) as Pay, SUM(case when Gjong = :Inpay then OutPay end) as Inpay, "
             "SUM(case when Gjong = :PreInpay then OutPay end) as PreInpay from " + table);
    q.ParamByName("Inpay").SetAsString("후불");
    q.ParamByName("PreInpay").SetAsString("정액");
    q.Open();
    const LineSums found{q.FieldByName("Pay").AsFloat(), q.FieldByName("Inpay").AsFloat(),
                         q.FieldByName("PreInpay").AsFloat()};
    q.Close();
    return found;
}

// The 후불 and 정액 boxes add both tables together; the treatment and product boxes each show one
// table's total.
void TFrmClinic::ShowTotals()
{
    const LineSums clinic = sums("ClinicTemp2");
    const LineSums sales = sums("SalesTemp2");
    dspClinic->setText(Money(clinic.all));
    dspPreInpay->setText(Money(clinic.preInpay + sales.preInpay));
    dspInpay->setText(Money(clinic.inpay + sales.inpay));
    dspSales->setText(Money(sales.all));
    dspTotal->setText(Money(clinic.all + sales.all));
}

void TFrmClinic::RestoreRegistryItems()
{
    // ControlsOff on the package table is held while the uses go back.
    const db::ControlsOff quiet(*Dm->DbRegistry);
    PackageUses::GiveBackAll(Dm->Database);
    // GiveBackAll writes by statements, so the open tables are reread here.
    Dm->Reread();
}

void TFrmClinic::DBGrid4KeyDown()
{
    db::Table& line = *Dm->DbClinicTemp;
    if (line.IsEmpty())
        return;
    // A 선불 line is deleted through its link so that its use returns to the exact package; other
    // lines are deleted directly from the table.
    if (line.FieldByName("Gjong").AsString() == "선불")
        PackageUses::DeleteLine(Dm->Database, line.FieldByName("No").AsLargeInt());
    else
        line.Delete();
    Dm->Reread();
    ShowTotals();
}

void TFrmClinic::DBGrid5KeyDown()
{
    if (Dm->DbSalesTemp->IsEmpty())
        return;
    // Product lines have no package link, so a direct delete is enough and no reread follows.
    Dm->DbSalesTemp->Delete();
    ShowTotals();
}

void TFrmClinic::run(void (TFrmClinic::*operation)())
{
    try {
        (this->*operation)();
    } catch (const std::exception& e) {
        Dialogs::ShowError("자료를 저장하지 못했습니다.", e);
    }
}

// Converts the settings percent to a multiplier: 3 gives 0.03. With no settings row the rate is 0.
double TFrmClinic::Rate(const char* field)
{
    db::Table& setup = *Dm->DbSetup;
    return setup.IsEmpty() ? 0 : setup.FieldByName(field).AsFloat() / 100;
}

// Cash and card take their rates from the settings row; 외상 gets 0 for both.
void TFrmClinic::btnCashClick() { SaveVisit("현금", Rate("ClinicCash"), Rate("SaleCash")); }
void TFrmClinic::btnCardClick() { SaveVisit("카드", Rate("ClinicCredit"), Rate("SaleCredit")); }
void TFrmClinic::btnMisuClick() { SaveVisit("미수", 0, 0); }
void TFrmClinic::btnPointClick() { SaveVisit("적립사용", -1, -1); }

void TFrmClinic::SaveVisit(const QString& payKind, double clinicRate, double saleRate)
{
    // The plan comes from the scratch lines alone; nothing is written until WriteVisit.
    const VisitPlan plan = PlanVisit(ReadClinicLines(*Dm->DbClinicTemp), ReadSalesLines(*Dm->DbSalesTemp), payKind,
                                     clinicRate, saleRate);
    // Warns only when 정액 lines exceed the customer's BonusJanPay: 50000 against a balance of 30000
    // asks, and only Yes goes on.
    if (plan.PreInpay > 0 && plan.PreInpay > Dm->DbGomast->FieldByName("BonusJanPay").AsFloat()
        && Dialogs::MessageDlg("적립금액이 부족합니다.\r\r계속 진행하시겠습니까?", Dialogs::Kind::Warning,
                               Dialogs::Buttons::YesNo)
               != Dialogs::Answer::Yes)
        return;
    const QDate date = Vdate->Date();
    try {
        // WriteVisit is all or nothing: on failure the screen stays open with its lines intact, so
        // the visit can be paid again.
        WriteVisit(Dm->Database, CurrentCustomer(*Dm->DbGomast), plan, date, Clock().Now().time());
    } catch (const std::exception& e) {
        Dialogs::ShowError("방문 내역을 저장하지 못했습니다. 아무것도 저장되지 않았습니다.", e);
        return;
    }
    // From here the visit is on the disk: what fails later is said as such, and the screen closes.
    Dm->Reread();
    // One card row per package code used, carrying the fewest treatments left.
    for (const MemTableRow& use : plan.PackageUses) {
        TMemTable& mem = *Dm->MemTable;
        mem.Append();
        mem.FieldByName("code").SetAsInteger(use.code);
        mem.FieldByName("clinicname").SetAsString(use.clinicname);
        mem.FieldByName("jancnt").SetAsInteger(use.jancnt);
        mem.Post();
    }
    // The card gets the month and day as four digits, with the visit's points and total.
    LastVisitDate = date.toString("MMdd");
    LastVisitPoints = plan.Points;
    LastVisitTotal = plan.Total;
    InpayFlag = 1;
    // The receipt shows the committed customer row and the visit's lines; it reports its own failures.
    if (ChkPrn->isChecked())
        TMiniPrnter().PrintVisitReceipt(payKind, ReceiptLines(plan.Clinic), ReceiptLines(plan.Sales));
    // A failed refresh is only reported: the visit is committed, so the dialog still accepts.
    try {
        Dm->DbSangpum->Refresh();
        ShowTotals();
    } catch (const std::exception& e) {
        Dialogs::ShowError("방문 내역은 저장되었습니다. 화면을 다시 읽지 못했습니다.", e);
    }
    // FormClose then gives back package uses, and WriteVisit has already emptied the scratch lines
    // and their links.
    accept();
}
