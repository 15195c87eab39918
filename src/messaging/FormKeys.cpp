/*
 * Filters key presses on the boxes a form registers, moving focus along the Tab order or running a
 * per-box action, and gives line edits a digit validator. Registering a box finds or adds its one
 * Rule and installs this object as the box's event filter, so key presses reach eventFilter before
 * the box does.
 */
#include "messaging/FormKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace {

// The next (or previous) control that Tab would reach.
QWidget* Neighbour(QWidget* from, bool next)
{
    QWidget* w = from;
    // Walks the focus chain past hidden, disabled and non-Tab widgets; if none qualifies the loop
    // comes back round and gives `from` itself.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
    return w;
}

}

FormKeys::Rule& FormKeys::rule(QWidget* box)
{
    for (Rule& r : rules_)
        if (r.box == box)
            return r;
    box->installEventFilter(this);
    rules_.append({box, false, false, {}});
    return rules_.last();
}

void FormKeys::enterMoves(QWidget* box, std::function<void()> action)
{
    Rule& r = rule(box);
    r.enter = true;
    r.action = std::move(action);
}

void FormKeys::arrowsMove(QWidget* box)
{
    rule(box).arrows = true;
}

void FormKeys::numberBox(QLineEdit* box, bool dash)
{
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(dash ? "[0-9-]*" : "[0-9]*"), box));
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (const Rule& r : rules_) {
        if (r.box != watched)
            continue;
        if (r.enter && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (r.action)
                r.action();
            else
                Neighbour(r.box, true)->setFocus(Qt::TabFocusReason);
            // Consuming the key keeps the box from also handling it.
            return true;
        }
        if (r.arrows && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const bool down = key == Qt::Key_Down;
            Neighbour(r.box, down)->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
