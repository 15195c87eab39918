#pragma once
#include <QProcess>
#include <QSize>
#include <QString>

// An Xvfb server of the given screen size, without a window manager, on a display number of its own
// choosing (no race between parallel runs), for the object's lifetime.
class XvfbServer {
public:
    explicit XvfbServer(QSize screen = {1024, 768});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":<number>", or empty when the server did not start (error() says why).
    QString display() const { return display_; }
    QString error() const { return error_; }

private:
    QProcess server_;
    QString display_;
    QString error_;
};
