#pragma once
#include <QApplication>

// The program's application object. An error that escapes every handler of an event is shown in a
// Korean box and the program goes on, as the desk expects of a data-aware program: the data stays as
// the last transaction left it.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
