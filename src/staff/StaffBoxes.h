#pragma once
#include <QLineEdit>
#include <QWidget>

class QCalendarWidget;
class QEvent;
class QToolButton;

// The keys of the staff dialogs' boxes: the up arrow moves to the previous control (-1), the down
// arrow (and Enter, when `enterMoves`) to the next (+1); 0 for any other event.
int FocusStep(const QEvent* event, bool enterMoves = true);

// A box with an input mask that, entered otherwise than by a click, selects its text from the
// start, so that what is typed replaces it.
class MaskedBox : public QLineEdit {
    Q_OBJECT
public:
    MaskedBox(const QString& mask, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A box for a time of day: two digits, a colon and two digits; "  :  " while empty.
class TimeBox : public MaskedBox {
    Q_OBJECT
public:
    explicit TimeBox(QWidget* parent = nullptr);
    // The text as it stands, blanks included.
    QString Text() const { return displayText(); }
};

// A box for a date "yyyy-mm-dd", empty until a date is typed or picked from its calendar, whose
// weeks start on Sunday.
class DateBox : public QWidget {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    // The text as it stands, blanks included.
    QString Text() const { return Edit->displayText(); }
    void SetDate(const QDate& date);

    MaskedBox* Edit;
    QToolButton* Button;
    QCalendarWidget* Calendar;
};
