#pragma once
#include <QLineEdit>

class QEvent;

// The keys of the staff dialogs' boxes: the up arrow moves to the previous control (-1), the down
// arrow (and Enter, when `enterMoves`) to the next (+1); 0 for any other event.
int FocusStep(const QEvent* event, bool enterMoves = true);

// A box for a time of day: two digits, a colon and two digits; "  :  " while empty. Entered
// otherwise than by a click, it selects its text from the start, so that what is typed replaces it.
class TimeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeBox(QWidget* parent = nullptr);
    // The text as it stands, blanks included.
    QString Text() const { return displayText(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
};
