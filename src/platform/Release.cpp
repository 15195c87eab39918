/*
 * Builds the signed manifest's address from a host, fetches the manifest text and its detached
 * signature, and accepts the manifest only when the signature checks against MakerKey and every
 * line parses. The blocking FetchManifest and the asynchronous ManifestFetch both end in Verify,
 * so the signature is checked before any text is parsed. Find then picks one file's entry, and
 * Download passes that entry's size and digest to http::DownloadFile. Failures are told apart by
 * Result kind: Refused for a missing key, a bad signature, unreadable text or an unlisted file,
 * and Unreachable or Stopped for transport.
 */
#include "platform/Release.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sodium.h>

namespace release {
namespace {

const QString BadSignature = QStringLiteral("받은 배포 목록의 서명이 이 프로그램 제작사의 것이 아니어서 받지 않았습니다.");
const QString Unreadable = QStringLiteral("받은 배포 목록을 읽을 수 없어 받지 않았습니다.");

QUrl SignatureUrl(const QUrl& manifestUrl)
{
    QUrl url = manifestUrl;
    url.setPath(url.path() + ".sig");
    return url;
}

Result Refusal(const QString& why)
{
    return {Result::Refused, why, {}};
}

Result Failed(const QUrl& url, const QString& error, const http::Options& options)
{
    // A transport failure after the stopper fired is reported as Stopped rather than Unreachable,
    // so a user's cancel is told apart from a dead host; a null stopper counts as not stopped.
    const bool stopped = options.stopper && options.stopper->Stopped();
    return {stopped ? Result::Stopped : Result::Unreachable, error, url};
}

}

QByteArray& MakerKey()
{
    // Decoded once from the build's hex setting and returned by non-const reference, so a caller
    // such as a test can replace the key for the rest of the process.
    static QByteArray key = QByteArray::fromHex(VELONA_RELEASE_KEY);
    return key;
}

const Entry* Manifest::Find(const QString& path) const
{
    for (const Entry& e : entries)
        if (e.path == path)
            return &e;
    return nullptr;
}

std::optional<Manifest> ParseManifest(const QByteArray& text)
{
    static const QRegularExpression hex("^[0-9a-fA-F]{64}$");
    Manifest manifest;
    QSet<QString> paths;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // simplified() turns runs of blanks into single spaces before the split, so "a.exe  120
        // <64 hex> 3" yields path a.exe, size 120 and version 3.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3 && fields.size() != 4)
            return std::nullopt;
        Entry e;
        e.path = QString::fromUtf8(fields[0]);
        bool sized = false;
        e.size = fields[1].toLongLong(&sized);
        e.sha256 = QString::fromLatin1(fields[2]).toLower();
        bool versioned = true;
        if (fields.size() == 4)
            e.version = fields[3].toInt(&versioned);
        // One bad line rejects the whole manifest rather than being skipped: a size that is no
        // non-negative number, a digest that is not 64 hex digits, a bad version, an absolute
        // path, any ".." in the path, or a path already seen.
        if (!sized || e.size < 0 || !hex.match(e.sha256).hasMatch() || !versioned || e.version < 0
            || e.path.startsWith('/') || e.path.contains("..") || paths.contains(e.path))
            return std::nullopt;
        paths.insert(e.path);
        manifest.entries << e;
    }
    return manifest;
}

bool SignatureVerifies(const QByteArray& text, const QByteArray& signature, const QByteArray& key)
{
    // Wrong lengths are refused before libsodium is called, and a failed sodium_init counts as no
    // verification.
    if (signature.size() != crypto_sign_BYTES || key.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(text.constData()), quint64(text.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData()))
           == 0;
}

QString InfoFileName(const QString& programFileName)
{
    QString name = programFileName;
    if (name.endsWith("exe"))
        name.chop(3);
    return name.toLower() + "inf";
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QUrl FileUrl(const QString& host, const QString& path)
{
    return QUrl("http://" + host + "/" + path);
}

QUrl ManifestUrl(const QString& host, const QString& programFileName)
{
    return FileUrl(host, "update/" + InfoFileName(programFileName));
}

Result Verify(const QByteArray& text, const QByteArray& signature, Manifest* manifest)
{
    // Checked first, so a build without a key reports that instead of a bad signature.
    if (MakerKey().isEmpty())
        return Refusal(NoKeyText);
    if (!SignatureVerifies(text, signature, MakerKey()))
        return Refusal(BadSignature);
    // Only text whose signature verified is parsed, and *manifest is left untouched on any
    // refusal.
    const std::optional<Manifest> read = ParseManifest(text);
    if (!read)
        return Refusal(Unreadable);
    *manifest = *read;
    return {};
}

Result FetchManifest(const QUrl& manifestUrl, Manifest* manifest, const http::Options& options)
{
    // Checked before any network request, so a build without a key never contacts the host.
    if (MakerKey().isEmpty())
        return Refusal(NoKeyText);
    QByteArray text, signature;
    QString error;
    const QUrl signatureUrl = SignatureUrl(manifestUrl);
    // The manifest comes first; when it fails, the signature is not requested, and Result.address
    // names whichever URL failed.
    if (!http::DownloadBytes(manifestUrl, &text, &error, options))
        return Failed(manifestUrl, error, options);
    if (!http::DownloadBytes(signatureUrl, &signature, &error, options))
        return Failed(signatureUrl, error, options);
    return Verify(text, signature, manifest);
}

ManifestFetch::ManifestFetch(const QUrl& manifestUrl, const http::Options& options, DoneFn done, QObject* parent)
    : QObject(parent)
{
    // Failures on this asynchronous path are reported as Unreachable whatever the options' stopper
    // says.
    const auto fail = [done](const QUrl& url, const QString& error) { done({Result::Unreachable, error, url}, {}); };
    // The signature request starts only from the manifest's completion callback, so the two run
    // one after the other; the text is captured by value for the later Verify, and signature_
    // keeps the second request alive as long as this object.
    manifest_ = std::make_unique<http::AsyncGet>(manifestUrl, options, [=, this](const QByteArray& text, const QString& error) {
        if (!error.isEmpty()) {
            fail(manifestUrl, error);
            return;
        }
        const QUrl signatureUrl = SignatureUrl(manifestUrl);
        signature_ = std::make_unique<http::AsyncGet>(
            signatureUrl, options, [text, fail, done, signatureUrl](const QByteArray& signature, const QString& error) {
                if (!error.isEmpty()) {
                    fail(signatureUrl, error);
                    return;
                }
                Manifest manifest;
                const Result result = Verify(text, signature, &manifest);
                done(result, manifest);
            });
    });
}

ManifestFetch::~ManifestFetch() = default;

Result Find(const Manifest& manifest, const QString& path, const Entry** entry)
{
    *entry = manifest.Find(path);
    if (*entry)
        return {};
    return Refusal(QStringLiteral("배포 목록에 없는 파일이라 받지 않았습니다: %1").arg(path));
}

Result Download(const QUrl& url, const Entry& entry, const QString& target, const http::ProgressFn& progress,
                http::Options options, QFileDevice::Permissions added)
{
    // options arrives by value, so the listed size and digest are set on this copy without
    // touching the caller's options.
    options.expectedSize = entry.size;
    options.sha256 = entry.sha256;
    QString error;
    if (http::DownloadFile(url, target, progress, &error, options, added))
        return {};
    return Failed(url, error, options);
}

}
