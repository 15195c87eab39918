/*
 * The attendance screen. A half-second timer drives the clock label. A DataChange on Dm->DsDamdang
 * refreshes the side boxes and the photo through showStaff. Check-in and check-out look at
 * attendance::IsIn first. When the check that should come first is missing, they offer the
 * late-entry dialog instead. Otherwise they write the current moment through attendance::Attempt
 * and greet the staff member only on success. FormCreate runs last, after every widget exists, and
 * sets the PC clock from the time server before showing the clock again.
 */
#include "staff/uInoutChk.h"

#include "common/DataSource.h"
#include "common/DbGrid.h"
#include "common/ReadOnlyBox.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "staff/Attendance.h"
#include "staff/StaffPhoto.h"
#include "staff/uBasic.h"
#include "staff/uInoutChkMessage.h"
#include "staff/uInoutChkPrnSelect.h"
#include "staff/uTimeSelect.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shorthand for the staff table that every handler here reads as the current staff member.
db::Table& staff() { return *Dm->DbDamdang; }

// Each pair is a field and its label; the field name also becomes the object name of its box,
// which is how StaffBox and showStaff find it. The second address line has no label of its own.
const QList<QPair<QString, QString>> SideFields = {{"code", "번호"},    {"Name", "성명"},      {"InDate", "입사일"},
                                                   {"OutDate", "퇴사일"}, {"Tel", "자택전화"},   {"HandPhone", "이동전화"},
                                                   {"Juso1", "주 소"},   {"Juso2", ""}};

}

TFrmInoutChk::TFrmInoutChk(const TimeServer& timeServer, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("출퇴근 관리");
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    btnCheckIn = new QPushButton("출근", this);
    btnCheckOut = new QPushButton("퇴근", this);
    btnBasic = new QPushButton("기초", this);
    btnClose = new QPushButton("닫기", this);
    btnPrint = new QPushButton("출력", this);
    // Turning off auto-default keeps Enter in the dialog from pressing one of these buttons.
    for (QPushButton* b : {btnCheckIn, btnCheckOut, btnBasic, btnClose, btnPrint}) {
        b->setAutoDefault(false);
        b->setMinimumSize(72, 40);
        bar->addWidget(b);
    }
    bar->addStretch();
    VrClock1 = new QLabel(this);
    VrClock1->setStyleSheet("background: black; color: rgb(0, 255, 0); padding: 2px 12px;");
    QFont clockFont("monospace", 22, QFont::Bold);
    clockFont.setStyleHint(QFont::Monospace);
    VrClock1->setFont(clockFont);
    bar->addWidget(VrClock1);
    layout->addLayout(bar);

    auto* middle = new QHBoxLayout;
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsDamdang);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    middle->addWidget(DBGrid1, 1);

    auto* photoColumn = new QVBoxLayout;
    Image1 = new QLabel(this);
    Image1->setFixedSize(150, 176);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    photoColumn->addWidget(Image1);
    auto* photoButtons = new QHBoxLayout;
    SpeedButton4 = new QPushButton("사진", this);
    SpeedButton5 = new QPushButton("삭제", this);
    for (QPushButton* b : {SpeedButton4, SpeedButton5}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(0);
        photoButtons->addWidget(b);
    }
    photoButtons->setSpacing(4);
    photoColumn->addLayout(photoButtons);
    photoColumn->addStretch();
    middle->addLayout(photoColumn);

    auto* fields = new QFormLayout;
    for (const auto& [field, label] : SideFields) {
        auto* box = ReadOnlyBox(this);
        // This object name is the only link between a box and its field.
        box->setObjectName(field);
        box->setMinimumWidth(200);
        fields->addRow(label, box);
    }
    middle->addLayout(fields);
    layout->addLayout(middle);

    DBGrid2 = new DbGrid(this);
    DBGrid2->SetDataSource(Dm->DsInoutChk);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid2, 1);

    connect(btnCheckIn, &QPushButton::clicked, this, &TFrmInoutChk::btnCheckInClick);
    connect(btnCheckOut, &QPushButton::clicked, this, &TFrmInoutChk::btnCheckOutClick);
    connect(btnBasic, &QPushButton::clicked, this, &TFrmInoutChk::btnBasicClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmInoutChk::btnCloseClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmInoutChk::btnPrintClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmInoutChk::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TFrmInoutChk::SpeedButton5Click);
    connect(Dm->DsDamdang, &TDataSource::DataChange, this, &TFrmInoutChk::showStaff);

    clockTimer_ = new QTimer(this);
    // Ticking twice a second keeps the shown second at most half a second behind the clock.
    clockTimer_->setInterval(500);
    connect(clockTimer_, &QTimer::timeout, this, &TFrmInoutChk::showClock);
    clockTimer_->start();
    // The clock and the side panel are filled before the first tick or DataChange, so nothing
    // shows blank at first.
    showClock();
    showStaff();
    resize(980, 700);
    FormCreate(timeServer);
}

