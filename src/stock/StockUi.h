#pragma once
#include <QList>
#include <QPair>
#include <QScopedValueRollback>
#include <QString>

#include <functional>

class QEvent;
class QPushButton;
class QWidget;

// Pieces that the stock forms share.

// The action bound to the key of a key press (Enter stands for both Enter keys); true when one ran.
using KeyActions = QList<QPair<int, std::function<void()>>>;
bool RunKeyAction(QEvent* event, const KeyActions& actions);

// Runs a posting; on an error shows `failed` ("… 처리하지 못했습니다."), that nothing was written and
// the reason, and gives false.
bool Posted(const QString& failed, const std::function<void()>& posting);

// A form created for the occasion, shown modally and freed when it closes, with its global
// reference pointing to it meanwhile.
template <class Form, class... Args>
int ShowModal(Form*& global, Args&&... args)
{
    Form form(std::forward<Args>(args)...);
    const QScopedValueRollback<Form*> reference(global, &form);
    return form.exec();
}

// A button that leaves the input focus where it is (the grids keep it while the buttons are used).
QPushButton* MakeButton(const QString& text, QWidget* parent);

// An amount as the stock forms show it: ",0;-,0".
QString Money(double value);
