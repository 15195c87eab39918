/*
 * Goods-receipt form for the current supplier: products picked through a ProductPicker, or scanned
 * into its grid, become lines in Dm.DbSangpumIntmp at their last purchase price with quantity 1. A
 * keypad builds a quantity that the "수량 입력" button writes into the selected line, recomputing its
 * amount, and the total box is refreshed after each change to the lines. One of two buttons posts
 * every line as a receipt or a return on the chosen date and closes on success. Other buttons
 * print barcodes for the lines or empty them and close. The search mode is read when first shown
 * and written once on closing.
 */
#include "stock/uSangpumipgo.h"

#include "common/ClosingSettings.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ProductSearch.h"
#include "common/ReadOnlyBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "stock/ProductPicker.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"
#include "stock/uBarPrint.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by the whole file, not by one form: it gathers the printable keys typed into the
// catalogue grid until Enter, and is cleared on the first show and on Esc.
QString BarcodeScanBuffer;
TFrmSangpumipgo* FrmSangpumipgo = nullptr;

TFrmSangpumipgo::TFrmSangpumipgo(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("상품입고");
    Picker = new ProductPicker([this] { btnInputClick(); }, [this] { btnDeleteClick(); }, this);
    // A scanner types a barcode into the grid, ended by Enter.
    Picker->DBGrid1->installEventFilter(this);
    connect(Picker->DBGrid1, &DbGrid::RowChosen, this, [this] { Dialogs::Guarded([this] { DBGrid1Enter(); }); });
    DBGrid2 = new DbGrid(this);
    DBGrid2->SetDataSource(Dm->DsSangpumIntmp);
    (new FormKeys(this))->OnKey(DBGrid2, Qt::Key_Delete, [this] { Dialogs::Guarded([this] { btnDeleteClick(); }); });

    edtCompany = ReadOnlyBox(this);
    // The supplier name is read once here, from the row current at construction, not on each show.
    edtCompany->setText(Dm->DbCompany->FieldByName("Sangho").AsString());
    GDate = new DateBox(Clock().Now().date(), this);
    dspTotal = ReadOnlyBox(this, Qt::AlignRight);
    auto* header = new QFormLayout;
    header->addRow("입고처", edtCompany);
    header->addRow("거래일", GDate);
    header->addRow("합계금액", dspTotal);

    // The keypad: digits in a telephone block, "Clear" tall beside them, then the actions.
    edtSu = ReadOnlyBox(this, Qt::AlignRight);
    QFont big = edtSu->font();
    // The keypad and the quantity box use 1.6 times the normal size, e.g. 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    edtSu->setFont(big);
    auto* keypad = new QGridLayout;
    keypad->addWidget(edtSu, 0, 0, 1, 4);
    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton* b = ListButton(QString::number(digit), this);
        b->setMinimumHeight(40);
        b->setFont(big);
        btnDigits << b;
        connect(b, &QPushButton::clicked, this, [this, digit] { AddKeypad(digit); });
        // Digits 1 to 9 fill rows 1 to 3 by (digit-1)/3 and (digit-1)%3, e.g. 5 goes to row 2,
        // column 1; 0 spans columns 0 and 1 of row 4.
        if (digit == 0)
            keypad->addWidget(b, 4, 0, 1, 2);
        else
            keypad->addWidget(b, 1 + (digit - 1) / 3, (digit - 1) % 3);
    }
    btn_CL = ListButton("Clear", this);
    btn_CL->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Clear spans rows 1 to 3 in column 3, beside the digits, and 수량 입력 takes the other half of
    // row 4.
    keypad->addWidget(btn_CL, 1, 3, 3, 1);
    btn_Ok = ListButton("수량 입력", this);
    btn_Ok->setMinimumHeight(40);
    keypad->addWidget(btn_Ok, 4, 2, 1, 2);
    btnBarPrint = ListButton(" 바코드 인쇄", this);
    btnOk = ListButton("상품 입고 처리", this);
    btnBanpum = ListButton("상품 반품 처리", this);
    btnCancel = ListButton("입 고  취 소", this);
    auto* actions = new QGridLayout;
    const QList<QPushButton*> actionButtons = {btnBarPrint, btnOk, btnBanpum, btnCancel};
    for (int i = 0; i < actionButtons.size(); ++i) {
        actionButtons[i]->setMinimumHeight(36);
        // Two buttons per row by i/2 and i%2: barcode print and receipt on top, return and cancel
        // below.
        actions->addWidget(actionButtons[i], i / 2, i % 2);
    }
    TabAfter(GDate, Picker->KeylessControls() + QList<QWidget*>{btnBarPrint, btnOk, btnBanpum, btnCancel});
    auto* keypadBox = new QGroupBox(this);
    auto* keypadLayout = new QVBoxLayout(keypadBox);
    keypadLayout->addLayout(keypad);
    keypadLayout->addLayout(actions);

    auto* right = new QVBoxLayout;
    right->addLayout(header);
    right->addWidget(keypadBox);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Picker, 3);
    top->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(DBGrid2, 2);

    connect(btn_CL, &QPushButton::clicked, this, &TFrmSangpumipgo::btn_CLClick);
    connect(btn_Ok, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { btn_OkClick(); }); });
    connect(btnBarPrint, &QPushButton::clicked, this, &TFrmSangpumipgo::FlatSpeedButton15Click);
    connect(btnOk, &QPushButton::clicked, this, &TFrmSangpumipgo::btnOkClick);
    connect(btnBanpum, &QPushButton::clicked, this, &TFrmSangpumipgo::btnBanpumClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { FlatSpeedButton14Click(); }); });
    setQuantity(0);
    setFixedSize(1000, 700);
}

