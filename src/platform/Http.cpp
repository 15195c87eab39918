#include "platform/Http.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QSslSocket>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace http {
namespace {

constexpr int kMaxRedirects = 10;
// What DownloadBytes and AsyncGet keep in memory at most.
constexpr qint64 kMaxInMemory = 4 << 20;
// The longest answer head taken; beyond it the answer is not one of a web server.
constexpr qsizetype kMaxHead = 64 << 10;

// One HTTP/1.1 answer as it arrives on its connection: the head, then the body in the framing that
// the head names. The body's end is known only from that framing (the zero-length last chunk, the
// announced length, or with neither the connection's close), so it is read here and not through
// QNetworkAccessManager: that hides the framing, and when the connection closes while it waits for
// more of a chunked body it may end the reply as whole without an error.
class Answer {
public:
    // Takes bytes as they arrive and adds the body's bytes among them to *body. False when they
    // are not an HTTP answer.
    bool feed(const QByteArray& bytes, QByteArray* body)
    {
        pending_ += bytes;
        while (state_ != Broken && state_ != Done) {
            if (state_ == Data || state_ == Sized) {
                const qint64 n = qMin<qint64>(left_, pending_.size());
                *body += pending_.first(n);
                pending_.remove(0, n);
                left_ -= n;
                if (left_ > 0)
                    return true;
                state_ = state_ == Sized ? Done : ChunkEnd;
                continue;
            }
            if (state_ == UntilClose) {
                *body += std::exchange(pending_, {});
                return true;
            }
            const qsizetype eol = pending_.indexOf('\n');
            if (eol < 0) {
                if (pending_.size() > kMaxHead)
                    state_ = Broken;
                return state_ != Broken;
            }
            QByteArray line = pending_.first(eol);
            pending_.remove(0, eol + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            takeLine(line);
        }
        return state_ != Broken;
    }

    bool hasHead() const { return state_ > Headers && state_ != Broken; }
    // Whether the body's end came; `closed` when the connection has closed.
    bool complete(bool closed) const { return state_ == Done || (closed && state_ == UntilClose); }
    int status() const { return status_; }
    const QByteArray& reason() const { return reason_; }
    // The length that the head announced and frames the body with; -1 with none.
    qint64 length() const { return length_; }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [n, value] : headers_)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }

private:
    enum State { StatusLine, Headers, Sized, UntilClose, ChunkSize, Data, ChunkEnd, Trailer, Done, Broken };