void TFrmInoutChk::FormCreate(const TimeServer& timeServer)
{
    // No answer or a refused clock change leaves the clock as it is, without a word.
    SetClockFromTimeServer(timeServer);
    // The clock may have just been changed, so it is shown again rather than waiting up to half a
    // second.
    showClock();
}

QLineEdit* TFrmInoutChk::StaffBox(const QString& field) const
{
    // This returns null for a field that is not in SideFields.
    return findChild<QLineEdit*>(field);
}

void TFrmInoutChk::showClock()
{
    VrClock1->setText(Clock().Now().toString("hh:mm:ss"));
}

void TFrmInoutChk::showStaff()
{
    // A closed or empty table blanks every box and shows an empty photo.
    const bool any = staff().Active() && !staff().IsEmpty();
    for (const auto& [field, label] : SideFields)
        StaffBox(field)->setText(any ? staff().FieldByName(field).AsString() : QString());
    QImage photo;
    if (any)
        photo.loadFromData(staff().FieldByName("Photo").AsBytes());
    Image1->setPixmap(QPixmap::fromImage(photo));
}

void TFrmInoutChk::btnCheckInClick()
{
    if (staff().IsEmpty())
        return;
    // A staff member who is already in has no check-out yet, so a second check-in is refused and
    // the late entry is offered instead.
    if (attendance::IsIn())
        return offerLateEntry("퇴근 체크를 하지 않았습니다.\r\r체크하시겠습니까?");
    // The moment is read once, so the stored time and the greeting show the same second.
    const QDateTime now = Clock().Now();
    if (attendance::Attempt([&] { attendance::CheckIn(now, attendance::Entry::Live); }))
        greet("즐거운 하루 보내세요", now);
}

void TFrmInoutChk::btnCheckOutClick()
{
    if (staff().IsEmpty())
        return;
    if (!attendance::IsIn())
        return offerLateEntry("출근 체크를 하지 않았습니다.\r\r체크하시겠습니까?");
    const QDateTime now = Clock().Now();
    if (attendance::Attempt([&] { attendance::CheckOut(now, attendance::Entry::Live); }))
        greet("안녕히 가십시요", now);
}

void TFrmInoutChk::offerLateEntry(const QString& question)
{
    // Only a Yes answer opens the dialog. TFrmTimeSelect itself chooses between check-in and
    // check-out from IsIn.
    if (Dialogs::MessageDlg(question, Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    TFrmTimeSelect dialog(this);
    dialog.exec();
}

void TFrmInoutChk::greet(const QString& greeting, const QDateTime& moment)
{
    TFrmInoutChkMessage message(this);
    message.Fill(staff().FieldByName("Name").AsString(), moment, greeting);
    message.exec();
}

void TFrmInoutChk::btnBasicClick()
{
    TFrmBasic dialog(this);
    dialog.exec();
}

void TFrmInoutChk::btnPrintClick()
{
    TFrmInoutChkPrnSelect dialog(this);
    dialog.exec();
}

void TFrmInoutChk::btnCloseClick()
{
    // The report query is closed if a report left it open, before the screen closes.
    if (Dm->QrAnalyze->Active())
        Dm->QrAnalyze->Close();
    close();
}

void TFrmInoutChk::SpeedButton4Click()
{
    if (staff().IsEmpty())
        return;
    // The file dialog starts in the program's folder; an empty name means the user cancelled.
    const QString file = Dialogs::GetOpenFileName("사진", ProgramFolder());
    if (!file.isEmpty())
        Dialogs::Guarded([&] { StoreStaffPhoto(file); });
}

void TFrmInoutChk::SpeedButton5Click()
{
    if (!staff().IsEmpty())
        Dialogs::Guarded(ClearStaffPhoto);
}
