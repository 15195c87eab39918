#pragma once
#include <QApplication>

// The program's application object. An error that escapes every handler of an event is shown in a
// Korean box and the program goes on, as the desk expects of a data-aware program: the data stays as
// the last transaction left it. Enter on a focused button presses that button, in every window: never
// the window's default button, and also where no dialog would press it.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
