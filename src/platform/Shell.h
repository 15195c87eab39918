#pragma once
#include <QString>
#include <QUrl>

// Opening an address or a file with the desktop's default program.
namespace Shell {

// What opens them; tests install a recorder so that no browser starts.
class Handler {
public:
    virtual ~Handler() = default;
    virtual bool Open(const QUrl& url) = 0;
};

// Installs a handler (not owned); nullptr restores the desktop services.
void SetHandler(Handler* handler);

// The web or mail address a text stands for: "http(s)://…" and "mailto:…" as given, a bare host
// such as "www.example.co.kr" as http. Anything else (a local path, another scheme) gives an
// invalid QUrl, so that a text from a settings file can never start a program.
QUrl WebAddress(const QString& text);

// Opens a web or mail address; false when the text is no such address or nothing opened it.
bool OpenUrl(const QString& text);
// Opens a local file with the program registered for its kind.
bool OpenFile(const QString& path);

// Moves a file to the user's wastebasket, silently; false when it stays where it was (no trash can
// be had). Nothing is ever moved anywhere else.
bool MoveToTrash(const QString& path);

}
