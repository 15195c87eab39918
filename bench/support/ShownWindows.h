#pragma once
// The top-level windows that the programs on an X server show, as the server maps them: without a
// window manager every one is a child of the root window, so its map event is the moment it shows,
// and a change of its size while shown (a window maximizing itself) is seen as well.
#include <QSet>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct xcb_connection_t;

struct ShownWindow {
    quint32 id = 0;
    QString title;
    QSize size;
    bool popup = false; // a menu or tooltip, placed by the program itself
    qint64 pid = 0; // the program's own word (_NET_WM_PID), 0 when it gives none
    std::chrono::steady_clock::time_point at;
};

class ShownWindows {
public:
    explicit ShownWindows(const QString& display);
    ~ShownWindows();
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // Forgets the windows shown so far.
    void clear();
    // The next window shown, or shown window resized, that `wanted` accepts, within `timeoutMs`.
    std::optional<ShownWindow> wait(const std::function<bool(const ShownWindow&)>& wanted, int timeoutMs);

private:
    ShownWindow describe(quint32 window);

    xcb_connection_t* connection_ = nullptr;
    QSet<quint32> mapped_;
    quint32 utf8String_ = 0;
    quint32 netWmName_ = 0;
    quint32 netWmPid_ = 0;
};
