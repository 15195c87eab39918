#pragma once
#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

// The keys of the messaging forms' boxes: Enter moves to the next control (or runs an action), the
// Up and Down arrows to the previous and the next one, and number boxes take only what they allow.
class FormKeys : public QObject {
public:
    explicit FormKeys(QObject* parent) : QObject(parent) {}

    // Enter moves on, or runs `action` when one is given.
    void enterMoves(QWidget* box, std::function<void()> action = {});
    void arrowsMove(QWidget* box);
    // Digits only, and "-" when `dash`; Backspace and the other editing keys still work.
    static void numberBox(QLineEdit* box, bool dash);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QWidget* box;
        bool enter;
        bool arrows;
        std::function<void()> action;
    };
    Rule& rule(QWidget* box);
    QList<Rule> rules_;
};
