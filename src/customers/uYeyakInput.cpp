/*
 * Edits the current row of Dm->DbYeyak through PostingRecordDialog's bound edits. Date and time
 * live in unbound boxes: FirstShown loads them from YDate and YTime, and "적용" writes them back
 * together with the weekday before the base class posts the row. "검색" stores what was typed,
 * searches customers by name, lets TFrmYeyakSelect write into the row, and reloads the edits from
 * it. The clinic and staff choices come from the rows of Dm->DbClinicstyle and Dm->DbDamdang.
 */
#include "customers/uYeyakInput.h"

#include "common/DateBox.h"
#include "common/TextHelpers.h"
#include "common/TimeBox.h"
#include "customers/Reservations.h"
#include "customers/uYeyakSelect.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

db::Table& reservation() { return *Dm->DbYeyak; }

// The names of a catalogue's rows after an empty choice, for a drop-down list.
QStringList namesOf(db::Table& table)
{
    // The leading empty entry allows no choice. For example, a catalogue of three rows gives four
    // entries.
    QStringList names{QString()};
    const int name = table.FieldByName("Name").Index();
    for (int i = 0; i < table.RecordCount(); ++i)
        names << table.ValueAt(i, name).toString();
    return names;
}

}

TFrmYeyakInput::TFrmYeyakInput(QWidget* parent) : PostingRecordDialog(reservation(), "예약 추가", parent)
{
    EdGDate = AddEdit("접수일", "GDate", Flag::Arrows);
    // With ClickFocus, Tab skips the receipt date, and it can still be reached with the mouse.
    EdGDate->setFocusPolicy(Qt::ClickFocus);
    // The starting date here is replaced in FirstShown by the row's YDate.
    DateEdit1 = new DateBox(Clock().Now().date(), this);
    AddControl("예약일", DateEdit1, Flag::Arrows);
    MaskEdit1 = new TimeBox(this);
    AddControl("예약시간", MaskEdit1, Flag::Arrows);

    btnFind = new QPushButton("검색", this);
    connect(btnFind, &QPushButton::clicked, this, &TFrmYeyakInput::btnFindClick);
    EdName = AddEdit("예약자 성명", "Name", Flag::Arrows, btnFind);
    SetHangulInput(EdName);
    setTabOrder(EdName, btnFind);
    AddNote("성명을 입력한 후 \n검색을 누르면\n등록된 고객에서\n선택할 수 있습니다.")->setStyleSheet("color: navy;");

    EdTel = AddEdit(" 전화번호", "Tel", Flag::Arrows);
    EdHandphone = AddEdit(" 이동전화", "Handphone", Flag::Arrows);
    CbClinicName = AddChoiceBox(" 크리닉명", "ClinicName", namesOf(*Dm->DbClinicstyle), false, {});
    CbDamdang = AddChoiceBox("담당자", "Damdang", namesOf(*Dm->DbDamdang), false, {});
    for (QComboBox* list : {CbClinicName, CbDamdang})
        list->setMaxVisibleItems(20);
    EdBigo = AddEdit("비고", "Bigo", Flag::Arrows);
    SetHangulInput(EdBigo);
    AddButtons();
    BitBtn1 = BtnApply();
    BitBtn2 = BtnCancel();
}

void TFrmYeyakInput::FirstShown()
{
    PostingRecordDialog::FirstShown();
    const QDate day = QDate::fromString(reservation().FieldByName("YDate").AsString(), "yyyy-MM-dd");
    // An empty or unparsable YDate falls back to today.
    DateEdit1->SetDate(day.isValid() ? day : Clock().Now().date());
    MaskEdit1->setText(reservation().FieldByName("YTime").AsString());
    DateEdit1->setFocus();
}

void TFrmYeyakInput::btnFindClick()
{
    // What was typed so far stays in the row while the picker may overwrite some of it.
    if (!Store())
        return;
    // If the search fails, the typed values stay stored in the row and the picker does not open.
    if (!Dialogs::Guarded([this] { FindReservationCustomers(EdName->text()); }))
        return;
    TFrmYeyakSelect picker(reservation(), this);
    picker.exec();
    // Reload brings the picker's writes to name, phones, clinic and staff into the edits.
    Reload();
}

void TFrmYeyakInput::BitBtn1Click()
{
    // A time that is not "HH:MM" would sort wrongly in the list and the alert.
    const QString time = MaskEdit1->Time();
    // The row is written only after this check, so a rejected time leaves YDate, YTime and YWeek
    // unchanged.
    if (time.isEmpty()) {
        Dialogs::Warning("예약시간을 바르게 입력하세요. (예: 09:30)");
        MaskEdit1->setFocus();
        return;
    }
    const QDate day = DateEdit1->Date();
    const bool kept = Dialogs::Guarded([&] {
        reservation().FieldByName("YDate").SetAsString(day.toString("yyyy-MM-dd"));
        reservation().FieldByName("YTime").SetAsString(time);
        // YWeek is derived from the same day as YDate, so the two always agree for rows posted
        // here.
        reservation().FieldByName("YWeek").SetAsString(KoreanWeekdayName(day));
    });
    // The row is posted only when all three writes succeeded.
    if (kept)
        PostingRecordDialog::BitBtn1Click();
}
