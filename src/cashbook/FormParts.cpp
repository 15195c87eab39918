#include "cashbook/ListKeys.h"

#include <QKeyEvent>

bool HandleListKey(QEvent* event, const ListActions& actions)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const std::function<void()>* action = nullptr;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Insert: action = &actions.insert; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: action = &actions.edit; break;
    case Qt::Key_Delete: action = &actions.remove; break;
    case Qt::Key_Escape: action = &actions.close; break;
    default: return false;
    }
    (*action)();
    return true;
}
