#pragma once
#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

class DbGrid;
class QEvent;
class QHBoxLayout;
class QPushButton;

// The action bound to the key of a key press (Enter stands for both Enter keys); true when one ran.
using KeyActions = QList<QPair<int, std::function<void()>>>;
bool RunKeyAction(QEvent* event, const KeyActions& actions);

// The keys of a list's grid: Insert adds, Enter edits, Delete deletes, Esc closes (an empty action
// leaves its key alone).
struct ListActions {
    std::function<void()> insert, edit, remove, close;
};
bool HandleListKey(QEvent* event, const ListActions& actions);

// A list form's button: a click leaves the input focus where it is, so that the list's keys go on working.
QPushButton* ListButton(const QString& caption, QWidget* parent);

// A list form: a row of flat buttons above a read-only grid; each button has a key in the grid that
// does what the button does.
class TListForm : public QDialog {
    Q_OBJECT
public:
    TListForm(const QString& caption, QWidget* parent);

    DbGrid* DBGrid1;

protected:
    // A hint of two lines is given with "\r\n" between them.
    QPushButton* AddButton(const QString& caption, const QString& hint, int key, std::function<void()> action);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* buttons_;
    KeyActions keys_;
};
