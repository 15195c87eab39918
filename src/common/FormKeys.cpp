/*
 * Turns key presses on chosen controls into focus moves or actions through one event filter. watch
 * installs the filter once per control, whichever list registers that control. OnKey actions are
 * checked before Walk settings, so an action for a key replaces that key's focus move. Enter on a
 * walked control asks mayLeave before the focus moves on.
 */
#include "common/FormKeys.h"

#include "platform/EnterKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

int PressedKey(const QEvent* event)
{
    // Every form of Enter is reported as Return, so both lists match a single key.
    if (IsEnter(event))
        return Qt::Key_Return;
    // Events that are not key presses give 0, which the filter passes through.
    return event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event)->key() : 0;
}

void MoveFocus(QWidget* w, bool next)
{
    // To the window, which moves its focus as the keys do, past what takes no focus by Tab.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    // The event is sent synchronously to the top-level window, which runs its own Tab handling.
    QCoreApplication::sendEvent(w->window(), &tab);
}

void SetTabOrder(const QList<QWidget*>& order)
{
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

FormKeys::FormKeys(QObject* parent) : QObject(parent) {}

void FormKeys::watch(QWidget* control)
{
    for (const Walked& w : walked_)
        if (w.control == control)
            return;
    for (const Action& a : actions_)
        if (a.control == control)
            return;
    // Installing the filter a second time would run it twice for each event.
    control->installEventFilter(this);
}

void FormKeys::Walk(QWidget* control, Keys keys)
{
    watch(control);
    for (Walked& w : walked_)
        if (w.control == control) {
            w.keys = keys;
            return;
        }
    walked_.append({control, keys});
}

void FormKeys::OnKey(QWidget* control, Qt::Key key, std::function<void()> action)
{
    Q_ASSERT_X(key != Qt::Key_Return || !control->inherits("QAbstractItemView"), "FormKeys::OnKey",
               "Enter on a grid is the grid's RowChosen() or RowActivated()");
    watch(control);
    for (Action& a : actions_)
        if (a.control == control && a.key == key) {
            a.run = std::move(action);
            return;
        }
    actions_.append({control, key, std::move(action)});
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event)
{
    const int key = PressedKey(event);
    if (!key)
        return QObject::eventFilter(watched, event);
    for (const Action& a : actions_)
        if (a.control == watched && a.key == key) {
            // A copy runs: the action may close the form that holds the keys.
            const auto run = a.run;
            run();
            return true;
        }
    for (const Walked& w : walked_) {
        if (w.control != watched)
            continue;
        if (key == Qt::Key_Return && w.keys & Key::Enter) {
            if (!mayLeave || mayLeave(w.control))
                MoveFocus(w.control, true);
            // Enter is consumed even when mayLeave refuses, so the control keeps the focus.
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && w.keys & Key::Arrows) {
            MoveFocus(w.control, key == Qt::Key_Down);
            return true;
        }
        // A control appears only once in walked_, so the search ends at its entry.
        break;
    }
    return QObject::eventFilter(watched, event);
}
