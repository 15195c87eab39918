/*
 * The dialog for the four working hours. It loads them through attendance::LoadWorkingHours and
 * shows each in a TimeBox, where Enter and the arrows move between boxes. On "적용" it refuses to
 * save while any box gives an empty Time(). Otherwise it saves all four through
 * attendance::SaveWorkingHours and closes with accept only when Dialogs::Guarded reports success.
 */
#include "staff/uBasic.h"

#include "common/DialogButtons.h"
#include "common/FormKeys.h"
#include "common/TimeBox.h"
#include "platform/Dialogs.h"
#include "staff/Attendance.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBasic::TFrmBasic(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("근태관리 기초 설정");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const attendance::WorkingHours hours = attendance::LoadWorkingHours();
    auto* keys = new FormKeys(this);
    // Each call creates one box, fills it with the stored text and adds it to the form, so the
    // four calls below set both the tab order and the row order.
    const auto add = [&](const QString& label, const QString& text) {
        auto* box = new TimeBox(this);
        box->setText(text);
        keys->Walk(box, FormKeys::Key::Enter | FormKeys::Key::Arrows);
        form->addRow(label, box);
        return box;
    };
    MaskEdit1 = add("평일 출근시간", hours.FulltimeIn);
    MaskEdit2 = add("평일 퇴근시간", hours.FulltimeOut);
    MaskEdit3 = add("토요일 출근시간", hours.HalfTimeIn);
    MaskEdit4 = add("토요일 퇴근시간", hours.HalfTimeOut);

    const DialogButtons buttons = MakeDialogButtons("적용", this);
    BitBtn1 = buttons.accept;
    BitBtn2 = buttons.cancel;
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBasic::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmBasic::BitBtn2Click);
    layout->addWidget(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmBasic::BitBtn1Click()
{
    // The boxes are checked from first to last. The first one with an empty Time() gets the
    // warning, the focus and a full selection, and nothing at all is saved.
    for (TimeBox* box : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4})
        if (box->Time().isEmpty()) {
            Dialogs::Warning("근무시간을 00:00부터 23:59 사이의 시각으로 입력하세요.\r\r예) 09:00, 18:30");
            box->setFocus();
            box->selectAll();
            return;
        }
    // When saving fails, Guarded returns false and the dialog stays open with the entered times.
    if (Dialogs::Guarded([this] {
            attendance::SaveWorkingHours(
                {MaskEdit1->Time(), MaskEdit2->Time(), MaskEdit3->Time(), MaskEdit4->Time()});
        }))
        accept();
}
