#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// Blocking HTTP downloads for the GUI thread: the caller waits while a local event loop keeps the
// windows painted and responsive.
namespace http {

// Bytes received so far and the size the server announced (0 when it announced none). The first
// report, with 0 received, comes when the answer's headers arrived: the transfer begins.
using ProgressFn = std::function<void(qint64 received, qint64 total)>;

struct Options {
    // Longest silence (connecting included) before the transfer is given up, in milliseconds.
    int timeoutMs = 30000;
    // Redirects are followed within the request's own scheme; when false a redirect answer is a
    // failure whose text is its status line (such as "HTTP/1.1 302 Found").
    bool followRedirects = true;
    // Extra request headers (user agent, accepted types).
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the SHA-256 (hex) that the whole body must have: a body with another digest is a
    // failure and is not kept, so that a program file is never put in place unchecked.
    QString sha256;
    // The connection's states as short texts for a status line: "Connecting to <host>.",
    // "Connected.", "Disconnected.".
    std::function<void(const QString&)> onStatus;
};

// Fetches url (http or https) into target. No cached copy is used. The body goes to a temporary
// file beside target, which replaces target only when the whole body arrived with status 200 (and
// with the expected digest): an error answer, a cut connection, the time limit or another digest
// leave target as it was and no temporary file.
// On failure *error holds the status line of an error answer ("HTTP/1.1 404 Not Found") or a Korean
// text naming the cause.
bool DownloadFile(const QUrl& url, const QString& target, const ProgressFn& progress, QString* error,
                  const Options& options = {});

// The same, into memory: for small texts such as version information.
bool DownloadBytes(const QUrl& url, QByteArray* body, QString* error, const Options& options = {});

// SHA-256 of a file's bytes in lower-case hex, for comparing a downloaded program or library with its
// published digest before it is used; empty when the file can't be read.
QString FileSha256(const QString& path);

}
