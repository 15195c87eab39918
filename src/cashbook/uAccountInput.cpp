#include "cashbook/uAccountInput.h"

#include "cashbook/CashDateBox.h"
#include "cashbook/FormParts.h"
#include "cashbook/uAccount.h"
#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool IsKey(QEvent* event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const std::initializer_list<int> EnterKeys = {Qt::Key_Return, Qt::Key_Enter};

}

TFrmAccountInPut::TFrmAccountInPut(TFrmAccount* account) : QDialog(account), account_(account)
{
    setWindowTitle("출납");
    db::Table& entry = *Dm->DbAccount;
    db::Table& categories = *Dm->DbGaejung;
    gaejungIndex_ = categories.IndexName();
    categories.SetIndexName("iGaejungCode");

    DateEdit1 = new CashDateBox(this);
    edtCode = new QLineEdit(this);
    GaejungName = new DbEdit(entry, "GaejungName", DbEdit::Plain, this);
    InOutText = new DbEdit(entry, "InOutText", DbEdit::Plain, this);
    SetHangulInput(InOutText);
    Inpay = new DbEdit(entry, "Inpay", DbEdit::Plain, this);
    Outpay = new DbEdit(entry, "Outpay", DbEdit::Plain, this);
    btnNext = new QPushButton("계속F8", this);
    btnSave = new QPushButton("저장F9", this);
    btnCancel = new QPushButton("취소", this);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsGaejung);
    FitColumn(DBGrid1, "GaejungCode", "0000");
    DBGrid1->setFocusPolicy(Qt::ClickFocus);

    auto* form = new QFormLayout;
    form->addRow("월  일", DateEdit1);
    form->addRow("계정코드", edtCode);
    form->addRow("계정명", GaejungName);
    form->addRow("내    용", InOutText);
    form->addRow("수입금액", Inpay);
    form->addRow("지출금액", Outpay);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNext, btnSave, btnCancel})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(DBGrid1, 2);

    QWidget* order[] = {edtCode, GaejungName, InOutText, Inpay, Outpay, DateEdit1, btnNext, btnSave, btnCancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QWidget* w : QList<QWidget*>{DateEdit1, edtCode, GaejungName, InOutText, Inpay, Outpay, DBGrid1})
        w->installEventFilter(this);

    connect(edtCode, &QLineEdit::textChanged, this, &TFrmAccountInPut::findCategory);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmAccountInPut::copyCategory);
    connect(btnNext, &QPushButton::clicked, this, &TFrmAccountInPut::btnNextClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmAccountInPut::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmAccountInPut::reject);
    resize(720, 320);
    edtCode->setFocus();
}

TFrmAccountInPut::~TFrmAccountInPut()
{
    Dm->DbGaejung->SetIndexName(gaejungIndex_);
}

void TFrmAccountInPut::ShowEntry()
{
    for (DbEdit* box : {GaejungName, InOutText, Inpay, Outpay})
        box->Load();
}

void TFrmAccountInPut::findCategory(const QString& typed)
{
    db::Table& categories = *Dm->DbGaejung;
    const QString code = SearchCode(typed);
    if (code.isEmpty())
        categories.First();
    else
        categories.FindNearest({code});
}

void TFrmAccountInPut::copyCategory()
{
    db::Table& categories = *Dm->DbGaejung;
    if (!categories.IsEmpty()) {
        const QString code = categories.FieldByName("GaejungCode").AsString();
        db::Table& entry = *Dm->DbAccount;
        entry.FieldByName("GaejungCode").SetAsString(code);
        entry.FieldByName("GaejungName").SetAsString(categories.FieldByName("GaejungName").AsString());
        edtCode->setText(code);
        GaejungName->Load();
    }
    InOutText->setFocus(Qt::TabFocusReason);
}

bool TFrmAccountInPut::postEntry(bool save)
{
    if (!DateEdit1->Date().isValid()) {
        Dialogs::Warning("날짜를 바르게 입력하세요.");
        DateEdit1->setFocus();
        return false;
    }
    for (DbEdit* box : {GaejungName, InOutText, Inpay, Outpay})
        if (!box->UpdateRecord())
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
        const bool expense = AmountBoxFor(Dm->DbGaejung->FieldByName("InorOut").AsString()) == AmountBox::Outpay;
        (expense ? Outpay : Inpay)->setFocus();
        return false;
    }
    const bool posted = Dialogs::Guarded([this, save, &entry] {
        entry.FieldByName("GDate").SetAsString(DateEdit1->Text());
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
    edtCode->setFocus();
    edtCode->selectAll();
    Dialogs::Guarded([this] {
        db::Table& entry = *Dm->DbAccount;
        entry.Append();
        entry.FieldByName("Inpay").SetAsFloat(0);
        entry.FieldByName("Outpay").SetAsFloat(0);
    });
    ShowEntry();
}

void TFrmAccountInPut::btnSaveClick()
{
    if (!postEntry(true))
        return;
    accept();
    if (account_)
        account_->btnTerm->click();
}

void TFrmAccountInPut::reject()
{
    db::Table& entry = *Dm->DbAccount;
    if (entry.State() == db::DataSetState::Insert || entry.State() == db::DataSetState::Edit)
        entry.Cancel();
    QDialog::reject();
}

void TFrmAccountInPut::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8)
        return btnNextClick();
    if (event->key() == Qt::Key_F9)
        return btnSaveClick();
    QDialog::keyPressEvent(event);
}

bool TFrmAccountInPut::eventFilter(QObject* watched, QEvent* event)
{
    // The keys move the focus as Tab does, selecting the box's text, so that typing replaces it.
    if (watched == edtCode) {
        if (IsKey(event, {Qt::Key_Down})) {
            copyCategory();
            return true;
        }
        if (IsKey(event, EnterKeys)) {
            copyCategory();
            GaejungName->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == DBGrid1) {
        if (IsKey(event, EnterKeys)) {
            copyCategory();
            return true;
        }
    } else if (watched == InOutText) {
        if (IsKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down})) {
            const AmountBox next = AmountBoxFor(Dm->DbGaejung->IsEmpty()
                                                    ? QString()
                                                    : Dm->DbGaejung->FieldByName("InorOut").AsString());
            if (next != AmountBox::None)
                (next == AmountBox::Outpay ? Outpay : Inpay)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (IsKey(event, {Qt::Key_Up})) {
            edtCode->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == Inpay || watched == Outpay) {
        if (IsKey(event, {Qt::Key_Up})) {
            InOutText->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (IsKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down})) {
            btnNext->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == DateEdit1 || watched == GaejungName) {
        if (IsKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down})) {
            focusNextChild();
            return true;
        }
        if (IsKey(event, {Qt::Key_Up})) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
