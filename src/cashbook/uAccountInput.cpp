/*
 * Edits one cash-book entry in Dm->DbAccount, next to a grid of the categories in Dm->DbGaejung.
 * Typing a code moves the category list to the nearest code. Enter, Down or activating a grid row
 * copies the current category into the entry. postEntry checks the date, stores the boxes, and
 * then checks the category and amounts before it posts. 계속 posts and appends a new row; 저장 saves
 * and closes the dialog accepted. staleFrom_ carries the place where the balances became stale
 * from each post without recomputing to the final save.
 */
#include "cashbook/uAccountInput.h"

#include "cashbook/FormParts.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAccountInPut::TFrmAccountInPut(QWidget* parent) : PostingRecordDialog(*Dm->DbAccount, "출납", parent)
{
    db::Table& categories = *Dm->DbGaejung;
    // The category table is switched to the iGaejungCode index for the dialog's whole life. The
    // previous index name is kept so the destructor can restore it.
    gaejungIndex_ = categories.IndexName();
    categories.SetIndexName("iGaejungCode");

    DateEdit1 = new DateBox(this);
    // The date and code boxes are plain controls. The date is written into GDate when the entry is
    // posted, and the category reaches the entry only through copyCategory.
    AddControl("월  일", DateEdit1, Flag::Arrows);
    edtCode = new QLineEdit(this);
    AddControl("계정코드", edtCode);
    GaejungName = AddEdit("계정명", "GaejungName", Flag::Arrows);
    InOutText = AddEdit("내    용", "InOutText");
    SetHangulInput(InOutText);
    Inpay = AddEdit("수입금액", "Inpay");
    Outpay = AddEdit("지출금액", "Outpay");
    btnNext = AddButton("계속F8");
    AddButtons("저장F9");
    btnSave = BtnApply();
    btnCancel = BtnCancel();
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsGaejung);
    DBGrid1->SetLeastText("GaejungCode", "0000");
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    connect(DBGrid1, &DbGrid::RowActivated, this, &TFrmAccountInPut::copyCategory);

    // The boxes and their buttons at the left, the categories beside them.
    QWidget* entry = TakeContents();
    static_cast<QVBoxLayout*>(entry->layout())->insertStretch(1);
    auto* side = new QHBoxLayout;
    side->addWidget(entry, 3);
    side->addWidget(DBGrid1, 2);
    static_cast<QVBoxLayout*>(layout())->addLayout(side);

    // Tab starts at the code, runs through the entry boxes, and ends at the date and the buttons.
    SetTabOrder({edtCode, GaejungName, InOutText, Inpay, Outpay, DateEdit1, btnNext, btnSave, btnCancel});

    connect(edtCode, &QLineEdit::textChanged, this, &TFrmAccountInPut::findCategory);
    connect(btnNext, &QPushButton::clicked, this, &TFrmAccountInPut::btnNextClick);
    walkBoxes();
    resize(720, 320);
}

TFrmAccountInPut::~TFrmAccountInPut()
{
    // Restores the index saved by the constructor, whatever the dialog's result.
    Dm->DbGaejung->SetIndexName(gaejungIndex_);
}

void TFrmAccountInPut::FirstShown()
{
    PostingRecordDialog::FirstShown();
    edtCode->setFocus();
}

void TFrmAccountInPut::findCategory(const QString& typed)
{
    db::Table& categories = *Dm->DbGaejung;
    const QString code = SearchCode(typed);
    // An empty search code puts the list on its first category. Otherwise FindNearest on the code
    // index finds the nearest match.
    if (code.isEmpty())
        categories.First();
    else
        categories.FindNearest({code});
}

void TFrmAccountInPut::copyCategory()
{
    db::Table& categories = *Dm->DbGaejung;
    // With no categories, nothing is copied and only the focus moves.
    if (!categories.IsEmpty()) {
        const QString code = categories.FieldByName("GaejungCode").AsString();
        SetField("GaejungCode", code);
        SetField("GaejungName", categories.FieldByName("GaejungName").AsString());
        // Setting this text also fires findCategory, which looks up the same code again.
        edtCode->setText(code);
    }
    InOutText->setFocus(Qt::TabFocusReason);
}

