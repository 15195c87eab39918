#include "common/DateBox.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>

namespace {

// Sets the week on the first press of the mouse, which may be on the arrow that opens the calendar
// (no key opens it), then goes.
class SundayWeeks : public QObject {
public:
    explicit SundayWeeks(QDateEdit& box) : QObject(&box), box_(box) { box.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            box_.calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
            box_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QDateEdit& box_;
};

}

void UseCalendarPopup(QDateEdit& box)
{
    box.setDisplayFormat("yyyy-MM-dd");
    box.setCalendarPopup(true);
    new SundayWeeks(box);
}
