#pragma once
#include <QString>

class QLabel;
class QPlainTextEdit;

// The surem library's result texts; 1 and 79 mean success and have no text of their own.
QString SuremResultText(int code);
// The Xroshot library's call codes (what a call returns) and the service's result codes.
QString XroshotCallText(int code);
QString XroshotResultText(int code);

// The rule of every SMS message box, run after each change: characters that code page 949 lacks
// (they could not be sent) are taken out with a message; a text over `limit` bytes is cut to its
// first whole characters within the limit, the caret goes to the end and "더 이상 입력 할 수
// 없습니다." shows; the counter shows the byte count followed by `counterSuffix` ("/80").
void LimitMessageBytes(QPlainTextEdit* memo, QLabel* counter, int limit, const QString& counterSuffix);

// Appends `text` to `message` when the result stays within `limit` bytes; false when it would not.
bool AppendWithinBytes(QString& message, const QString& text, int limit);

// Waits `ms` milliseconds while the window repaints; typing and clicks wait until it is over.
void Wait(int ms);

// The hourglass while a scope runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