bool TFrmAccountInPut::postEntry(bool save)
{
    // The checks run in this order: date, storing the boxes, any category at all, a chosen code,
    // then some amount. Store comes before the field checks because those checks read the table,
    // not the boxes.
    if (!DateEdit1->Date().isValid()) {
        Dialogs::Warning("날짜를 바르게 입력하세요.");
        DateEdit1->setFocus();
        return false;
    }
    if (!Store())
        return false;
    // A line that names no category or moves no money says nothing in the book.
    db::Table& entry = *Dm->DbAccount;
    if (Dm->DbGaejung->IsEmpty()) {
        Dialogs::Warning("등록된 계정이 없습니다.\r\r먼저 \"계정\"에서 계정을 등록하세요.");
        return false;
    }
    if (entry.FieldByName("GaejungCode").AsString().trimmed().isEmpty()) {
        Dialogs::Warning("계정을 선택하세요.");
        edtCode->setFocus();
        return false;
    }
    if (entry.FieldByName("Inpay").AsFloat() == 0 && entry.FieldByName("Outpay").AsFloat() == 0) {
        Dialogs::Warning("수입금액이나 지출금액을 입력하세요.");
        // The focus goes to the amount box that the current category's InorOut points to. When
        // that is not Outpay, including None, it goes to Inpay.
        const bool expense = AmountBoxFor(Dm->DbGaejung->FieldByName("InorOut").AsString()) == AmountBox::Outpay;
        (expense ? Outpay : Inpay)->setFocus();
        return false;
    }
    const bool posted = Dialogs::Guarded([this, save, &entry] {
        entry.FieldByName("GDate").SetAsString(DateEdit1->TextWithoutBlanks());
        // A save recomputes from staleFrom_. A plain post returns the new place from which the
        // balances are stale, which is kept for the next post or the save.
        if (save)
            SaveEntry(entry, staleFrom_);
        else
            staleFrom_ = PostEntry(entry, staleFrom_);
    });
    // The boxes show the entry as the table holds it again.
    if (!posted)
        ShowEntry();
    return posted;
}

void TFrmAccountInPut::btnNextClick()
{
    if (!postEntry(false))
        return;
    // A new row starts only after a successful post. The code box gets focus with its text
    // selected, so typing replaces it.
    edtCode->setFocus();
    edtCode->selectAll();
    Dialogs::Guarded([this] {
        db::Table& entry = *Dm->DbAccount;
        entry.Append();
        entry.FieldByName("Inpay").SetAsFloat(0);
        entry.FieldByName("Outpay").SetAsFloat(0);
    });
    // The entry is shown even if the append failed, so the boxes match whichever row the table
    // holds.
    ShowEntry();
}

void TFrmAccountInPut::btnSaveClick()
{
    if (!postEntry(true))
        return;
    accept();
}

void TFrmAccountInPut::keyPressEvent(QKeyEvent* event)
{
    // F8 and F9 are handled here before the base class sees them.
    if (event->key() == Qt::Key_F8)
        return btnNextClick();
    if (event->key() == Qt::Key_F9)
        return btnSaveClick();
    PostingRecordDialog::keyPressEvent(event);
}

void TFrmAccountInPut::walkBoxes()
{
    // The keys move the focus as Tab does, selecting the box's text, so that typing replaces it.
    FormKeys* keys = Keys();
    keys->OnKey(edtCode, Qt::Key_Return, [this] {
        copyCategory();
        GaejungName->setFocus(Qt::TabFocusReason);
    });
    keys->OnKey(edtCode, Qt::Key_Down, [this] { copyCategory(); });
    const auto toAmount = [this] {
        // With no categories, an empty text goes to AmountBoxFor. When the result is None, the
        // focus stays where it is.
        const AmountBox next =
            AmountBoxFor(Dm->DbGaejung->IsEmpty() ? QString() : Dm->DbGaejung->FieldByName("InorOut").AsString());
        if (next != AmountBox::None)
            (next == AmountBox::Outpay ? Outpay : Inpay)->setFocus(Qt::TabFocusReason);
    };
    keys->OnKey(InOutText, Qt::Key_Return, toAmount);
    keys->OnKey(InOutText, Qt::Key_Down, toAmount);
    keys->OnKey(InOutText, Qt::Key_Up, [this] { edtCode->setFocus(Qt::TabFocusReason); });
    for (QLineEdit* amount : {Inpay, Outpay}) {
        keys->OnKey(amount, Qt::Key_Up, [this] { InOutText->setFocus(Qt::TabFocusReason); });
        keys->OnKey(amount, Qt::Key_Return, [this] { btnNext->setFocus(Qt::TabFocusReason); });
        keys->OnKey(amount, Qt::Key_Down, [this] { btnNext->setFocus(Qt::TabFocusReason); });
    }
}
