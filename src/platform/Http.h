#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// HTTP downloads. The blocking ones are for the GUI thread: the caller waits while a local event
// loop keeps the windows painted and responsive. AsyncGet does not wait at all.
namespace http {

class Transfer;

// Bytes received so far and the size the server announced (0 when it announced none). The first
// report, with 0 received, comes when the answer's headers arrived: the transfer begins.
using ProgressFn = std::function<void(qint64 received, qint64 total)>;

// Ends a transfer while it runs (the user's 취소 or close box); the transfer fails with StoppedText.
// A stopper that was stopped before the transfer began stops it at once.
class Stopper {
public:
    void Stop();
    bool Stopped() const { return stopped_; }

private:
    friend class Transfer;
    std::function<void()> stop_;
    bool stopped_ = false;
};
inline const char* const StoppedText = "받기를 멈췄습니다.";

struct Options {
    // Longest silence (connecting included) before the transfer is given up, in milliseconds.
    int timeoutMs = 30000;
    // The whole transfer's limit: in every span of rateWindowMs at least leastBytesPerSecond must
    // arrive on average, so that a server trickling a byte now and then cannot hold it for ever.
    int leastBytesPerSecond = 512;
    int rateWindowMs = 30000;
    // Redirects are followed within the request's own scheme; when false a redirect answer is a
    // failure whose text is its status line (such as "HTTP/1.1 302 Found").
    bool followRedirects = true;
    // Extra request headers (user agent, accepted types).
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set (not -1), the size the body must have: an announced length other than it fails
    // before the body is read, and a longer body is stopped as soon as it passes it.
    qint64 expectedSize = -1;
    // When set, the SHA-256 (hex) that the whole body must have: a body with another digest is a
    // failure and is not kept.
    QString sha256;
    // The connection's states as short texts for a status line: "Connecting to <host>.",
    // "Connected.", "Disconnected.".
    std::function<void(const QString&)> onStatus;
    Stopper* stopper = nullptr;
};

// Fetches url (http or https) into target. No cached copy is used. The body goes to a temporary
// file beside target, which replaces target only when the whole body arrived with status 200 (and
// with the expected size and digest): an error answer, a cut connection, a time limit, a stop or
// another size or digest leave target as it was and no temporary file. The new file gets `added`
// permissions (a program's execute bits) before it takes target's place.
// On failure *error holds the status line of an error answer ("HTTP/1.1 404 Not Found") or a Korean
// text naming the cause.
bool DownloadFile(const QUrl& url, const QString& target, const ProgressFn& progress, QString* error,
                  const Options& options = {}, QFileDevice::Permissions added = {});

// The same, into memory: for small texts such as a release manifest.
bool DownloadBytes(const QUrl& url, QByteArray* body, QString* error, const Options& options = {});

// A GET into memory that returns at once; `done` is called on this thread when it ended, with an
// empty error when the whole body arrived with status 200. Deleting the object abandons the fetch.
class AsyncGet : public QObject {
public:
    using DoneFn = std::function<void(const QByteArray& body, const QString& error)>;
    AsyncGet(const QUrl& url, const Options& options, DoneFn done, QObject* parent = nullptr);
    ~AsyncGet() override;

private:
    std::unique_ptr<Transfer> transfer_;
    QByteArray body_;
};

}
