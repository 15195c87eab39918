#include "sms/SmsSimulator.h"

#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>

#include <gtest/gtest.h>

SmsSimulator::SmsSimulator(bool servesStandIns)
{
    QStringList args{"--lifetime", "300"};
    if (servesStandIns) {
        release_ = std::make_unique<QTemporaryDir>();
        args << "--release-dir" << release_->path();
    }
    // Forwarding stderr keeps the child's diagnostics in the test output, while stdout stays free
    // for the ready line read below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(VELONA_SMS_SIMULATOR, args);
    // Both waits are bounded at 10 seconds; on failure the ports stay 0, so endpoint() names port
    // 0 and every control() call fails to connect.
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) {
        ADD_FAILURE() << "the SMS simulator did not start";
        return;
    }
    // The greeting must be exactly three space-separated words, e.g. "ready 40123 40124" gives
    // port_ 40123 and httpPort_ 40124; toUInt gives 0 for digits it cannot read.
    const QList<QByteArray> ready = process_.readLine().trimmed().split(' ');
    if (ready.size() == 3 && ready[0] == "ready") {
        port_ = quint16(ready[1].toUInt());
        httpPort_ = quint16(ready[2].toUInt());
    } else {
        ADD_FAILURE() << "the SMS simulator said " << ready.join(' ').toStdString();
    }
    if (!release_)
        return;
    const QDir folder(release_->path());
    folder.mkpath("upfile");
    QFile::copy(SuremLibrary(), folder.filePath("upfile/surem.dll"));
    QFile::copy(XroshotLibrary(), folder.filePath("upfile/x_msggate_r.dll"));
    QFile conf(folder.filePath("upfile/x_msggate.conf"));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("server=" + endpoint().toLatin1() + "\r\n");
    conf.close();
    // Signing runs after all three files are written, so it sees the finished folder.
    SignTestRelease(folder.path(), TestProgramPath());
}

SmsSimulator::~SmsSimulator()
{
    // The write channel is closed first; only if the child has not exited within 5 seconds is it
    // killed, then waited for again so no process is left running.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString SmsSimulator::endpoint() const
{
    // Always an IPv4 loopback address, which is what ParseEndpoint in Wire.cpp accepts.
    return QString("127.0.0.1:%1").arg(port_);
}

QJsonObject SmsSimulator::control(const QJsonObject& command)
{
    // Each command uses its own connection, closed when the socket leaves scope; only the first
    // complete line of the answer is read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    if (!socket.waitForConnected(5000)) {
        ADD_FAILURE() << "no connection to the SMS simulator";
        return {};
    }
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    // The loop runs until a full line is buffered, since an answer may arrive in pieces; each wait
    // allows 5 seconds, so the total can be longer.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(5000)) {
            ADD_FAILURE() << "the SMS simulator did not answer";
            return {};
        }
    // A line that is not a JSON object yields an empty object, so callers such as suremCash then
    // read 0.
    return QJsonDocument::fromJson(socket.readLine()).object();
}

void SmsSimulator::suremAccount(const QString& id, const QString& password, int cash, int price, const QString& sender,
                                const QStringList& callback, const QString& status)
{
    control({{"cmd", "surem_account"},
             {"id", id},
             {"password", password},
             {"cash", cash},
             {"price", price},
             {"sender", sender},
             {"callback", QJsonArray::fromStringList(callback)},
             {"status", status}});
}

void SmsSimulator::xroshotAccount(const QJsonObject& account)
{
    // The caller's object is copied, so adding "cmd" leaves it unchanged; any "cmd" key already in
    // account is overwritten.
    QJsonObject c = account;
    c["cmd"] = "xroshot_account";
    control(c);
}

void SmsSimulator::script(const QString& func, const QJsonObject& answer, int times, int after)
{
    control({{"cmd", "script"}, {"func", func}, {"answer", answer}, {"times", times}, {"after", after}});
}

int SmsSimulator::suremCash(const QString& id)
{
    // A missing "cash" field, as after a failed control(), reads as 0.
    return control({{"cmd", "surem_cash"}, {"id", id}}).value("cash").toInt();
}

int SmsSimulator::xroshotBalance(const QString& id)
{
    return control({{"cmd", "xroshot_balance"}, {"id", id}}).value("balance").toInt();
}

QJsonArray SmsSimulator::journal()
{
    return control({{"cmd", "journal"}}).value("journal").toArray();
}

QList<QJsonObject> SmsSimulator::calls(const QString& func)
{
    QList<QJsonObject> found;
    // The whole journal is fetched on each call; entries without a "func" string read as empty and
    // match only an empty func.
    for (const QJsonValue v : journal())
        if (v.toObject().value("func").toString() == func)
            found << v.toObject();
    return found;
}

QString SmsSimulator::SuremLibrary()
{
    return VELONA_SUREM_STANDIN;
}

QString SmsSimulator::XroshotLibrary()
{
    return VELONA_XROSHOT_STANDIN;
}

SmsServiceEnvironment::SmsServiceEnvironment(const SmsSimulator& simulator, int timeoutMs)
{
    // The variables are process-wide; the destructor removes them rather than restoring any
    // earlier values.
    qputenv("VELONA_SMS_SERVICE", simulator.endpoint().toLatin1());
    qputenv("VELONA_SMS_TIMEOUT_MS", QByteArray::number(timeoutMs));
}

SmsServiceEnvironment::~SmsServiceEnvironment()
{
    qunsetenv("VELONA_SMS_SERVICE");
    qunsetenv("VELONA_SMS_TIMEOUT_MS");
}
