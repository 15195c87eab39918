#pragma once
#include <QEvent>
#include <QKeyEvent>

// A press of Enter, of the main keys or the keypad, whatever Shift, Ctrl or Alt is held with it: the
// key that presses a focused button, walks a form's boxes and picks a grid's row, as a focused push
// button of a dialog takes it of itself.
inline bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
