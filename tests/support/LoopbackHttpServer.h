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
    static Response ok(const QByteArray& body);
    static Response redirect(int status, const QByteArray& reason, const QUrl& location);

    const QList<Request>& requests() const { return requests_; }
    // Requests whose connection the client closed before their answer was complete.
    int abandoned() const { return abandoned_; }

private:
    void serve(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Response& response);

    QTcpServer server_;
    QHash<QString, Response> responses_;
    QList<Request> requests_;
    int abandoned_ = 0;
};
