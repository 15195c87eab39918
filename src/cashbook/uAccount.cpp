/*
 * Runs the cash book window. BindPeriod opens Dm->QrAnalyze with the two date boxes' texts to list
 * a period's entries, and opens Dm->QrTotal the same way to sum them. Entry, editing and period
 * deletion work on Dm->DbAccount through child dialogs, and each path ends in OpenPeriod so the
 * list and totals show the change. Deleting one entry recomputes the balances from that entry's
 * place, inside a transaction. The 계산 button recomputes the whole book. The period is first read
 * when the window is first shown, and read again when Date2 changes or when the window is
 * activated after another window was active.
 */
#include "cashbook/uAccount.h"

#include "cashbook/CashBook.h"
#include "cashbook/FormParts.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uAccountPrint.h"
#include "cashbook/uGaejung.h"
#include "cashbook/uRebuild.h"
#include "common/ALProgressBar.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order is Gdate then Num, so entries on the same day always list in the same order.
const QString ListStatement =
    "Select Num, Gdate, GaejungCode, GaejungName, Inpay, OutPay, JanPay, InOutText from Account.db "
    "where (Gdate >= :Date1) and (Gdate <= :Date2) order by Gdate, Num";
// This uses the same period bounds as ListStatement, so the totals cover exactly the listed rows.
const QString TotalsStatement = "Select Sum(Inpay) as InTotal, Sum(OutPay) as OutTotal from Account "
                                "where (Gdate >= :Date1) and (Gdate <= :Date2)";

// Each pair is a field name and its grid title. OpenPeriod applies these to the query's fields
// after every open.
const QList<QPair<QString, QString>> ListCaptions = {
    {"Num", "Num"},       {"Gdate", "월일"},  {"GaejungCode", "계정코드"}, {"GaejungName", "계정명"},
    {"Inpay", "입금"},    {"OutPay", "출금"}, {"JanPay", "잔금"},         {"InOutText", "내  역"}};
// Index 2 is GaejungCode in ListStatement's select order (Num, Gdate, GaejungCode, ...). It gets a
// fixed width of 60.
constexpr int CodeColumn = 2;
constexpr int CodeColumnWidth = 60;

QString Money(double value)
{
    // The format has a second section, after the semicolon, that is used for negative values.
    return db::FormatFloat(",0;-,0", value);
}

// Closes the query before setting the statement and parameters, so one query object can be reused
// for a new statement. Both dates are bound as text with their blanks removed.
void BindPeriod(db::Query& query, const QString& statement, const DateBox* from, const DateBox* to)
{
    query.Close();
    query.SetSQL(statement);
    query.ParamByName("Date1").SetAsString(from->TextWithoutBlanks());
    query.ParamByName("Date2").SetAsString(to->TextWithoutBlanks());
    query.Open();
}

}

