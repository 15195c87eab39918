#pragma once
#include <QList>
#include <QObject>

#include <functional>

class QEvent;
class QPlainTextEdit;
class QWidget;

// The key of a key press, with the keypad's Enter read as Return; 0 for any other event.
int PressedKey(const QEvent* event);

// Moves the focus from w to the next (or previous) control of its window, as Tab and Shift+Tab do.
void MoveFocus(QWidget* w, bool next);

// Tab goes through the controls in this order.
void SetTabOrder(const QList<QWidget*>& order);

// A box of several lines: Enter is a new line in it, and Tab leaves it as it leaves every box.
QPlainTextEdit* MemoBox(QWidget* parent);

// The keys that walk a form's controls in their tab order: Enter moves to the next control, and in
// a control that takes the arrows Up and Down move to the previous and the next one. A walked key
// is swallowed.
class FormKeys : public QObject {
    Q_OBJECT
public:
    enum Key { Enter = 1, Arrows = 2 };

    explicit FormKeys(QObject* parent);

    // `keys` of Key; with `enter`, Enter in the control runs it instead of moving on.
    void Walk(QWidget* control, int keys = Enter, std::function<void()> enter = {});

    // Asked before Enter moves on from a control: false keeps the focus there (its value was refused).
    std::function<bool(QWidget* control)> mayLeave;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QWidget* control;
        int keys;
        std::function<void()> enter;
    };
    QList<Rule> rules_;
};
