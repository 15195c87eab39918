/*
 * Shop-issue form: products picked through a ProductPicker become lines in Dm.DbSangpumOutTmp with
 * quantity 1, and the quantity box edits the current line. The box puts the line in edit on
 * focus-in and stores it on focus-out, on Enter or on the edit button. One of two buttons posts
 * every line as an issue or a take-back on the chosen date, rereads the data and closes; a refused
 * quantity stops the posting first. The search mode is read when first shown and written once on
 * closing, and the cancel button empties the lines and closes.
 */
#include "stock/uSangpumOut.h"

#include "common/ClosingSettings.h"
#include "common/DataSource.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ProductSearch.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "stock/ProductPicker.h"
#include "stock/StockPosting.h"
#include "stock/StockUi.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

TFrmSangpumOut* FrmSangpumOut = nullptr;

TFrmSangpumOut::TFrmSangpumOut(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("상품출고");
    Picker = new ProductPicker([this] { btnInputClick(); }, [this] { btnDeleteClick(); }, this);
    // Choosing a catalogue row adds it through the picker, inside Dialogs::Guarded like the other
    // handlers here that change the tables.
    connect(Picker->DBGrid1, &DbGrid::RowChosen, this, [this] { Dialogs::Guarded([this] { Picker->AddCurrent(); }); });
    DBGrid2 = new DbGrid(this);
    DBGrid2->SetDataSource(Dm->DsSangpumOutTmp);

    // The date starts at today and FormActivate sets it to today again on the first show.
    GDate = new DateBox(Clock().Now().date(), this);
    FlatSpeedButton1 = ListButton("상품 출고", this);
    FlatSpeedButton2 = ListButton("상품 환입", this);
    FlatSpeedButton3 = ListButton("출고 취소", this);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Focus entering or leaving the quantity box is caught in eventFilter, which starts and ends
    // the line's edit.
    DBEdit1->installEventFilter(this);
    (new FormKeys(this))->OnKey(DBEdit1, Qt::Key_Return, [this] { btnEditSuClick(); });
    btnEditSu = ListButton("수량 수정", this);
    // The quantity box is given the picker's keyless controls and the four action buttons as what
    // comes after it.
    TabAfter(DBEdit1, Picker->KeylessControls()
                          + QList<QWidget*>{FlatSpeedButton1, FlatSpeedButton2, FlatSpeedButton3, btnEditSu});

    auto* right = new QVBoxLayout;
    auto* date = new QFormLayout;
    date->addRow("출 고 일", GDate);
    right->addLayout(date);
    for (QPushButton* b : {FlatSpeedButton1, FlatSpeedButton2, FlatSpeedButton3}) {
        b->setMinimumHeight(40);
        right->addWidget(b);
    }
    right->addSpacing(24);
    auto* quantity = new QFormLayout;
    quantity->addRow("수량", DBEdit1);
    right->addLayout(quantity);
    right->addWidget(btnEditSu);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(Picker, 3);
    left->addWidget(DBGrid2, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The quantity box follows the current line through DataChange.
    connect(Dm->DsSangpumOutTmp, &TDataSource::DataChange, this, &TFrmSangpumOut::showQuantity);
    connect(btnEditSu, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { btnEditSuClick(); }); });
    connect(FlatSpeedButton1, &QPushButton::clicked, this, &TFrmSangpumOut::FlatSpeedButton1Click);
    connect(FlatSpeedButton2, &QPushButton::clicked, this, &TFrmSangpumOut::FlatSpeedButton2Click);
    connect(FlatSpeedButton3, &QPushButton::clicked, this,
            [this] { Dialogs::Guarded([this] { FlatSpeedButton3Click(); }); });
    showQuantity();
    setFixedSize(900, 680);
}

void TFrmSangpumOut::FirstShown()
{
    Dialogs::Guarded([this] { FormActivate(); });
}

void TFrmSangpumOut::FormActivate()
{
    Picker->RadioGroup1->ReadFindSangpum();
    GDate->SetDate(Clock().Now().date());
    Picker->edtFind->setFocus();
}

void TFrmSangpumOut::done(int result)
{
    // closed_ makes the search settings save only once for the dialog, however many times done
    // runs.
    if (!closed_) {
        closed_ = true;
        SaveClosingSettings([this] { Picker->RadioGroup1->WriteFindSangpum(); });
    }
    QDialog::done(result);
}

