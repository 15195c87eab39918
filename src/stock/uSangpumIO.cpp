/*
 * Stock hub dialog: the supplier grid over Dm.DsCompany with read-only details of the current
 * supplier, and tabs holding the goods-received rows and the issues to the shop. Its buttons, and
 * the same keys on each grid, open the supplier register and the receipt, issue, print and payment
 * forms modally. The details follow the supplier grid through the data source's DataChange signal.
 * Receipts and payments are refused while no supplier exists.
 */
#include "stock/uSangpumIO.h"

#include "common/DataSource.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"
#include "stock/uCompany.h"
#include "stock/uCompanyOutpay.h"
#include "stock/uSangpumOut.h"
#include "stock/uSangpumipgo.h"
#include "stock/uSelectPrnSangIpgo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmSangpumIO* FrmSangpumIO = nullptr;

namespace {

// Labels paired with supplier fields by position; showDetails reads Details[i] against
// DetailFields[i], and the constructor builds Details from this list, so both keep the same order
// and length.
const QList<QPair<QString, QString>> DetailFields = {{"상 호", "Sangho"},         {"대표", "Name"},
                                                     {"전화번호", "Tel"},         {"팩스번호", "Fax"},
                                                     {"이동전화", "HandPhone"},   {"담당자", "Damdang"},
                                                     {"결제잔액", "JanPay"}};

}

TFrmSangpumIO::TFrmSangpumIO(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("상품관리");
    // The issues tab lists its rows in date order.
    Dm->DbSangpumOut->SetIndexFieldNames("gDate");

    auto* buttons = new QHBoxLayout;
    btnRegistry = ListButton("등록", this);
    btnIpgo = ListButton("입고", this);
    btnOut = ListButton("출고", this);
    btnPrint = ListButton("출력", this);
    btnPay = ListButton("결제", this);
    btnQuit = ListButton("닫기", this);
    for (QPushButton* b : {btnRegistry, btnIpgo, btnOut, btnPrint, btnPay, btnQuit}) {
        b->setMinimumSize(80, 36);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsCompany);
    auto* details = new QGroupBox(this);
    auto* detailForm = new QFormLayout(details);
    for (const auto& [label, field] : DetailFields) {
        // Only the balance box is right-aligned, as a number; the rest are text.
        auto* edit = ReadOnlyBox(details, field == "JanPay" ? Qt::AlignRight : Qt::AlignLeft);
        Details << edit;
        detailForm->addRow(label, edit);
    }
    auto* middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 1);
    middle->addWidget(details);

    DBGrid2 = new DbGrid(this);
    DBGrid2->SetDataSource(Dm->DsSangpumIn);
    DBGrid3 = new DbGrid(this);
    DBGrid3->SetDataSource(Dm->DsSangpumOut);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(DBGrid2, "입고 내역");
    PageControl1->addTab(DBGrid3, "매장 출고");
    TabAfter(DBGrid3, {btnOut});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(middle, 1);
    layout->addWidget(PageControl1, 2);

    auto* keys = new FormKeys(this);
    for (DbGrid* grid : {DBGrid1, DBGrid2, DBGrid3}) {
        // Choosing a row in any of the three grids opens the receipt form, as the 입고 button does.
        connect(grid, &DbGrid::RowChosen, this, &TFrmSangpumIO::btnIpgoClick);
        // Every grid gets the same keys: Insert registers, F4 prints, F5 pays and Esc closes, each
        // calling the paired member function on this dialog.
        for (const auto& [key, action] : {std::pair(Qt::Key_Insert, &TFrmSangpumIO::btnRegistryClick),
                                          std::pair(Qt::Key_F4, &TFrmSangpumIO::btnPrintClick),
                                          std::pair(Qt::Key_F5, &TFrmSangpumIO::btnPayClick),
                                          std::pair(Qt::Key_Escape, &TFrmSangpumIO::btnQuitClick)})
            keys->OnKey(grid, key, [this, action] { (this->*action)(); });
    }
    connect(Dm->DsCompany, &TDataSource::DataChange, this, &TFrmSangpumIO::showDetails);
    connect(btnRegistry, &QPushButton::clicked, this, &TFrmSangpumIO::btnRegistryClick);
    connect(btnIpgo, &QPushButton::clicked, this, &TFrmSangpumIO::btnIpgoClick);
    connect(btnOut, &QPushButton::clicked, this, &TFrmSangpumIO::btnOutClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmSangpumIO::btnPrintClick);
    connect(btnPay, &QPushButton::clicked, this, &TFrmSangpumIO::btnPayClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmSangpumIO::btnQuitClick);
    // Fills the boxes for the supplier current at construction; later moves arrive through
    // DataChange.
    showDetails();
    resize(1000, 700);
}

void TFrmSangpumIO::showDetails()
{
    db::Table& supplier = *Dm->DbCompany;
    // With the supplier table closed or empty, every box is cleared instead of showing field text.
    const bool any = supplier.Active() && !supplier.IsEmpty();
    for (int i = 0; i < Details.size(); ++i) {
        const db::Field& f = supplier.FieldByName(DetailFields[i].second);
        // Numeric fields show their display text, so the balance keeps its display format; the
        // others show the stored string.
        Details[i]->setText(!any ? QString() : f.IsNumeric() ? f.DisplayText() : f.AsString());
    }
}

void TFrmSangpumIO::btnRegistryClick() { ShowModal(FrmCompany, this); }

void TFrmSangpumIO::btnIpgoClick()
{
    // A receipt is posted against the current supplier, so without any supplier the receipt form
    // is not opened.
    if (Dm->DbCompany->IsEmpty()) {
        Dialogs::ShowMessage("거래처을 등록 하신후 입고을 하세요");
        return;
    }
    ShowModal(FrmSangpumipgo, this);
}

void TFrmSangpumIO::btnOutClick() { ShowModal(FrmSangpumOut, this); }

void TFrmSangpumIO::btnPrintClick() { ShowModal(FrmSelectPrnSangIpgo, this); }

void TFrmSangpumIO::btnPayClick()
{
    if (Dm->DbCompany->IsEmpty()) {
        Dialogs::ShowMessage("등록된 거래처가 없습니다.");
        return;
    }
    // The payment row in DbSangpumIn is prepared for the current supplier before the payment
    // dialog opens, since that dialog works on that row.
    PreparePayment(*Dm->DbSangpumIn, CurrentSupplier(*Dm->DbCompany));
    ShowModal(FrmCompanyOutpay, this);
}

