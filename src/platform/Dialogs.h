#pragma once
#include <QString>

class QWidget;

// The one way every screen shows a message or asks a question. "\r" in a text is a line break.
namespace Dialogs {

enum class Kind { Information, Warning, Error, Confirmation };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// What shows the boxes; tests install a scripted one.
class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer message(const QString& text, Kind kind, Buttons buttons) = 0;
    // Returns false when cancelled; `value` holds the default on entry and the typed text on OK.
    virtual bool input(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
};

// Installs a handler (not owned); nullptr restores the message boxes.
void SetHandler(Handler* handler);

void ShowMessage(const QString& text);
void Information(const QString& text);
void Warning(const QString& text);
void Error(const QString& text);
Answer MessageDlg(const QString& text, Kind kind, Buttons buttons);
// A Yes/No question; true for Yes.
bool Confirm(const QString& text);
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password = false);

// The text as a box shows it: "\r\n" and a lone "\r" become line breaks.
QString DisplayText(const QString& text);

}