void TFrmSangpumipgo::FirstShown()
{
    Dialogs::Guarded([this] { FormActivate(); });
}

void TFrmSangpumipgo::FormActivate()
{
    // Characters left in the buffer from an earlier use are dropped.
    BarcodeScanBuffer.clear();
    Picker->RadioGroup1->ReadFindSangpum();
    GDate->SetDate(Clock().Now().date());
    // The total comes from ReceiptTotal over the database, so lines left from before are counted
    // at once.
    UpdateTotal();
    Picker->edtFind->setFocus();
}

void TFrmSangpumipgo::done(int result)
{
    if (!closed_) {
        closed_ = true;
        SaveClosingSettings([this] { Picker->RadioGroup1->WriteFindSangpum(); });
    }
    QDialog::done(result);
}

void TFrmSangpumipgo::UpdateTotal() { dspTotal->setText(Money(ReceiptTotal(Dm->Database))); }

void TFrmSangpumipgo::btnInputClick()
{
    db::Table& product = *Dm->DbSangpum;
    db::Table& line = *Dm->DbSangpumIntmp;
    // The unit price is the product's last purchase price, and the amount starts equal to it
    // because the quantity starts at 1.
    const double price = product.FieldByName("LastInPay").AsFloat();
    line.Append();
    line.FieldByName("Code").SetAsInteger(product.FieldByName("Code").AsInteger());
    line.FieldByName("BarCode").SetAsString(product.FieldByName("BarCode").AsString());
    line.FieldByName("Name").SetAsString(product.FieldByName("Name").AsString());
    line.FieldByName("Su").SetAsInteger(1);
    line.FieldByName("Danga").SetAsFloat(price);
    line.FieldByName("SumPay").SetAsFloat(price);
    // The print flag and the sale price are copied from the product onto the line as well.
    line.FieldByName("prnstatus").SetAsBoolean(product.FieldByName("prnstatus").AsBoolean());
    line.FieldByName("SalePay").SetAsFloat(product.FieldByName("OutPay").AsFloat());
    line.Post();
    UpdateTotal();
    Picker->edtFind->clear();
}

void TFrmSangpumipgo::btnDeleteClick()
{
    // Deleting with no lines does nothing, and the total stays as it is.
    if (Dm->DbSangpumIntmp->IsEmpty())
        return;
    Dm->DbSangpumIntmp->Delete();
    UpdateTotal();
}

