/*
 * Plays a scripted HTTP/1.1 server for tests and prepares signed releases for it to host. The
 * constructor listens on a loopback port; each accepted socket goes through serve, which buffers
 * one request, records it and, after the answer's header delay, hands the answer set by respond
 * (or a 404) to send. send frames the whole reply up front and splits it into timed pieces that
 * sendPiece writes in turn, marking the socket "done" before closing it. serveRelease writes
 * release files to a temporary folder, signs them with the release script and serves the files
 * with the resulting manifest and signature.
 */
#include "support/LoopbackHttpServer.h"

#include "platform/Release.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One reply's wire bytes cut into pieces, with the pause before each; the timer chain that sends
// them shares it.
struct BodyPlan {
    QList<QByteArray> pieces;
    int delayMs;
};

// Sends piece i after its pause, then the rest; the connection closes after the last one.
void sendPiece(QTcpSocket* socket, const std::shared_ptr<const BodyPlan>& plan, qsizetype i)
{
    // Past the last piece. The "done" mark must be set before closing, or the disconnected handler
    // in serve would count this connection as abandoned.
    if (i == plan->pieces.size()) {
        socket->setProperty("done", true);
        socket->disconnectFromHost();
        return;
    }
    socket->write(plan->pieces[i]);
    // The timer is tied to the socket, so once the client closes and the socket is deleted, the
    // rest of the chain never runs.
    QTimer::singleShot(plan->delayMs, socket, [socket, plan, i] { sendPiece(socket, plan, i + 1); });
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

QString ReleaseScript()
{
    return VELONA_RELEASE_SCRIPT;
}

QString TestKeyFile(TestSigner signer)
{
    return QString(VELONA_TEST_KEYS) + (signer == TestSigner::Maker ? "/maker.pem" : "/other.pem");
}

void SignTestRelease(const QString& folder, const QString& programPath, int version, TestSigner signer)
{
    // The version reaches the script only when it is above 0, so 0 means a manifest listed without
    // one.
    QStringList args{"sign", folder, TestKeyFile(signer), programPath};
    if (version > 0)
        args << QString::number(version);
    QProcess sign;
    // Merged channels let the failure message carry whatever the script printed on either stream.
    sign.setProcessChannelMode(QProcess::MergedChannels);
    sign.start(ReleaseScript(), args);
    // A run past 30 seconds, a crash or a nonzero exit each record a non-fatal failure, and the
    // test goes on with whatever the folder holds.
    if (!sign.waitForFinished(30000) || sign.exitStatus() != QProcess::NormalExit || sign.exitCode() != 0)
        ADD_FAILURE() << "scripts/release sign failed: " << sign.readAll().toStdString();
}

QString TestProgramPath()
{
    return "upfile/" + release::ProgramFileName();
}

QString TestManifestPath()
{
    // The manifest URL's path without its leading slash, so that it reads as relative like
    // TestProgramPath.
    return release::ManifestUrl("host").path().mid(1);
}

// The program's key is saved before it is replaced, so the destructor puts the same bytes back.
PinnedTestKey::PinnedTestKey() : saved_(release::MakerKey())
{
    release::MakerKey() = Key();
}

PinnedTestKey::~PinnedTestKey()
{
    release::MakerKey() = saved_;
}

QByteArray PinnedTestKey::Key()
{
    // The public half is stored as hex text; trimmed drops a trailing newline before decoding.
    return QByteArray::fromHex(ReadAll(QString(VELONA_TEST_KEYS) + "/maker.pub").trimmed());
}

void LoopbackHttpServer::serveRelease(const QList<ReleaseFile>& files, const QString& programPath, TestSigner signer)
{
    // The manifest's name comes from the program file's name alone, placed under "update/"
    // whatever folder programPath names.
    const QString manifestPath = "update/" + release::InfoFileName(QFileInfo(programPath).fileName());
    // Signed once per release: the tables of cases serve the same one again and again.
    static QHash<QByteArray, QPair<QByteArray, QByteArray>> signedReleases;
    // The cache key covers the program path, the signer and each file's path, version and body
    // hash, so a change to any of them signs anew.
    QCryptographicHash id(QCryptographicHash::Sha256);
    id.addData(programPath.toUtf8() + (signer == TestSigner::Maker ? "\nmaker\n" : "\nother\n"));
    for (const ReleaseFile& f : files)
        id.addData(f.path.toUtf8() + '\n' + QByteArray::number(f.version) + '\n'
                   + QCryptographicHash::hash(f.body, QCryptographicHash::Sha256));
    auto found = signedReleases.find(id.result());
    if (found == signedReleases.end()) {
        // The folder is removed when this block ends, so the manifest and its signature must be
        // read into the cache before then.
        QTemporaryDir folder;
        int version = 0;
        for (const ReleaseFile& f : files) {
            const QString path = folder.filePath(f.path);
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(f.body) != f.body.size())
                ADD_FAILURE() << "cannot write " << path.toStdString();
            if (f.version > 0 && f.path != programPath)
                ADD_FAILURE() << "only the program file has a version: " << f.path.toStdString();
            if (f.path == programPath)
                version = f.version;
        }
        SignTestRelease(folder.path(), programPath, version, signer);
        found = signedReleases.insert(id.result(), {ReadAll(folder.filePath(manifestPath)),
                                                    ReadAll(folder.filePath(manifestPath + ".sig"))});
    }
    // Responses are set on every call, cached or not, so each server gets the files and the same
    // signed manifest.
    for (const ReleaseFile& f : files)
        respond("/" + f.path, ok(f.body));
    respond("/" + manifestPath, ok(found->first));
    respond("/" + manifestPath + ".sig", ok(found->second));
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system choose; port() reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several pending connections, so the loop drains them all.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LoopbackHttpServer::respond(const QString& path, const Response& response) { responses_.insert(path, response); }

LoopbackHttpServer::Response LoopbackHttpServer::ok(const QByteArray& body)
{
    Response r;
    r.body = body;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::redirect(int status, const QByteArray& reason, const QUrl& location)
{
    Response r;
    r.status = status;
    r.reason = reason;
    r.headers = {{"Location", location.toEncoded()}};
    r.body = "moved";
    return r;
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // The socket deletes itself once closed, by the client or by sendPiece, and any timers tied to
    // it are dropped with it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // A reply shortened by cutAfter still reaches the end of sendPiece and is marked done, so
        // only a close before the last piece counts.
        if (socket->property("answered").toBool() && !socket->property("done").toBool())
            ++abandoned_;
    });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // Only the first request on a connection is answered; anything after it is ignored.
        if (end < 0 || socket->property("answered").toBool())
            return;
        // Lines split on '\n' keep their '\r', which trimmed removes; the line "GET /a HTTP/1.1"
        // gives method "GET" and path "/a".
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request{first.value(0), first.value(1), {}, {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0. Otherwise the reply waits for the whole body: end
        // 40 and length 10 need 54 bytes.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        socket->setProperty("answered", true);
        requests_.append(request);
        Response notFound;
        notFound.status = 404;
        notFound.reason = "Not Found";
        notFound.body = "no such file";
        // The lookup uses the request target exactly, so a query string must be part of the path
        // given to respond.
        const Response response = responses_.value(QString::fromUtf8(request.path), notFound);
        // The response is copied into the lambda, so a later change through answer() leaves this
        // pending reply as it is.
        QTimer::singleShot(response.headerDelayMs, socket, [this, socket, response] { send(socket, response); });
    });
}

