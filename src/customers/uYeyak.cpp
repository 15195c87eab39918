/*
 * Lists the reservations between two dates in Dm->QrYeyak and edits them through the table
 * Dm->DbYeyak. Adding appends a row with today's dates, and editing finds the listed row's No in
 * the table and puts it in edit state; in both cases TFrmYeyakInput edits the row, and then the
 * list is reopened. Cancelling a reservation deletes the found row after a confirmation. The list
 * reopens at the first show and at each later window activation. The message actions open the
 * period's recipients in Dm->DmQuery and pass them to the chosen SMS form, and any way of closing
 * the board closes the list query.
 */
#include "customers/uYeyak.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/ListForm.h"
#include "common/ShowModal.h"
#include "customers/Reservations.h"
#include "customers/uRepYeyak.h"
#include "customers/uYeyakInput.h"
#include "data/uDm.h"
#include "messaging/uSurem.h"
#include "messaging/uXroshot.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

db::Query& list() { return *Dm->QrYeyak; }
db::Table& reservation() { return *Dm->DbYeyak; }

// This is today as "yyyy-MM-dd", the text form written to the reservation's date fields.
QString today() { return Clock().Now().date().toString("yyyy-MM-dd"); }

const QString NoRecipients = QStringLiteral("발송할 명단이 없습니다.");

}

