#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class DateBox;

// The "예약발송" row of a message page: the tick, the date, the hour ("00" to "23", "09" at first)
// and the minute ("00" to "50" in tens, "00" at first); the three are enabled only while ticked.
class ReservedSend : public QWidget {
public:
    explicit ReservedSend(QWidget* parent);

    // Follows a click of the tick: ticked, the date and the hour of 72 minutes from now are offered.
    void TickClicked();

    QCheckBox* Check;
    DateBox* Date;
    QComboBox* Hour;
    QComboBox* Minute;

private:
    void enableMoment(bool on);
};
