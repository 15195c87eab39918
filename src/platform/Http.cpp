#include "platform/Http.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace http {
namespace {

constexpr int kMaxRedirects = 10;

// Takes each chunk of a 200 answer's body; gives an error text when it can't keep it.
using Sink = std::function<QString(const QByteArray&)>;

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

// One GET, run to its end inside a local event loop.
class Transfer {
public:
    Transfer(const QUrl& url, const Sink& sink, const ProgressFn& progress, const Options& options)
        : url_(url), sink_(sink), progress_(progress), onStatus_(options.onStatus)
    {
        idle_.setSingleShot(true);
        idle_.setInterval(options.timeoutMs);
        QObject::connect(&idle_, &QTimer::timeout, [this] { stop(TimedOut); });
        reply_.reset(nam_.get(makeRequest(url, options)));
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
            if (progress_ && statusOf(reply_.get()) == 200)
                progress_(0, qMax<qint64>(announcedLength(), 0));
        });
        QObject::connect(reply_.get(), &QNetworkReply::finished, &loop_, &QEventLoop::quit);
    }
    ~Transfer() { reply_->disconnect(); }

    // Empty when the whole body arrived with status 200.
    QString run()
    {
        status(QString("Connecting to %1.").arg(url_.host()));
        idle_.start();
        if (!reply_->isFinished())
            loop_.exec();
        idle_.stop();
        take();
        status("Disconnected.");
        return outcome();
    }

private:
    enum Stop { None, TimedOut, RedirectRefused, SinkFailed };

    void status(const QString& text) const
    {
        if (onStatus_)
            onStatus_(text);
    }

    void stop(Stop why)
    {
        if (stop_ == None)
            stop_ = why;
        reply_->abort();
    }

    // Qt throttles its own progress signal; the forms want a report for every chunk.
    void take()
    {
        if (!reply_->isOpen() || stop_ != None)
            return;
        const QByteArray chunk = reply_->readAll();
        if (chunk.isEmpty() || statusOf(reply_.get()) != 200)
            return;
        received_ += chunk.size();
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
        case RedirectRefused:
            return QString("다른 방식의 주소로 넘기는 응답이라 따르지 않았습니다: %1").arg(redirectRefused_.toDisplayString());
        case SinkFailed:
            return sinkError_;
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
        return {};
    }

    QUrl url_;
    Sink sink_;
    ProgressFn progress_;
    std::function<void(const QString&)> onStatus_;
    QNetworkAccessManager nam_;
    std::unique_ptr<QNetworkReply> reply_;
    QEventLoop loop_;
    QTimer idle_;
    Stop stop_ = None;
    bool begun_ = false;
    QUrl redirectRefused_;
    QString sinkError_;
    qint64 received_ = 0;
};

bool fetch(const QUrl& url, const Sink& sink, const ProgressFn& progress, QString* error, const Options& options)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https")) {
        *error = QString("받을 수 없는 주소입니다: %1").arg(url.toDisplayString());
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const Sink hashing = [&](const QByteArray& chunk) {
        hash.addData(chunk);
        return sink(chunk);
    };
    Transfer transfer(url, options.sha256.isEmpty() ? sink : hashing, progress, options);
    *error = transfer.run();
    if (error->isEmpty() && !options.sha256.isEmpty()
        && QString::fromLatin1(hash.result().toHex()).compare(options.sha256.trimmed(), Qt::CaseInsensitive) != 0)
        *error = QString("받은 파일이 확인 값(SHA-256)과 맞지 않습니다: %1").arg(url.toDisplayString());
    return error->isEmpty();
}

}

bool DownloadFile(const QUrl& url, const QString& target, const ProgressFn& progress, QString* error,
                  const Options& options)
{
    QSaveFile file(target);
    const auto cannotSave = [&] { return QString("파일을 저장할 수 없습니다: %1 (%2)").arg(target, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotSave();
        return false;
    }
    const Sink sink = [&](const QByteArray& chunk) {
        return file.write(chunk) == chunk.size() ? QString() : cannotSave();
    };
    if (!fetch(url, sink, progress, error, options))
        return false;  // the temporary file goes with file
    if (!file.commit()) {
        *error = cannotSave();
        return false;
    }
    return true;
}

bool DownloadBytes(const QUrl& url, QByteArray* body, QString* error, const Options& options)
{
    QByteArray received;
    const Sink sink = [&](const QByteArray& chunk) {
        received += chunk;
        return QString();
    };
    if (!fetch(url, sink, {}, error, options))
        return false;
    *body = received;
    return true;
}

QString FileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

}
