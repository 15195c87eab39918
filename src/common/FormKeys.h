#pragma once
#include <QList>
#include <QObject>

#include <functional>

class QEvent;
class QPlainTextEdit;
class QWidget;

// The key of a key press, with every Enter (IsEnter) read as Return; 0 for any other event.
int PressedKey(const QEvent* event);

// Moves the focus from w to the next (or previous) control of its window, as Tab and Shift+Tab do.
void MoveFocus(QWidget* w, bool next);

// Tab goes through the controls in this order.
void SetTabOrder(const QList<QWidget*>& order);

// A box of several lines (of a kind of its own, a memo of a record): Enter is a new line in it, and Tab
// leaves it as it leaves every box.
template <class Memo = QPlainTextEdit>
Memo* MemoBox(QWidget* parent)
{
    auto* memo = new Memo(parent);
    memo->setTabChangesFocus(true);
    return memo;
}

// The keys of a form's controls other than its buttons (Enter on a focused button presses it, in
// every window) and its grids (Enter on a grid is the grid's RowChosen() or RowActivated()). Enter
// moves to the next control in the tab order, and in a control that takes the arrows Up and Down
// move to the previous and the next one; a control may have an action for Enter or another key
// instead. A key that is walked or acted on is swallowed.
class FormKeys : public QObject {
    Q_OBJECT
public:
    enum class Key { Enter = 1, Arrows = 2 };
    Q_DECLARE_FLAGS(Keys, Key)

    explicit FormKeys(QObject* parent);

    void Walk(QWidget* control, Keys keys = Key::Enter);
    // A key of the control runs the action, Enter too instead of moving on.
    void OnKey(QWidget* control, Qt::Key key, std::function<void()> action);

    // Asked before Enter moves on from a control: false keeps the focus there (its value was refused).
    std::function<bool(QWidget* control)> mayLeave;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Walked {
        QWidget* control;
        Keys keys;
    };
    struct Action {
        QWidget* control;
        int key;
        std::function<void()> run;
    };
    void watch(QWidget* control);

    QList<Walked> walked_;
    QList<Action> actions_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(FormKeys::Keys)
