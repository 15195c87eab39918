/*
 * The late-entry dialog: a date box and a time box. Enter in the date box and the arrows move the
 * focus, and Enter in the time box applies. Applying joins both into one moment and rejects
 * anything that does not parse. It then writes a typed check-out or check-in, chosen by IsIn,
 * through attendance::Attempt, and closes only when that succeeds.
 */
#include "staff/uTimeSelect.h"

#include "common/DateBox.h"
#include "common/FormKeys.h"
#include "common/TimeBox.h"
#include "platform/Dialogs.h"
#include "staff/Attendance.h"

#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTimeSelect::TFrmTimeSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("시간 선택");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("날짜와 시간을 입력하세요...", this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    DateEdit1 = new DateBox(this);
    MaskEdit1 = new TimeBox(this);
    form->addRow("월   일", DateEdit1);
    form->addRow("시   간", MaskEdit1);
    layout->addLayout(form);
    BitBtn1 = new QPushButton("적         용", this);
    layout->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmTimeSelect::BitBtn1Click);
    auto* keys = new FormKeys(this);
    keys->Walk(DateEdit1);
    keys->Walk(MaskEdit1, FormKeys::Key::Arrows);
    // Enter in the time box applies at once instead of moving the focus on.
    keys->OnKey(MaskEdit1, Qt::Key_Return, [this] { BitBtn1Click(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmTimeSelect::BitBtn1Click()
{
    const QString time = MaskEdit1->Time();
    // The blank-free date text, a space, the time and ":00" are parsed as "yyyy-MM-dd hh:mm:ss"; a
    // missing or blank part makes the moment invalid.
    const QDateTime moment = QDateTime::fromString(DateEdit1->TextWithoutBlanks() + " " + time + ":00", "yyyy-MM-dd hh:mm:ss");
    // Either an empty time or an unparsable whole keeps the dialog open with the message.
    if (!moment.isValid() || time.isEmpty()) {
        Dialogs::ShowMessage("날짜 또는 시간을 올바르게 입력하세요.");
        return;
    }
    // IsIn is read once, before the write, so the choice between check-out and check-in rests on
    // the state before the entry.
    const bool in = attendance::IsIn();
    if (attendance::Attempt([&] {
            if (in)
                attendance::CheckOut(moment, attendance::Entry::Typed);
            else
                attendance::CheckIn(moment, attendance::Entry::Typed);
        }))
        accept();
}
