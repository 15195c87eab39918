#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// The maker's side in the tests, with the maker's own script and keys the build made: "maker", the
// key the tests pin, and "other", a key the program does not know.
enum class TestSigner { Maker, Other };
// The maker's script in the sources, and a test key's private half.
QString ReleaseScript();
QString TestKeyFile(TestSigner signer);
// Signs the files under folder (laid out as on the host: "upfile/vlutil.exe") as the release of the
// program file at programPath ("upfile/Velona.exe"), listed with `version` when it is above 0, into
// that program's manifest and its signature.
void SignTestRelease(const QString& folder, const QString& programPath, int version = 0,
                     TestSigner signer = TestSigner::Maker);
// The running test binary's program file on a host ("upfile/test_shell"), and its manifest
// ("update/test_shellinf").
QString TestProgramPath();
QString TestManifestPath();

// Pins the tests' maker key as the program's for the scope's life (a copy built without one).
class PinnedTestKey {
public:
    PinnedTestKey();
    ~PinnedTestKey();
    static QByteArray Key();

private:
    QByteArray saved_;
};

// An HTTP/1.1 server on 127.0.0.1 (a port the system chooses) that plays scripted answers, one per
// path, on the thread that runs the client's event loop. Unknown paths get 404. Every connection is
// closed after one answer. Requests, with their bodies, are recorded for the test to inspect.
class LoopbackHttpServer : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool chunked = false;      // transfer-encoding chunked instead of Content-Length
        qint64 cutAfter = -1;      // close after this many bytes of the body as sent, chunk frames included
                                   // (the full length is still announced)
        int headerDelayMs = 0;     // silence before the status line
        int chunkSize = 0;         // send the body in pieces of this size (0: at once)
        int chunkDelayMs = 0;      // pause before each piece
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;                       // as many bytes as Content-Length announced
    };

    LoopbackHttpServer();

    QUrl url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }

    void respond(const QString& path, const Response& response);
    // The answer set for path, for a test to change it in place.
    Response& answer(const QString& path) { return responses_[path]; }
    static Response ok(const QByteArray& body);
    static Response redirect(int status, const QByteArray& reason, const QUrl& location);

    const QList<Request>& requests() const { return requests_; }
    // Requests whose connection the client closed before their answer was complete.
    int abandoned() const { return abandoned_; }

    // A release of the maker as the host serves it: each file at its path, and the manifest of the
    // program file at programPath (by default the running binary's) listing them, signed by signer,
    // with its signature.
    struct ReleaseFile {
        QString path;  // "upfile/vlutil.exe"
        QByteArray body;
        int version = 0;  // the program file's only
    };
    void serveRelease(const QList<ReleaseFile>& files, const QString& programPath = TestProgramPath(),
                      TestSigner signer = TestSigner::Maker);

private:
    void serve(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Response& response);

    QTcpServer server_;
    QHash<QString, Response> responses_;
    QList<Request> requests_;
    int abandoned_ = 0;
};
