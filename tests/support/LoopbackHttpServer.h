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
// Signs the files under folder (laid out as on the host: "upfile/vlutil.exe") into the manifest at
// manifestPath ("update/velona.inf") and its signature beside it; `versions` gives program files
// their version numbers.
void SignTestRelease(const QString& folder, const QString& manifestPath, const QMap<QString, int>& versions = {},
                     TestSigner signer = TestSigner::Maker);
// The manifest's path on a host for the running test binary ("update/test_shellinf").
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

    // A release of the maker as the host serves it: each file at its path, the manifest listing them
    // at manifestPath (by default the running binary's), signed by signer, and its signature.
    struct ReleaseFile {
        QString path;  // "upfile/vlutil.exe"
        QByteArray body;
        int version = 0;
    };
    void serveRelease(const QList<ReleaseFile>& files, const QString& manifestPath = TestManifestPath(),
                      TestSigner signer = TestSigner::Maker);

private:
    void serve(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Response& response);

    QTcpServer server_;
    QHash<QString, Response> responses_;
    QList<Request> requests_;
    int abandoned_ = 0;
};
