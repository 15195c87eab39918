/*
 * The keyboard handling and time box for the staff dialogs. FocusStep maps a key press to a focus
 * move of -1, +1 or 0. TimeBox is a masked line edit for a time that selects its whole text when
 * focus arrives by any means other than a click.
 */
#include "staff/StaffBoxes.h"

#include <QFocusEvent>
#include <QKeyEvent>

int FocusStep(const QEvent* event, bool enterMoves)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Up)
        return -1;
    // The ternary applies to the whole `||`, so Enter with `enterMoves` false gives 0 rather than
    // +1, and any other key gives 0.
    return key == Qt::Key_Down || (enter && enterMoves) ? 1 : 0;
}

TimeBox::TimeBox(QWidget* parent) : QLineEdit(parent)
{
    setInputMask("99:99; ");
    setMaximumWidth(fontMetrics().horizontalAdvance("000:000") + 16);
}

void TimeBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click keeps the cursor where the user clicked; only Tab, the arrows or code put it at 0
    // with everything selected.
    if (event->reason() != Qt::MouseFocusReason) {
        setCursorPosition(0);
        selectAll();
    }
}
