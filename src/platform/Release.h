#pragma once
#include "platform/Http.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The maker's releases. Every file the program downloads is listed, with its size and SHA-256, in
// a manifest on the host that the maker signs (Ed25519); the program pins the maker's public key
// and takes a file only when the manifest's signature verifies and the file is the listed one.
namespace release {

// The maker's public key (32 bytes), a setting of the build; empty in a copy built without one,
// which downloads nothing. A build of the tests without one pins a test key made for it.
QByteArray& MakerKey();
// Shown where a download would be offered in a copy without the key.
inline const char* const NoKeyText = "이 프로그램에는 배포 서명 키가 없어 파일을 받을 수 없습니다.";

struct Entry {
    QString path;        // on the host, without the leading "/": "upfile/vlutil.exe"
    qint64 size = 0;
    QString sha256;      // lower-case hex
    int version = 0;     // a program file's version number; 0 for other files
};

struct Manifest {
    QList<Entry> entries;
    const Entry* Find(const QString& path) const;
};

// The manifest's text: one line per file, "<path> <size> <sha256> [<version>]" separated by blanks;
// blank lines and lines beginning with "#" are skipped. Nothing when a line is malformed or a path
// comes twice.
std::optional<Manifest> ParseManifest(const QByteArray& text);
// True when signature (64 bytes) is key's Ed25519 signature of text.
bool SignatureVerifies(const QByteArray& text, const QByteArray& signature, const QByteArray& key);

// The name of a program file's info file, which holds the signed manifest on a host: the name with
// one trailing "exe" removed, in lower case, followed by "inf" ("Velona.exe" gives "velona.inf",
// "VELONA.EXE" "velona.exeinf").
QString InfoFileName(const QString& programFileName);
// The running program's file name.
QString ProgramFileName();
// "http://" + host + "/" + path.
QUrl FileUrl(const QString& host, const QString& path);
// The manifest on a host: its "update/" folder and the info file of the program file (by default
// the running one's); the signature lies beside it with ".sig" appended.
QUrl ManifestUrl(const QString& host, const QString& programFileName = ProgramFileName());

struct Result {
    enum Kind {
        Done,
        Unreachable,  // no answer, an error answer, a cut or wrong body: text is the cause
        Refused,      // no key, a bad signature or an unlisted file: text says so in Korean
        Stopped,      // the user stopped it
    };
    Kind kind = Done;
    QString text;
    QUrl address;  // what could not be fetched, when it is unreachable or stopped
    bool Ok() const { return kind == Done; }
};

// Checks the manifest's signature against the maker's key and reads it.
Result Verify(const QByteArray& text, const QByteArray& signature, Manifest* manifest);
// Fetches the manifest and its signature (blocking, the windows stay responsive) and verifies them.
Result FetchManifest(const QUrl& manifestUrl, Manifest* manifest, const http::Options& options);
// The same without waiting: `done` is called on this thread once it is decided (it may deleteLater
// the fetch, not delete it).
class ManifestFetch : public QObject {
public:
    using DoneFn = std::function<void(const Result&, const Manifest&)>;
    ManifestFetch(const QUrl& manifestUrl, const http::Options& options, DoneFn done, QObject* parent = nullptr);
    ~ManifestFetch() override;

private:
    std::unique_ptr<http::AsyncGet> manifest_, signature_;
};

// The listed entry of path, or Refused.
Result Find(const Manifest& manifest, const QString& path, const Entry** entry);

// Fetches the listed file from url into target: target is replaced only by a body of the entry's
// size and digest (with `added` permissions before it takes target's place), and is otherwise left
// as it was.
Result Download(const QUrl& url, const Entry& entry, const QString& target, const http::ProgressFn& progress,
                http::Options options, QFileDevice::Permissions added = {});

}
