#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The simulated SMS service, run as a child process on loopback for one test: accounts, scripted
// answers and the journal of every call. It ends with the object (or with the test process).
class SmsSimulator {
public:
    // servesStandIns: its HTTP port serves, as the maker's host would, a release of the stand-in
    // libraries and an "x_msggate.conf" naming this simulator, signed with the tests' maker key.
    explicit SmsSimulator(bool servesStandIns = false);
    ~SmsSimulator();

    quint16 port() const { return port_; }
    quint16 httpPort() const { return httpPort_; }
    // "127.0.0.1:port", as the stand-in libraries read it from VELONA_SMS_SERVICE.
    QString endpoint() const;

    // Sends one control command; gives the service's answer.
    QJsonObject control(const QJsonObject& command);
    void suremAccount(const QString& id, const QString& password, int cash, int price, const QString& sender,
                      const QStringList& callback, const QString& status = "active");
    void xroshotAccount(const QJsonObject& account);
    // The next `times` calls of `func`, after `after` calls that pass, get `answer` ("ret", "result",
    // "delay_ms", "callback", "callback_delay_ms").
    void script(const QString& func, const QJsonObject& answer, int times = 1, int after = 0);
    int suremCash(const QString& id);
    int xroshotBalance(const QString& id);

    // Every call so far, in order: {"func", "args", "ret"} (or {"http": path}).
    QJsonArray journal();
    // The calls of one function.
    QList<QJsonObject> calls(const QString& func);

    // The built stand-in libraries and the simulator itself.
    static QString SuremLibrary();
    static QString XroshotLibrary();

private:
    std::unique_ptr<QTemporaryDir> release_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 httpPort_ = 0;
};

// Points the stand-in libraries of this process at a simulator while it lives.
class SmsServiceEnvironment {
public:
    explicit SmsServiceEnvironment(const SmsSimulator& simulator, int timeoutMs = 3000);
    ~SmsServiceEnvironment();
};