void TFrmSangpumOut::btnInputClick()
{
    db::Table& product = *Dm->DbSangpum;
    db::Table& line = *Dm->DbSangpumOutTmp;
    // A line copies the code, barcode and name of the current catalogue product, starts at
    // quantity 1 and is posted at once; the quantity is changed later through DBEdit1.
    line.Append();
    line.FieldByName("Code").SetAsInteger(product.FieldByName("Code").AsInteger());
    line.FieldByName("BarCode").SetAsString(product.FieldByName("BarCode").AsString());
    line.FieldByName("SangpumName").SetAsString(product.FieldByName("Name").AsString());
    line.FieldByName("Su").SetAsInteger(1);
    line.Post();
    Picker->edtFind->clear();
}

void TFrmSangpumOut::btnDeleteClick()
{
    db::Table& line = *Dm->DbSangpumOutTmp;
    // A line still in insert or edit is cancelled first, so Delete acts on a posted row.
    if (line.State() != db::DataSetState::Browse)
        line.Cancel();
    if (!line.IsEmpty())
        line.Delete();
}

void TFrmSangpumOut::showQuantity()
{
    db::Table& line = *Dm->DbSangpumOutTmp;
    // While the line is in edit, the box holds the user's own text; refreshing it here on
    // DataChange would overwrite what is being typed.
    if (line.State() == db::DataSetState::Edit)
        return;
    const bool any = line.Active() && !line.IsEmpty();
    DBEdit1->setText(any ? line.FieldByName("Su").AsString() : QString());
}

void TFrmSangpumOut::DBEdit1Enter()
{
    db::Table& line = *Dm->DbSangpumOutTmp;
    // With no lines nothing enters edit, so a later storeQuantity finds no edit and returns true.
    if (!line.IsEmpty())
        line.Edit();
}

bool TFrmSangpumOut::storeQuantity()
{
    db::Table& line = *Dm->DbSangpumOutTmp;
    // Without a pending edit there is nothing to store, and that counts as success.
    if (line.State() != db::DataSetState::Edit)
        return true;
    // On refusal the line goes back to its posted quantity and the box shows that quantity again
    // before the message appears.
    const auto refuse = [&](const std::function<void()>& say) {
        line.Cancel();
        showQuantity();
        say();
        return false;
    };
    // The button chooses the direction: a quantity below zero would turn an issue into a take-back.
    if (DBEdit1->text().trimmed().startsWith('-'))
        return refuse([] { Dialogs::ShowMessage("수량은 0 이상으로 입력하세요.\r되돌려 받는 상품은 \"상품 환입\"으로 처리하세요."); });
    try {
        // Text the field cannot take makes SetAsString or Post throw; it is caught below, e.g.
        // "abc" is reported and the line reverts.
        line.FieldByName("Su").SetAsString(DBEdit1->text());
        line.Post();
        return true;
    } catch (const std::exception& e) {
        return refuse([&e] { Dialogs::ShowError(e); });
    }
}

void TFrmSangpumOut::btnEditSuClick()
{
    // The result is not needed here: a refusal has already been reported and the line restored,
    // and focus returns to the search box either way.
    storeQuantity();
    Picker->edtFind->setFocus();
}

void TFrmSangpumOut::post(bool takeBack)
{
    // Posting stops on a refused quantity, so nothing is written while that line is undecided.
    if (!storeQuantity())
        return;
    // The date goes to PostIssue as yyyy-MM-dd text, e.g. 2 March as "…-03-02".
    const QString date = GDate->Date().toString("yyyy-MM-dd");
    if (Posted(takeBack ? "상품 환입을 처리하지 못했습니다." : "상품 출고를 처리하지 못했습니다.",
               [&] {
                   // The three steps run inside Posted with the failure message; the form closes
                   // only when Posted reports success, otherwise it stays open with its lines.
                   Dm->DbSangpumOutTmp->Post();
                   PostIssue(Dm->Database, date, takeBack);
                   Dm->Reread();
               }))
        close();
}

void TFrmSangpumOut::FlatSpeedButton1Click() { post(false); }
void TFrmSangpumOut::FlatSpeedButton2Click() { post(true); }

void TFrmSangpumOut::FlatSpeedButton3Click()
{
    db::Table& line = *Dm->DbSangpumOutTmp;
    // A pending insert or edit is dropped before the table is emptied.
    if (line.State() != db::DataSetState::Browse)
        line.Cancel();
    if (!line.IsEmpty())
        line.EmptyTable();
    // close ends in done, which saves the search settings.
    close();
}

bool TFrmSangpumOut::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBEdit1) {
        // Focus-in is guarded like the other table actions, while focus-out goes through
        // storeQuantity, which reports its own refusals.
        if (event->type() == QEvent::FocusIn)
            Dialogs::Guarded([this] { DBEdit1Enter(); });
        else if (event->type() == QEvent::FocusOut)
            storeQuantity();
    }
    return QDialog::eventFilter(watched, event);
}
