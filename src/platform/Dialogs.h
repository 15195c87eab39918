#pragma once
#include <QString>

#include <exception>
#include <utility>

class QWidget;

// The one way every screen shows a message or asks a question. "\r" in a text is a line break.
namespace Dialogs {

enum class Kind { Information, Warning, Error, Confirmation };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class FileChoice { Open, Save, Folder };

// What shows the boxes; tests install a scripted one.
class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer Message(const QString& text, Kind kind, Buttons buttons) = 0;
    // Returns false when cancelled; `value` holds the default on entry and the typed text on OK.
    virtual bool Input(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
    // The file or folder chosen; empty when cancelled.
    virtual QString FileName(FileChoice choice, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
};

// Installs a handler (not owned); nullptr restores the message boxes.
void SetHandler(Handler* handler);
// The application title that the boxes carry; until it is set, the program's name. The windows keep
// their own captions: nothing is added to them.
void SetTitle(const QString& title);

void ShowMessage(const QString& text);
void Information(const QString& text);
void Warning(const QString& text);
void Error(const QString& text);
Answer MessageDlg(const QString& text, Kind kind, Buttons buttons);
// A Yes/No question; true for Yes.
bool Confirm(const QString& text);
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password = false);

// The file dialogs: the chosen path, or empty when cancelled. `filter` is Qt's "그림 (*.jpg *.bmp)".
QString GetOpenFileName(const QString& caption, const QString& folder = {}, const QString& filter = {});
QString GetSaveFileName(const QString& caption, const QString& folder = {}, const QString& filter = {});
QString GetExistingDirectory(const QString& caption, const QString& folder = {});

// Any failure as the user reads it, in Korean: the engine's text for the shop, the program's own texts,
// a general word for the rest. What it leaves out (SQLite's words, the statement) goes to the log.
QString ErrorText(const std::exception& error);
void ShowError(const std::exception& error);
// The failure after what failed ("… 저장하지 못했습니다."), on lines of its own.
void ShowError(const QString& prefix, const std::exception& error);
// Runs `work`; what it throws is shown and makes it false.
template <typename Work>
bool Guarded(Work&& work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

// The text as a box shows it: "\r\n" and a lone "\r" become line breaks.
QString DisplayText(const QString& text);

// Maximises a window, also where no window manager would: it then takes its screen's free area.
void Maximize(QWidget& window);

}