TFrmYeyak::TFrmYeyak(QWidget* parent) : FirstShow(parent)
{
    setWindowTitle("예약");
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    // Both ends of the period start at today.
    const auto date = [this, bar] {
        auto* d = new DateBox(Clock().Now().date(), this);
        bar->addWidget(d);
        return d;
    };
    DateEdit1 = date();
    bar->addWidget(new QLabel("~", this));
    DateEdit2 = date();
    // The buttons take no focus and are not auto-default, so focus stays in the grid and date
    // boxes and Enter does not press a button.
    const auto button = [this, bar](const QString& caption, void (TFrmYeyak::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    btnFind = button("찾기", &TFrmYeyak::btnFindClick);
    btnInsert = button("예약", &TFrmYeyak::btnInsertClick);
    btnEdit = button("수정", &TFrmYeyak::btnEditClick);
    btnDelete = button("취소", &TFrmYeyak::btnDeleteClick);
    btnPrint = button("출력", &TFrmYeyak::btnPrintClick);
    btnMessage = button("메세지", &TFrmYeyak::btnMessageClick);
    btnClose = button("닫기", &TFrmYeyak::btnCloseClick);
    bar->addStretch();
    layout->addLayout(bar);

    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsYeyak1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetFillsWidth(true);
    BindListKeys(DBGrid1, new FormKeys(this), {[this] { btnInsertClick(); }, [this] { btnEditClick(); },
                                              [this] { btnDeleteClick(); }, {}});
    layout->addWidget(DBGrid1, 1);
    TabAfter(DBGrid1, {btnFind, btnPrint, btnMessage});
    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction("크로샷 메세지 전송"), &QAction::triggered, this, &TFrmYeyak::menuXroshotClick);
    connect(PopupMenu1->addAction("슈어엠 문자 전송"), &QAction::triggered, this, &TFrmYeyak::menuSuremClick);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // customContextMenuRequested reports the position in the viewport's coordinates, so it is
    // mapped from the viewport to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    pnProgress = new QWidget(this);
    auto* progress = new QHBoxLayout(pnProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(new QLabel("명단을 읽고 있습니다.", pnProgress));
    ProgressBar1 = new QProgressBar(pnProgress);
    progress->addWidget(ProgressBar1, 1);
    // The panel stays hidden except while menuSuremClick runs ShowSurem.
    pnProgress->hide();
    layout->addWidget(pnProgress);
    resize(1000, 600);
}

QString TFrmYeyak::from() const { return DateEdit1->Date().toString("yyyy-MM-dd"); }
QString TFrmYeyak::to() const { return DateEdit2->Date().toString("yyyy-MM-dd"); }
// An open, non-empty list is the precondition for editing and cancelling.
bool TFrmYeyak::listed() const { return list().Active() && !list().IsEmpty(); }

void TFrmYeyak::FormActivate()
{
    Dialogs::Maximize(*this);
    btnFindClick();
}

void TFrmYeyak::FirstShown()
{
    FormActivate();
    DBGrid1->setFocus();
}

bool TFrmYeyak::event(QEvent* e)
{
    // Activation before the first show is skipped because FirstShown calls FormActivate itself.
    if (e->type() == QEvent::WindowActivate && WasShown())
        FormActivate();
    return QDialog::event(e);
}

void TFrmYeyak::btnFindClick()
{
    // The list hides its key after it opened.
    if (Dialogs::Guarded([this] { OpenReservationList(list(), from(), to()); }))
        DBGrid1->ApplyFieldDefaults();
}

// The braces end the dialog's lifetime, so its destructor runs before the list is reopened.
void TFrmYeyak::editRow(const QString& caption)
{
    {
        TFrmYeyakInput dialog(this);
        if (!caption.isEmpty())
            dialog.setWindowTitle(caption);
        dialog.exec();
    }
    btnFindClick();
}

void TFrmYeyak::btnInsertClick()
{
    // If Append or a field write throws, Guarded returns false and no input dialog opens.
    const bool appended = Dialogs::Guarded([] {
        reservation().Append();
        reservation().FieldByName("Gdate").SetAsString(today());
        reservation().FieldByName("ydate").SetAsString(today());
    });
    if (appended)
        editRow({});
}

// Clearing the index name makes FindKey search by the primary index using the listed row's No. If
// another action already removed that row, FindKey returns false and the caller does nothing.
bool TFrmYeyak::findListed()
{
    const QVariant no = list().FieldByName("No").Value();
    reservation().SetIndexName(QString());
    return reservation().FindKey({no});
}

void TFrmYeyak::btnEditClick()
{
    if (!listed())
        return;
    bool found = false;
    // The input dialog opens only when the row was found and Edit did not throw.
    if (!Dialogs::Guarded([&] {
            found = findListed();
            if (found)
                reservation().Edit();
        }) || !found)
        return;
    editRow("예약 수정");
}

void TFrmYeyak::btnDeleteClick()
{
    // The confirmation is asked only when a row is listed.
    if (!listed() || !Dialogs::Confirm("예약을 취소 합니다.\r\r취소  할까요?"))
        return;
    Dialogs::Guarded([this] {
        // The list is reopened only after a deletion, so a row that is already gone leaves the
        // list as it is.
        if (findListed()) {
            reservation().Delete();
            btnFindClick();
        }
    });
}

void TFrmYeyak::btnPrintClick()
{
    // Any open list prints, including an empty one.
    if (!list().Active())
        return;
    TFrmRepYeyak report;
    report.Title = ReservationListTitle(DateEdit1->Date(), DateEdit2->Date());
    report.Preview(list(), this);
}

void TFrmYeyak::btnMessageClick() { menuSuremClick(); }

void TFrmYeyak::menuXroshotClick()
{
    Dialogs::Guarded([this] {
        if (!OpenXroshotRecipients(*Dm->DmQuery, from(), to())) {
            Dialogs::ShowMessage(NoRecipients);
            return;
        }
        ShowXroshot(this);
    });
}

void TFrmYeyak::menuSuremClick()
{
    Dialogs::Guarded([this] {
        if (!OpenSuremRecipients(*Dm->DmQuery, from(), to())) {
            Dialogs::ShowMessage(NoRecipients);
            return;
        }
        pnProgress->show();
        // The destructor hides the panel when the lambda exits, including when ShowSurem throws,
        // because destructors run during unwinding.
        struct Hide {
            QWidget* panel;
            ~Hide() { panel->hide(); }
        } hide{pnProgress};
        ShowSurem(this, *Dm->DmQuery, ProgressBar1, true);
    });
}

void TFrmYeyak::btnCloseClick() { close(); }

// Accept, reject and close all pass through done, so the list query is closed however the board
// closes.
void TFrmYeyak::done(int result)
{
    if (list().Active())
        list().Close();
    QDialog::done(result);
}

void ShowYeyak(QWidget* owner)
{
    ShowModal(FrmYeyak, owner);
}
