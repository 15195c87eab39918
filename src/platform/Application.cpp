#include "platform/Application.h"

#include "platform/Dialogs.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
    } catch (...) {
        Dialogs::Error(QString::fromUtf8("처리하지 못한 오류가 생겼습니다."));
    }
    return false;
}