    void takeLine(const QByteArray& line)
    {
        switch (state_) {
        case StatusLine: {
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            status_ = parts.size() >= 2 && line.startsWith("HTTP/1.") ? parts[1].toInt(&ok) : 0;
            if (!ok || status_ < 100 || status_ > 999) {
                state_ = Broken;
                return;
            }
            reason_ = line.mid(parts[0].size() + parts[1].size() + 2);
            headers_.clear();
            headBytes_ = line.size();
            state_ = Headers;
            return;
        }
        case Headers:
            headBytes_ += line.size();
            if (headBytes_ > kMaxHead) {
                state_ = Broken;
            } else if (line.isEmpty()) {
                state_ = bodyState();
            } else if ((line[0] == ' ' || line[0] == '\t') && !headers_.isEmpty()) {
                headers_.last().second += ' ' + line.trimmed();
            } else {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    state_ = Broken;
                else
                    headers_.append({line.first(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            return;
        case ChunkSize: {
            // "1f40;name=value"
            bool ok = false;
            const QByteArray size = line.split(';').first().trimmed();
            left_ = size.toLongLong(&ok, 16);
            state_ = !ok || left_ < 0 ? Broken : left_ == 0 ? Trailer : Data;
            return;
        }
        case ChunkEnd:
            state_ = line.isEmpty() ? ChunkSize : Broken;
            return;
        case Trailer:
            if (line.isEmpty())
                state_ = Done;
            return;
        default:
            return;
        }
    }

    // How the body that follows the head is framed.
    State bodyState()
    {
        if (status_ < 200) {
            // An interim answer; the real one follows.
            status_ = 0;
            return StatusLine;
        }
        if (status_ == 204 || status_ == 304)
            return Done;
        const QByteArray coding = header("Transfer-Encoding").trimmed().toLower();
        if (!coding.isEmpty())
            return coding.endsWith("chunked") ? ChunkSize : UntilClose;
        if (const QByteArray length = header("Content-Length"); !length.isEmpty()) {
            bool ok = false;
            length_ = left_ = length.toLongLong(&ok);
            if (!ok || length_ < 0)
                return Broken;
            return length_ == 0 ? Done : Sized;
        }
        return UntilClose;
    }

    State state_ = StatusLine;
    QByteArray pending_;
    int status_ = 0;
    QByteArray reason_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    qsizetype headBytes_ = 0;
    qint64 length_ = -1;
    qint64 left_ = 0;
};

QByteArray requestFor(const QUrl& url, const Options& options)
{
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QList<QPair<QByteArray, QByteArray>> headers{
        // No cached copy: proxies and server caches must not answer with an outdated one either.
        {"Cache-Control", "no-cache"},
        {"Pragma", "no-cache"},
        // The file's own bytes, so that the announced size is the size being received.
        {"Accept-Encoding", "identity"},
    };
    for (const auto& [name, value] : options.headers) {
        const auto same = [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; };
        if (const auto at = std::find_if(headers.begin(), headers.end(), same); at != headers.end())
            at->second = value;
        else
            headers.append({name, value});
    }
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " +
                         url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    // One answer per connection, which may then end with the connection's close.
    return request + "Connection: close\r\n\r\n";
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}

void Stopper::Stop()
{
    stopped_ = true;
    if (stop_)
        stop_();
}

// Takes each chunk of a 200 answer's body; gives an error text when it can't keep it.
using Sink = std::function<QString(const QByteArray&)>;

// One GET. It either runs to its end inside a local event loop (run) or reports its end (start).
class Transfer {
public:
    Transfer(const QUrl& url, const Sink& sink, const ProgressFn& progress, const Options& options)
        : url_(url), sink_(sink), progress_(progress), options_(options)
    {
        idle_.setSingleShot(true);
        idle_.setInterval(options.timeoutMs);
        QObject::connect(&idle_, &QTimer::timeout, [this] { stop(TimedOut); });
        rate_.setInterval(options.rateWindowMs);
        QObject::connect(&rate_, &QTimer::timeout, [this] {
            if (received_ - windowStart_ < qint64(options_.leastBytesPerSecond) * options_.rateWindowMs / 1000)
                stop(TooSlow);
            windowStart_ = received_;
        });
        if (!options.sha256.isEmpty())
            hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
        if (options.stopper)
            options.stopper->stop_ = [this] { stop(Stopped); };
    }
    ~Transfer()
    {
        if (options_.stopper)
            options_.stopper->stop_ = nullptr;
        drop();
    }

    // Sends the request; `finished` is called once the transfer ended, with result() set.
    void start(std::function<void()> finished)
    {
        finished_ = std::move(finished);
        status(QString("Connecting to %1.").arg(url_.host()));
        idle_.start();
        if (options_.leastBytesPerSecond > 0 && options_.rateWindowMs > 0)
            rate_.start();
        if (options_.stopper && options_.stopper->Stopped())
            stop(Stopped);
        else
            open(url_);
    }

    // Empty when the whole body arrived with status 200 (and the expected size and digest).
    QString run()
    {
        QEventLoop loop;
        start([&loop] { loop.quit(); });
        if (!done_)
            loop.exec();
        return result_;
    }

    const QString& result() const { return result_; }

private:
    enum Stop { None, TimedOut, TooSlow, NotHttp, RedirectRefused, TooManyRedirects, WrongSize, SinkFailed, Stopped };

    void status(const QString& text) const
    {
        if (options_.onStatus)
            options_.onStatus(text);
    }

    // Connects to url's host and asks for it.
    void open(const QUrl& url)
    {
        drop();
        current_ = url;
        answer_ = {};
        const bool tls = url.scheme().compare("https", Qt::CaseInsensitive) == 0;
        auto* ssl = tls ? new QSslSocket : nullptr;
        sockets_.emplace_back(ssl ? ssl : new QTcpSocket);
        QTcpSocket* socket = sockets_.back().get();
        const auto send = [this, socket] {
            if (!connected_)
                status("Connected.");
            connected_ = true;
            socket->write(requestFor(current_, options_));
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
            idle_.start();
            read();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closed(); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, socket](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return closed();
            socketError_ = socket->errorString();
            finish();
        });
        if (ssl) {
            QObject::connect(ssl, &QSslSocket::encrypted, ssl, send);
            ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
        } else {
            QObject::connect(socket, &QTcpSocket::connected, socket, send);
            socket->connectToHost(url.host(), quint16(url.port(80)));
        }
    }

    // Leaves the current connection; its socket goes with the transfer.
    void drop()
    {
        if (sockets_.empty())
            return;
        sockets_.back()->disconnect();
        sockets_.back()->abort();
    }

    void read()
    {
        if (done_)
            return;
        QByteArray body;
        const bool hadHead = answer_.hasHead();
        if (!answer_.feed(sockets_.back()->readAll(), &body))
            return stop(NotHttp);
        if (!hadHead && answer_.hasHead() && !headArrived())
            return;
        take(body);
        if (!done_ && answer_.complete(false))
            finish();
    }

    // False when the transfer does not go on with this answer.
    bool headArrived()
    {
        const int code = answer_.status();
        if (isRedirect(code) && options_.followRedirects && !answer_.header("Location").isEmpty()) {
            const QUrl to = current_.resolved(QUrl::fromEncoded(answer_.header("Location")));
            if (to.scheme().compare(url_.scheme(), Qt::CaseInsensitive) != 0) {
                redirectRefused_ = to;
                stop(RedirectRefused);
            } else if (++redirects_ > kMaxRedirects) {
                stop(TooManyRedirects);
            } else {
                open(to);
            }
            return false;
        }
        if (code != 200) {
            // An error answer is known by its status line.
            finish();
            return false;
        }
        if (options_.expectedSize >= 0 && answer_.length() >= 0 && answer_.length() != options_.expectedSize) {
            stop(WrongSize);
            return false;
        }
        if (progress_)
            progress_(0, qMax<qint64>(answer_.length(), 0));
        return true;
    }

    void closed()
    {
        if (done_)
            return;
        read();
        if (done_)
            return;
        if (!answer_.hasHead())
            socketError_ = sockets_.back()->errorString();
        else
            cutShort_ = !answer_.complete(true);
        finish();
    }

    void stop(Stop why)
    {
        if (stop_ == None)
            stop_ = why;
        finish();
    }

    void finish()
    {
        if (done_)
            return;
        done_ = true;
        idle_.stop();
        rate_.stop();
        drop();
        status("Disconnected.");
        result_ = outcome();
        if (finished_)
            finished_();
    }

    // Keeps a piece of a 200 answer's body and reports it: the forms want a report for every piece.
    void take(const QByteArray& chunk)
    {
        if (chunk.isEmpty() || stop_ != None)
            return;
        if (options_.expectedSize >= 0 && received_ + chunk.size() > options_.expectedSize)
            return stop(WrongSize);
        received_ += chunk.size();
        if (hash_)
            hash_->addData(chunk);
        sinkError_ = sink_(chunk);
        if (!sinkError_.isEmpty())
            stop(SinkFailed);
        else if (progress_)
            progress_(received_, qMax<qint64>(answer_.length(), 0));
    }

    QString outcome() const
    {
        const QString address = url_.toDisplayString();
        switch (stop_) {
        case TimedOut:
            return QString("서버의 응답이 없어 받기를 멈췄습니다: %1").arg(address);
        case TooSlow:
            return QString("받는 속도가 너무 느려 받기를 멈췄습니다: %1").arg(address);
        case NotHttp:
            return QString("서버의 응답이 올바르지 않습니다: %1").arg(address);
        case RedirectRefused:
            return QString("다른 방식의 주소로 넘기는 응답이라 따르지 않았습니다: %1").arg(redirectRefused_.toDisplayString());
        case TooManyRedirects:
            return QString("다른 주소로 넘기는 응답이 너무 많습니다: %1").arg(address);
        case WrongSize:
            return wrongSize();
        case SinkFailed:
            return sinkError_;
        case Stopped:
            return StoppedText;
        case None:
            break;
        }
        if (!socketError_.isEmpty())
            return QString("서버에 연결할 수 없습니다: %1 (%2)").arg(address, socketError_);
        if (answer_.status() != 200)
            return QString("HTTP/1.1 %1 %2").arg(answer_.status()).arg(QString::fromLatin1(answer_.reason()));
        if (cutShort_)
            return QString("파일을 끝까지 받지 못했습니다: %1 (%2 / %3 바이트)")
                .arg(address)
                .arg(received_)
                .arg(qMax<qint64>(answer_.length(), 0));
        if (options_.expectedSize >= 0 && received_ != options_.expectedSize)
            return wrongSize();
        if (hash_ && QString::fromLatin1(hash_->result().toHex()).compare(options_.sha256.trimmed(), Qt::CaseInsensitive) != 0)
            return QString("받은 파일이 확인 값(SHA-256)과 맞지 않습니다: %1").arg(address);
        return {};
    }

    QString wrongSize() const
    {
        return QString("받은 파일의 크기가 정해진 크기(%2 바이트)와 맞지 않습니다: %1")
            .arg(url_.toDisplayString())
            .arg(options_.expectedSize);
    }

    QUrl url_;
    Sink sink_;
    ProgressFn progress_;
    Options options_;
    std::function<void()> finished_;
    // Every connection of the transfer (one more for each redirect), the last the current one; a
    // socket left in its own signal can only go later.
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    QUrl current_;
    Answer answer_;
    std::unique_ptr<QCryptographicHash> hash_;
    QTimer idle_;
    QTimer rate_;
    Stop stop_ = None;
    bool connected_ = false;
    bool cutShort_ = false;
    bool done_ = false;
    int redirects_ = 0;
    QUrl redirectRefused_;
    QString socketError_;
    QString sinkError_;
    QString result_;
    qint64 received_ = 0;
    qint64 windowStart_ = 0;
};

namespace {

bool validUrl(const QUrl& url, QString* error)
{
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https"))
        return true;
    *error = QString("받을 수 없는 주소입니다: %1").arg(url.toDisplayString());
    return false;
}

Sink memorySink(QByteArray& received, const QUrl& url)
{
    return [&received, url](const QByteArray& chunk) {
        if (received.size() + chunk.size() > kMaxInMemory)
            return QString("받은 내용이 너무 큽니다: %1").arg(url.toDisplayString());
        received += chunk;
        return QString();
    };
}

}

bool DownloadFile(const QUrl& url, const QString& target, const ProgressFn& progress, QString* error,
                  const Options& options, QFileDevice::Permissions added)
{
    if (!validUrl(url, error))
        return false;
    QSaveFile file(target);
    const auto cannotSave = [&] { return QString("파일을 저장할 수 없습니다: %1 (%2)").arg(target, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotSave();
        return false;
    }
    const Sink sink = [&](const QByteArray& chunk) {
        return file.write(chunk) == chunk.size() ? QString() : cannotSave();
    };
    *error = Transfer(url, sink, progress, options).run();
    if (!error->isEmpty())
        return false;  // the temporary file goes with file
    if (added && !file.setPermissions(file.permissions() | added)) {
        *error = cannotSave();
        return false;
    }
    if (!file.commit()) {
        *error = cannotSave();
        return false;
    }
    return true;
}

bool DownloadBytes(const QUrl& url, QByteArray* body, QString* error, const Options& options)
{
    if (!validUrl(url, error))
        return false;
    QByteArray received;
    *error = Transfer(url, memorySink(received, url), {}, options).run();
    if (!error->isEmpty())
        return false;
    *body = received;
    return true;
}

AsyncGet::AsyncGet(const QUrl& url, const Options& options, DoneFn done, QObject* parent) : QObject(parent)
{
    QString error;
    if (!validUrl(url, &error)) {
        QMetaObject::invokeMethod(this, [done, error] { done({}, error); }, Qt::QueuedConnection);
        return;
    }
    transfer_ = std::make_unique<Transfer>(url, memorySink(body_, url), ProgressFn{}, options);
    // Reported after the reply's own signal has returned, so that `done` may delete this object.
    transfer_->start([this, done] {
        QMetaObject::invokeMethod(
            this, [this, done] { done(transfer_->result().isEmpty() ? body_ : QByteArray(), transfer_->result()); },
            Qt::QueuedConnection);
    });
}

AsyncGet::~AsyncGet() = default;

}
