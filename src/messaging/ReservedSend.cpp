/*
 * Builds the reservation row: the constructor disables the date, hour and minute boxes, and only
 * TickClicked turns them back on while the tick is set, proposing a date and hour as it does.
 */
#include "messaging/ReservedSend.h"

#include "common/DateBox.h"
#include "platform/SystemClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QComboBox* Numbers(QWidget* parent, int from, int to, int step, const QString& chosen)
{
    auto* box = new QComboBox(parent);
    // Two digits, zero-padded: from 0 to 50 in steps of 10 gives "00", "10" up to "50".
    for (int n = from; n <= to; n += step)
        box->addItem(QString("%1").arg(n, 2, 10, QChar('0')));
    box->setCurrentText(chosen);
    return box;
}

}

ReservedSend::ReservedSend(QWidget* parent) : QWidget(parent)
{
    Check = new QCheckBox("예약발송", this);
    Date = new DateBox(Clock().Now().date(), this);
    Hour = Numbers(this, 0, 23, 1, "09");
    Minute = Numbers(this, 0, 50, 10, "00");
    enableMoment(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Check);
    row->addWidget(Date);
    row->addWidget(Hour);
    row->addWidget(new QLabel("시", this));
    row->addWidget(Minute);
    row->addWidget(new QLabel("분", this));
    row->addStretch();
}

void ReservedSend::TickClicked()
{
    enableMoment(Check->isChecked());
    if (!Check->isChecked())
        return;
    // The hour of 72 minutes from now, on that moment's own date.
    const QDateTime later = Clock().Now().addSecs(4320);
    Date->SetDate(later.date());
    // The minute is left as it was; only the date and hour move.
    Hour->setCurrentText(later.toString("HH"));
}

void ReservedSend::enableMoment(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(Date), static_cast<QWidget*>(Hour), static_cast<QWidget*>(Minute)})
        w->setEnabled(on);
}
