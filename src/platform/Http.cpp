#include "platform/Http.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace http {
namespace {

constexpr int kMaxRedirects = 10;
// What DownloadBytes and AsyncGet keep in memory at most.
constexpr qint64 kMaxInMemory = 4 << 20;

QNetworkRequest makeRequest(const QUrl& url, const Options& options)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Proxies and server caches must not answer with an outdated copy either.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // The file's own bytes, so that the announced size is the size being received.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    return request;
}

int statusOf(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
        if (reply_)
            reply_->disconnect();
    }

    // Sends the request; `finished` is called once the transfer ended, with result() set.
    void start(std::function<void()> finished)
    {
        finished_ = std::move(finished);
        reply_.reset(nam_.get(makeRequest(url_, options_)));
        QObject::connect(reply_.get(), &QNetworkReply::redirected, [this](const QUrl& to) {
            if (to.scheme().compare(url_.scheme(), Qt::CaseInsensitive) == 0) {
                emit reply_->redirectAllowed();
            } else {
                redirectRefused_ = to;
                stop(RedirectRefused);
            }
        });
        QObject::connect(reply_.get(), &QNetworkReply::readyRead, [this] {
            idle_.start();
            take();
        });
        QObject::connect(reply_.get(), &QNetworkReply::metaDataChanged, [this] {
            if (begun_ || statusOf(reply_.get()) == 0)
                return;
            begun_ = true;
            status("Connected.");
            if (statusOf(reply_.get()) != 200)
                return;
            if (options_.expectedSize >= 0 && announcedLength() >= 0 && announcedLength() != options_.expectedSize) {
                stop(WrongSize);
                return;
            }
            if (progress_)
                progress_(0, qMax<qint64>(announcedLength(), 0));
        });
        QObject::connect(reply_.get(), &QNetworkReply::finished, [this] { finish(); });
        status(QString("Connecting to %1.").arg(url_.host()));
        idle_.start();
        if (options_.leastBytesPerSecond > 0 && options_.rateWindowMs > 0)
            rate_.start();
        if (options_.stopper && options_.stopper->Stopped())
            stop(Stopped);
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
    enum Stop { None, TimedOut, TooSlow, RedirectRefused, WrongSize, SinkFailed, Stopped };

    void status(const QString& text) const
    {
        if (options_.onStatus)
            options_.onStatus(text);
    }

    void stop(Stop why)
    {
        if (stop_ == None)
            stop_ = why;
        if (reply_)
            reply_->abort();
    }

    void finish()
    {
        if (done_)
            return;
        idle_.stop();
        rate_.stop();
        take();
        status("Disconnected.");
        result_ = outcome();
        done_ = true;
        if (finished_)
            finished_();
    }

    // Qt throttles its own progress signal; the forms want a report for every chunk.
    void take()
    {
        if (!reply_->isOpen() || stop_ != None)
            return;
        const QByteArray chunk = reply_->readAll();
        if (chunk.isEmpty() || statusOf(reply_.get()) != 200)
            return;
        if (options_.expectedSize >= 0 && received_ + chunk.size() > options_.expectedSize) {
            stop(WrongSize);
            return;
        }
        received_ += chunk.size();
        if (hash_)
            hash_->addData(chunk);
        sinkError_ = sink_(chunk);
        if (!sinkError_.isEmpty())
            stop(SinkFailed);
        else if (progress_)
            progress_(received_, qMax<qint64>(announcedLength(), 0));
    }

    // -1 when the server announced no length.
    qint64 announcedLength() const
    {
        bool known = false;
        const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        return known ? length : -1;
    }

    QString outcome() const
    {
        const QString address = url_.toDisplayString();
        switch (stop_) {
        case TimedOut:
            return QString("서버의 응답이 없어 받기를 멈췄습니다: %1").arg(address);
        case TooSlow:
            return QString("받는 속도가 너무 느려 받기를 멈췄습니다: %1").arg(address);
        case RedirectRefused:
            return QString("다른 방식의 주소로 넘기는 응답이라 따르지 않았습니다: %1").arg(redirectRefused_.toDisplayString());
        case WrongSize:
            return wrongSize();
        case SinkFailed:
            return sinkError_;
        case Stopped:
            return StoppedText;
        case None:
            break;
        }
        const int status = statusOf(reply_.get());
        if (status != 0 && status != 200) {
            const QString reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            return QString("HTTP/1.1 %1 %2").arg(status).arg(reason);
        }
        if (reply_->error() == QNetworkReply::RemoteHostClosedError && status == 200)
            return QString("파일을 끝까지 받지 못했습니다: %1 (%2 / %3 바이트)")
                .arg(address)
                .arg(received_)
                .arg(qMax<qint64>(announcedLength(), 0));
        if (reply_->error() != QNetworkReply::NoError)
            return QString("서버에 연결할 수 없습니다: %1 (%2)").arg(address, reply_->errorString());
        if (status != 200)
            return QString("서버의 응답이 올바르지 않습니다: %1").arg(address);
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
    QNetworkAccessManager nam_;
    std::unique_ptr<QNetworkReply> reply_;
    std::unique_ptr<QCryptographicHash> hash_;
    QTimer idle_;
    QTimer rate_;
    Stop stop_ = None;
    bool begun_ = false;
    bool done_ = false;
    QUrl redirectRefused_;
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