void LoopbackHttpServer::send(QTcpSocket* socket, const Response& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " " + response.reason + "\r\n";
    // Chunked replies announce no length. Otherwise Content-Length gives the full body even when
    // cutAfter later shortens what is sent.
    head += response.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                             : "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n");

    // Without a chunk size the body goes as one piece; the floor of 1 keeps both loops below
    // finite for an empty body.
    const qsizetype size = response.chunkSize > 0 ? response.chunkSize : qMax<qsizetype>(response.body.size(), 1);
    QByteArray wire;
    for (qsizetype at = 0; at < response.body.size(); at += size) {
        const QByteArray piece = response.body.mid(at, size);
        // With body "abcdefghij" and chunkSize 4, chunked framing gives "4\r\nabcd\r\n",
        // "4\r\nefgh\r\n" and "2\r\nij\r\n", and then the terminator.
        wire += response.chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
    }
    if (response.chunked)
        wire += "0\r\n\r\n";
    if (response.cutAfter >= 0)
        wire.truncate(response.cutAfter);
    auto plan = std::make_shared<BodyPlan>(BodyPlan{{}, response.chunkDelayMs});
    // The framed wire is cut again into pieces of the same size, so a piece need not line up with
    // a chunk: the 30 bytes above go out as eight pieces.
    for (qsizetype at = 0; at < wire.size(); at += size)
        plan->pieces.append(wire.mid(at, size));
    // The first piece also waits chunkDelayMs, after the head has already been written.
    QTimer::singleShot(plan->delayMs, socket, [socket, plan] { sendPiece(socket, plan, 0); });
}
