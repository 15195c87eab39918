#include "common/FormKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

int PressedKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
}

void MoveFocus(QWidget* w, bool next)
{
    // To the window, which moves its focus as the keys do, past what takes no focus by Tab.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->window(), &tab);
}

void SetTabOrder(const QList<QWidget*>& order)
{
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

QPlainTextEdit* MemoBox(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setTabChangesFocus(true);
    return memo;
}

FormKeys::FormKeys(QObject* parent) : QObject(parent) {}

void FormKeys::Walk(QWidget* control, int keys, std::function<void()> enter)
{
    for (Rule& rule : rules_)
        if (rule.control == control) {
            rule = {control, keys, std::move(enter)};
            return;
        }
    control->installEventFilter(this);
    rules_.append({control, keys, std::move(enter)});
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event)
{
    const int key = PressedKey(event);
    if (!key)
        return QObject::eventFilter(watched, event);
    for (const Rule& rule : rules_) {
        if (rule.control != watched)
            continue;
        if (key == Qt::Key_Return && (rule.keys & Enter || rule.enter)) {
            if (rule.enter) {
                // A copy runs: the action may close the form that holds the keys.
                const auto run = rule.enter;
                run();
            } else if (!mayLeave || mayLeave(rule.control)) {
                MoveFocus(rule.control, true);
            }
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && rule.keys & Arrows) {
            MoveFocus(rule.control, key == Qt::Key_Down);
            return true;
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}
