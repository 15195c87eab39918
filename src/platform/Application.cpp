#include "platform/Application.h"

#include "platform/Dialogs.h"
#include "platform/EnterKey.h"

#include <QPushButton>
#include <QToolButton>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's library, which the page window loads, frees some objects of its own with
// another size than it made them with: a fault of its build, for which the sanitizer would stop any
// program that closes a page. The sanitizer reads this from the program, not from a loaded library.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

// The button that Enter reaches: the focused one.
QAbstractButton* EnterOnButton(QObject* receiver, const QEvent* event)
{
    if (!IsEnter(event))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    return qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button) ? button : nullptr;
}

}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // A report builds and frees tens of megabytes at a time. Handing them back to the system after
    // each one makes the next report fault every page in again, which costs more than the report.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        if (QAbstractButton* button = EnterOnButton(receiver, event)) {
            // That button alone: a disabled one presses nothing, not the window's default button.
            if (button->isEnabled())
                button->click();
            return true;
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
    } catch (...) {
        Dialogs::Error(QString::fromUtf8("처리하지 못한 오류가 생겼습니다."));
    }
    return false;
}