void TFrmSangpumipgo::setQuantity(int quantity)
{
    // The quantity is kept as a number in quantity_; the box only displays it.
    quantity_ = quantity;
    edtSu->setText(db::FormatValue(double(quantity), db::FieldType::Float, ",0.;-,0."));
}

// Each key press derives the new quantity from the current one and the digit through
// AddKeypadDigit.
void TFrmSangpumipgo::AddKeypad(int digit) { setQuantity(AddKeypadDigit(quantity_, digit)); }

void TFrmSangpumipgo::btn_CLClick() { setQuantity(0); }

void TFrmSangpumipgo::btn_OkClick()
{
    db::Table& line = *Dm->DbSangpumIntmp;
    // The quantity goes only to a line that exists while the line grid has the keyboard focus;
    // otherwise the user is told to pick a line.
    if (line.IsEmpty() || !DBGrid2->hasFocus()) {
        Dialogs::ShowMessage("상품을 선택하지 않았습니다.\r\r수량을 입력할 상품을 선택하세요.");
        return;
    }
    line.Edit();
    // The amount is the keypad quantity times the unit price, e.g. 3 × 1500 = 4500; a quantity of
    // 0 sets both to zero. The keypad is reset afterwards.
    line.FieldByName("SumPay").SetAsFloat(quantity_ * line.FieldByName("Danga").AsFloat());
    line.FieldByName("Su").SetAsInteger(quantity_);
    line.Post();
    UpdateTotal();
    setQuantity(0);
}

void TFrmSangpumipgo::FlatSpeedButton15Click()
{
    // With no lines there is nothing to print, so the barcode form is not opened.
    if (Dm->DbSangpumIntmp->IsEmpty()) {
        Dialogs::ShowMessage("인쇄할 상품이 었습니다.");
        return;
    }
    ShowModal(FrmBarPrint, this);
}

void TFrmSangpumipgo::post(bool isReturn)
{
    // The date goes to PostReceipt as yyyy-MM-dd text.
    const QString date = GDate->Date().toString("yyyy-MM-dd");
    if (Posted(isReturn ? "상품 반품을 처리하지 못했습니다." : "상품 입고를 처리하지 못했습니다.",
               [&] {
                   Dm->DbSangpumIntmp->Post();
                   // The lines are posted for the current supplier inside Posted; on failure the
                   // form stays open and the total is recomputed from the lines as they now stand.
                   PostReceipt(Dm->Database, CurrentSupplier(*Dm->DbCompany), date, isReturn);
                   Dm->Reread();
               }))
        close();
    else
        UpdateTotal();
}

void TFrmSangpumipgo::btnOkClick() { post(false); }
void TFrmSangpumipgo::btnBanpumClick() { post(true); }

void TFrmSangpumipgo::FlatSpeedButton14Click()
{
    // Empties the lines only when there are any, then closes either way.
    if (!Dm->DbSangpumIntmp->IsEmpty())
        Dm->DbSangpumIntmp->EmptyTable();
    close();
}

void TFrmSangpumipgo::DBGrid1Enter()
{
    // With no scan pending, Enter on the catalogue grid adds the current product.
    if (BarcodeScanBuffer.isEmpty()) {
        Picker->AddCurrent();
        return;
    }
    // The buffer is taken and cleared in one step, so a scan is used once; it is added only in
    // barcode search mode and dropped in any other mode.
    const QString scanned = std::exchange(BarcodeScanBuffer, QString());
    if (Picker->RadioGroup1->CurrentMode() == ProductSearch::Mode::Barcode)
        Picker->RadioGroup1->AddBarcode(scanned);
}

void TFrmSangpumipgo::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the form as the close box does, and a half-typed scan goes with it.
    if (event->key() == Qt::Key_Escape)
        BarcodeScanBuffer.clear();
    QDialog::keyPressEvent(event);
}

bool TFrmSangpumipgo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picker->DBGrid1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only printable text goes to the buffer, and the key is consumed so that the grid does
        // not act on it; Enter and the arrow keys carry no printable text and reach the grid.
        if (!text.isEmpty() && text[0].isPrint()) {
            BarcodeScanBuffer += text;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
