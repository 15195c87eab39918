#pragma once
#include "platform/Shell.h"

#include <QList>

// Stands in for the desktop while it lives: every address opened is kept in order, none opens.
class RecordingShell : public Shell::Handler {
public:
    RecordingShell() { Shell::SetHandler(this); }
    ~RecordingShell() override { Shell::SetHandler(nullptr); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }

    QList<QUrl> opened;
};