TFrmAccount::TFrmAccount(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("금전출납부");
    Date1 = new DateBox(this);
    Date2 = new DateBox(this);
    btnTerm = ListButton("열기", this);
    btnInput = ListButton("등록", this);
    btnEdit = ListButton("수정", this);
    btnDelete = ListButton("삭제", this);
    btnRecalu = ListButton("계산", this);
    btnPrint = ListButton("출력", this);
    btnRebuild = ListButton("자료삭제", this);
    btnGaejung = ListButton("계정", this);
    btnClose = ListButton("닫기", this);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsAnalyze);
    // The field widths in characters are too narrow for a whole date and the largest amounts.
    DBGrid1->SetLeastText("Gdate", "0000-00-00");
    for (const char* amount : {"Inpay", "OutPay", "JanPay"})
        DBGrid1->SetLeastText(amount, "-0,000,000,000");
    // The four actions are passed in the order BindListKeys takes them: add, edit, delete, close.
    BindListKeys(DBGrid1, new FormKeys(this), {[this] { btnInputClick(); }, [this] { btnEditClick(); },
                                              [this] { btnDeleteClick(); }, [this] { close(); }});
    // These buttons follow the grid in the tab order.
    TabAfter(DBGrid1, {btnTerm, btnRecalu, btnPrint, btnRebuild, btnGaejung});

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel("기간", this));
    period->addWidget(Date1);
    period->addWidget(new QLabel("~", this));
    period->addWidget(Date2);
    period->addWidget(btnTerm);
    period->addStretch(1);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnRecalu, btnPrint, btnRebuild, btnGaejung})
        actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(btnClose);

    auto* totals = new QGroupBox("기간 입출금 합계", this);
    auto* totalsLayout = new QHBoxLayout(totals);
    edtInTotal = ReadOnlyBox(totals, Qt::AlignRight);
    edtOutTotal = ReadOnlyBox(totals, Qt::AlignRight);
    edtDiff = ReadOnlyBox(totals, Qt::AlignRight);
    // Each caption label comes before its box, and the box takes the stretch.
    for (const auto& [caption, box] : {std::pair{"수입", edtInTotal}, {"지출", edtOutTotal}, {"차액", edtDiff}}) {
        totalsLayout->addWidget(new QLabel(caption, totals));
        totalsLayout->addWidget(box, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addLayout(actions);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(totals);

    // Floats over the list while the balances are recomputed.
    pnlProgress = new QFrame(this);
    pnlProgress->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlProgress->setAutoFillBackground(true);
    auto* progressLayout = new QVBoxLayout(pnlProgress);
    progressLayout->addWidget(new QLabel("재 계산중...... 잠시만 기다려 주세요.......", pnlProgress));
    ALProgressBar1 = new TALProgressBar(pnlProgress);
    ALProgressBar1->setMinimumSize(360, 20);
    progressLayout->addWidget(ALProgressBar1);
    // The panel stays hidden until recalculate shows it.
    pnlProgress->hide();

    connect(btnTerm, &QPushButton::clicked, this, &TFrmAccount::OpenPeriod);
    connect(btnInput, &QPushButton::clicked, this, &TFrmAccount::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmAccount::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmAccount::btnDeleteClick);
    connect(btnRecalu, &QPushButton::clicked, this, &TFrmAccount::btnRecaluClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAccount::btnPrintClick);
    connect(btnRebuild, &QPushButton::clicked, this, &TFrmAccount::btnRebuildClick);
    connect(btnGaejung, &QPushButton::clicked, this, &TFrmAccount::btnGaejungClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Before the first show the dates are only being set: the show opens the period once.
    connect(Date2, &DateBox::DateChanged, this, [this] {
        if (WasShown())
            OpenPeriod();
    });
    resize(1000, 640);
}

qint64 TFrmAccount::currentNum() const
{
    db::Query& q = *Dm->QrAnalyze;
    // A closed or empty query gives 0, which callers treat as "no entry".
    return q.Active() && !q.IsEmpty() ? q.FieldByName("Num").AsLargeInt() : 0;
}

void TFrmAccount::OpenPeriod()
{
    Dialogs::Guarded([this] {
        // The current Num is read first because BindPeriod closes the query, and currentNum gives
        // 0 once the query is closed.
        const qint64 current = currentNum();
        db::Query& q = *Dm->QrAnalyze;
        BindPeriod(q, ListStatement, Date1, Date2);
        for (const auto& [field, caption] : ListCaptions)
            q.FieldByName(field).SetDisplayLabel(caption);
        // The code column is sized after the query is reopened and its captions are set.
        DBGrid1->SizeColumn(CodeColumn, CodeColumnWidth);
        // Locate runs only when there was a current entry. It returns to that Num if the entry is
        // still inside the new period.
        if (current != 0)
            q.Locate("Num", {current});
        // The totals use their own query, so the list's current row does not move.
        ShowPeriodTotals();
    });
}

void TFrmAccount::ShowPeriodTotals()
{
    db::Query& q = *Dm->QrTotal;
    BindPeriod(q, TotalsStatement, Date1, Date2);
    const double in = q.FieldByName("InTotal").AsFloat();
    const double out = q.FieldByName("OutTotal").AsFloat();
    edtInTotal->setText(Money(in));
    edtOutTotal->setText(Money(out));
    // The difference is income minus expense. For example, income 100,000 and expense 150,000 show
    // as -50,000.
    edtDiff->setText(Money(in - out));
}

void TFrmAccount::btnInputClick()
{
    TFrmAccountInPut dialog(this);
    db::Table& t = *Dm->DbAccount;
    // The new row is appended under Guarded. If the append fails, the dialog is never shown.
    if (!Dialogs::Guarded([&] { t.Append(); }))
        return;
    // The date box starts at today, and both amounts start at 0, which is the value postEntry
    // checks for when it asks for an amount.
    dialog.DateEdit1->SetDate(Clock().Now().date());
    t.FieldByName("Inpay").SetAsFloat(0);
    t.FieldByName("Outpay").SetAsFloat(0);
    execReopening(dialog);
}

void TFrmAccount::btnEditClick()
{
    db::Table& t = *Dm->DbAccount;
    // The table is moved to the list's current Num by key. An empty table, or a key that is not
    // found, leaves without a message.
    if (t.IsEmpty() || !t.FindKey({currentNum()}))
        return;
    TFrmAccountInPut dialog(this);
    if (!Dialogs::Guarded([&] { t.Edit(); }))
        return;
    // The date and code are copied in by hand because the dialog adds those two boxes as plain
    // controls, not as field edits.
    dialog.DateEdit1->setText(t.FieldByName("GDate").AsString());
    dialog.edtCode->setText(t.FieldByName("GaejungCode").AsString());
    execReopening(dialog);
}

void TFrmAccount::btnDeleteClick()
{
    // The method asks before doing anything. A refusal returns before the list is reopened.
    if (!Dialogs::Confirm("내역를 삭제하시겠습니까?"))
        return;
    db::Table& t = *Dm->DbAccount;
    if (!t.IsEmpty()) {
        if (t.FindKey({currentNum()})) {
            // The entry goes only with the balances after it put right.
            Dialogs::Guarded([&] {
                // The place is read while the table still stands on the entry, so recalculate
                // knows where the removed entry was.
                const BookPlace place{t.FieldByName("GDate").AsString(), t.FieldByName("Num").AsLargeInt()};
                db::Transaction tx(Dm->Database);
                t.Delete();
                recalculate(place);
                // Commit is reached only when both Delete and recalculate return without throwing.
                tx.Commit();
            });
        } else {
            Dialogs::ShowMessage("찾을 수 없습니다.");
        }
    }
    // This runs after every confirmed request, whether the entry was not found, was deleted, or
    // failed to delete.
    OpenPeriod();
}

void TFrmAccount::recalculate(const std::optional<BookPlace>& from)
{
    pnlProgress->adjustSize();
    // The panel is centred over the grid. repaint paints it at once, because the recomputation
    // below runs in this call and would otherwise finish before the panel is drawn.
    pnlProgress->move(DBGrid1->geometry().center() - pnlProgress->rect().center());
    pnlProgress->show();
    pnlProgress->raise();
    ALProgressBar1->SetPosition(0);
    pnlProgress->repaint();
    // The destructor hides the panel when recalculate leaves, including when the engine throws.
    struct Hide {
        QFrame* panel;
        ~Hide() { panel->hide(); }
    } hide{pnlProgress};
    const Progress progress = [this](int done, int total) {
        // Done is widened to 64 bits before multiplying, so a large count cannot overflow. For
        // example, 1500 of 6000 gives 25.
        ALProgressBar1->SetPosition(int(qint64(done) * 100 / total));
    };
    // With a place, the balances are recomputed only from that entry onward. Without one, they are
    // recomputed over the whole book.
    if (from)
        RecalcBalancesFrom(Dm->Database, *from, progress);
    else
        RecalcBalances(Dm->Database, progress);
}

void TFrmAccount::btnRecaluClick()
{
    // The whole book is recomputed. The list is reopened even if the recomputation failed.
    Dialogs::Guarded([this] { recalculate(); });
    OpenPeriod();
}

void TFrmAccount::btnPrintClick()
{
    // The report dialog starts with this window's period texts.
    TFrmAccountPrint form(this, Date1->TextWithoutBlanks(), Date2->TextWithoutBlanks());
    form.exec();
}

void TFrmAccount::btnRebuildClick()
{
    TFrmRebuild form(this);
    execReopening(form);
}

void TFrmAccount::execReopening(QDialog& dialog)
{
    // The dialog is local to each caller, so this connection ends with it and each run gets
    // exactly one.
    connect(&dialog, &QDialog::accepted, this, &TFrmAccount::OpenPeriod);
    dialog.exec();
}

void TFrmAccount::btnGaejungClick()
{
    TFrmGaejung form(this);
    form.exec();
}

void TFrmAccount::done(int result)
{
    // The list query is closed whenever the window finishes, whatever the result.
    Dm->QrAnalyze->Close();
    QDialog::done(result);
}

bool TFrmAccount::event(QEvent* event)
{
    // The list follows what other windows changed whenever the screen is active again; its first
    // activation follows the show that opened the period.
    if (event->type() == QEvent::WindowDeactivate) {
        // Any deactivation sets the flag. Only the next activation uses it and clears it.
        left_ = true;
    } else if (event->type() == QEvent::WindowActivate && left_) {
        left_ = false;
        OpenPeriod();
    }
    return QDialog::event(event);
}

void TFrmAccount::FirstShown()
{
    // Runs once, on the first show, and is the period's first read.
    OpenPeriod();
}

