// The simulated SMS service behind the stand-in client libraries, for the tests and for a developer
// without the services' accounts. It listens on 127.0.0.1 only, on ports the system chooses, and
// prints "ready <service port> <http port>" once it listens. It ends when its standard input closes
// (the test or script that started it went away) or after --lifetime seconds.
//
// On the service port each line is one library call (see Wire.h) or, when it starts with "{", one
// control command in JSON from a test: accounts, scripted answers ("this result N times"), the
// journal of every call with its decoded arguments. The HTTP port serves the files of --release-dir
// as the maker's host would (the libraries, "x_msggate.conf" and the signed manifest, which whoever
// started the simulator lays there). --demo adds the accounts a developer logs in with.
#include "Wire.h"

#include "platform/Cp949.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace {

using smswire::Field;
using smswire::Fields;

// The argument names of each call, for the journal.
const QHash<QString, QStringList>& ArgumentNames()
{
    // Names for each call's arguments in order, after the function name is taken off; an unlisted
    // call, or an argument beyond the list, is journaled as "arg<i>".
    static const QHash<QString, QStringList> names{
        {"SMSConnect", {}},
        {"SMSClose", {"connection"}},
        {"UserCashCheck", {"id", "company", "zero"}},
        {"UserLogin", {"id", "password"}},
        {"SMSSend",
         {"connection", "count", "indexInConnection", "indexInQueue", "id", "sender", "company", "partner", "hp1",
          "hp2", "hp3", "name", "callback1", "callback2", "callback3", "message", "date", "time"}},
        {"SMSUnitSend",
         {"id", "sender", "company", "partner", "callback1", "callback2", "callback3", "name", "hp1", "hp2", "hp3",
          "message", "date", "time", "one"}},
        {"fn_x_bind", {"one", "id", "password", "domain", "one2", "callback", "zero1", "zero2"}},
        {"fn_x_unbind", {"id", "password"}},
        {"fn_x_user_info", {"id", "domain", "serviceCode", "client"}},
        {"fn_x_money_status", {"id", "domain", "number", "client"}},
        {"fn_x_submit_2",
         {"kind", "a", "b", "id", "domain", "serviceCode", "client", "batch", "subject", "sendTime", "callbackNumber",
          "answers", "count", "list", "smsText", "voiceText", "zero", "empty"}},
    };
    return names;
}

// Only status "other" (refused like an unknown id, 41) and "unpaid" (73) change the checks; price
// is taken from cash for each accepted message.
struct SuremAccount {
    QString password;
    int cash = 0;
    int price = 20;
    QString sender;
    QStringList callback;
    QStringList companies;  // empty: any company code
    QString status = "active";
};

// The state of one SMSConnect handle that smsSend enforces: count is fixed by the first send,
// lastIndex must step by one, lastQueueIndex must rise, numbers holds recipients already sent
// here, and mustReopen makes every later send return 22.
struct Connection {
    bool mustReopen = false;
    int count = 0;
    int lastIndex = 0;
    int lastQueueIndex = 0;
    QSet<QString> numbers;
};

// billing and payment are only reported by fn_x_money_status; balance pays fee for each recipient
// of a successful fn_x_submit_2.
struct XroshotAccount {
    QString password, number, sender, mobile;
    int billing = 2, payment = 23, balance = 0, fee = 20;
};

// One scripted answer for a function: it lets after matching calls pass, then answers the next
// times calls with what.
struct Script {
    int after = 0;
    int times = 0;
    QJsonObject what;
};

// Text fields travel as CP949 bytes in both directions.
QString Text(const Field& f)
{
    return cp949::decode(QByteArray::fromStdString(f.bytes));
}

Field Out(const QString& text)
{
    return Field::Text(cp949::encode(text).toStdString());
}

bool AllDigits(const QString& s)
{
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    // An empty string does not count as all digits, so an empty number field fails the digit
    // checks.
    return !s.isEmpty();
}

class Service : public QObject {
public:
    Service(const QString& releaseDir) : releaseDir_(releaseDir)
    {
        // One signal may stand for several connections, so every pending one is taken.
        connect(&service_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = service_.nextPendingConnection())
                serveLines(s);
        });
        connect(&http_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = http_.nextPendingConnection())
                serveHttp(s);
        });
    }

    // Both servers take a system-chosen port; if the service server fails, the HTTP one is not
    // tried.
    bool listen() { return service_.listen(QHostAddress::LocalHost) && http_.listen(QHostAddress::LocalHost); }

    // The accounts a developer logs in with: "demo", password "demo", on both services.
    void addDemoAccounts()
    {
        // Goes through control() like a test's command, so the demo accounts get the same
        // defaults.
        control({{"cmd", "surem_account"}, {"id", "demo"}, {"password", "demo"}, {"cash", 10000}, {"price", 20},
                 {"sender", "벨로나 뷰티"}, {"callback", QJsonArray{"02", "555", "1234"}}});
        control({{"cmd", "xroshot_account"}, {"id", "demo"}, {"password", "demo"}, {"number", "0701234567"},
                 {"sender", "벨로나 뷰티"}, {"mobile", "01012345678"}, {"balance", 10000}, {"fee", 20}});
    }
    quint16 servicePort() const { return service_.serverPort(); }
    quint16 httpPort() const { return http_.serverPort(); }

private:
    void serveLines(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                // A '{' line is a control command answered with one compact JSON line; a line that
                // is not valid JSON gives an empty object and so "unknown command". A partial line
                // waits in the socket until its newline arrives.
                if (line.startsWith('{'))
                    socket->write(QJsonDocument(control(QJsonDocument::fromJson(line).object())).toJson(QJsonDocument::Compact) + '\n');
                else
                    libraryCall(socket, line.toStdString());
            }
        });
    }

    // --- scripted answers -------------------------------------------------------------------------

    QJsonObject forced(const QString& func)
    {
        QJsonObject what;
        bool applied = false;
        // Every script of the function sees every call: each one still counting down after uses
        // one up even when another script applies, and only the first ready script with times left
        // answers. With A{after 0, times 1} and B{after 1, times 1}, call 1 takes A and readies B;
        // call 2 takes B; call 3 gets an empty object, the normal answer.
        for (Script& s : scripts_[func]) {
            if (s.after > 0) {
                --s.after;
            } else if (!applied && s.times > 0) {
                --s.times;
                what = s.what;
                applied = true;
            }
        }
        return what;
    }

    // --- library calls ----------------------------------------------------------------------------

    void libraryCall(QTcpSocket* socket, const std::string& line)
    {
        Fields args;
        // A line that does not decode, is empty, or does not start with a text function name drops
        // the connection.
        if (!smswire::Decode(line, args) || args.empty() || !args[0].text) {
            socket->abort();
            return;
        }
        const QString func = QString::fromStdString(args[0].bytes);
        args.erase(args.begin());
        const QJsonObject force = forced(func);
        Fields reply = answer(func, args, force);

        // Every call is journaled, with its arguments by name and the first reply number as ret,
        // before any scripted delay.
        QJsonObject entry{{"func", func}, {"ret", reply.empty() ? 0 : reply[0].number}};
        QJsonObject named;
        const QStringList names = ArgumentNames().value(func);
        for (int i = 0; i < int(args.size()); ++i) {
            const QString name = i < names.size() ? names[i] : QString("arg%1").arg(i);
            named[name] = args[i].text ? QJsonValue(Text(args[i])) : QJsonValue(args[i].number);
        }
        entry["args"] = named;
        journal_.append(entry);

        const QByteArray out = QByteArray::fromStdString(smswire::Encode(reply));
        const int delay = force.value("delay_ms").toInt();
        if (delay <= 0) {
            socket->write(out);
            return;
        }
        // The timer belongs to the socket, so a delayed reply is dropped if the socket goes first.
        QTimer::singleShot(delay, socket, [socket, out] { socket->write(out); });
    }

    Fields answer(const QString& f, const Fields& a, const QJsonObject& force)
    {
        // Missing arguments read as empty text or 0, so short calls still reach the checks.
        const auto arg = [&](int i) { return i < int(a.size()) ? Text(a[i]) : QString(); };
        const auto num = [&](int i) { return i < int(a.size()) ? a[i].number : 0; };
        const bool forcedRet = force.contains("ret");
        const int ret = force.value("ret").toInt();

        if (f == "UserCashCheck") {
            SuremAccount* acc = surem_.contains(arg(0)) ? &surem_[arg(0)] : nullptr;
            const int r = forcedRet ? ret : suremAccountCheck(acc, arg(1));
            // Cash and price come back only for a known account answered 1 or 79; a forced ret
            // replaces the account check entirely.
            if (acc && (r == 1 || r == 79))
                return {Field::Num(r), Field::Num(acc->cash), Field::Num(acc->price)};
            return {Field::Num(r), Field::Num(0), Field::Num(0)};
        }
        if (f == "UserLogin") {
            SuremAccount* acc = surem_.contains(arg(0)) ? &surem_[arg(0)] : nullptr;
            // Unknown or "other" account gives 41, a wrong password 88, else 1; unlike the other
            // Surem calls, company and "unpaid" are not checked.
            int r = forcedRet ? ret : !acc || acc->status == "other" ? 41 : acc->password != arg(1) ? 88 : 1;
            if (acc && (r == 1 || r == 79))
                return {Field::Num(r), Out(acc->sender), Out(acc->callback.value(0)), Out(acc->callback.value(1)),
                        Out(acc->callback.value(2)), Field::Num(acc->cash), Field::Num(acc->price)};
            return {Field::Num(r)};
        }
        if (f == "SMSConnect") {
            // A forced nonzero ret fails without making a connection; ids count up from 1 and are
            // never reused.
            if (forcedRet && ret != 0)
                return {Field::Num(ret), Field::Num(0)};
            const int id = nextConnection_++;
            connections_.insert(id, {});
            return {Field::Num(0), Field::Num(id)};
        }
        if (f == "SMSClose") {
            // Closing an unknown id is not an error.
            connections_.remove(num(0));
            return {Field::Num(forcedRet ? ret : 0)};
        }
        if (f == "SMSSend") {
            SuremAccount* acc = surem_.contains(arg(4)) ? &surem_[arg(4)] : nullptr;
            const int r = smsSend(a, acc, force);
            // Reports the account's cash after the send, or 0 for an unknown id.
            return {Field::Num(r), Field::Num(acc ? acc->cash : 0), Field::Num(0)};
        }
        if (f == "SMSUnitSend") {
            SuremAccount* acc = surem_.contains(arg(0)) ? &surem_[arg(0)] : nullptr;
            int r = suremAccountCheck(acc, arg(2));
            if (r == 1) {
                // Date "00000000" with time "000000" means send now and skips the schedule check.
                const bool now = arg(12) == "00000000" && arg(13) == "000000";
                r = messageCheck(arg(11), now ? QString() : arg(12), now ? QString() : arg(13), arg(8), arg(9), arg(10));
            }
            // A forced ret only replaces a passing result, so a real refusal still wins, and an
            // account exists whenever charging follows.
            if (r == 1 && forcedRet)
                r = ret;
            if (r == 1 || r == 79) {
                // Short of the price gives 67 and charges nothing.
                if (acc->cash < acc->price)
                    r = 67;
                else
                    acc->cash -= acc->price;
            }
            return {Field::Num(r)};
        }
        if (f == "fn_x_bind") {
            if (forcedRet)
                return {Field::Num(ret), Field::Num(force.value("result").toInt())};
            const XroshotAccount* acc = xroshot_.contains(arg(1)) ? &xroshot_[arg(1)] : nullptr;
            // Otherwise the call itself succeeds and the outcome lies in result: forced, 16 for an
            // unknown id, 17 for a wrong password, or 0.
            const int result = force.contains("result") ? force.value("result").toInt()
                               : !acc                   ? 16
                               : acc->password != arg(2) ? 17
                                                         : 0;
            return {Field::Num(1), Field::Num(result)};
        }
        if (f == "fn_x_unbind")
            return {Field::Num(1)};
        if (f == "fn_x_user_info") {
            const XroshotAccount* acc = xroshot_.contains(arg(0)) ? &xroshot_[arg(0)] : nullptr;
            if (forcedRet)
                return {Field::Num(ret)};
            if (!acc)
                return {Field::Num(1), Out({}), Out({}), Out({}), Out({}), Field::Num(16)};
            return {Field::Num(1), Out(acc->number), Out({}), Out(acc->sender), Out(acc->mobile), Field::Num(0)};
        }
        if (f == "fn_x_money_status") {
            const XroshotAccount* acc = xroshot_.contains(arg(0)) ? &xroshot_[arg(0)] : nullptr;
            if (forcedRet)
                return {Field::Num(ret)};
            Fields r{Field::Num(1)};
            // Eleven output numbers: billing, payment, 0, balance and zeros for the rest, then 16
            // for an unknown id or 0.
            const int outs[11] = {acc ? acc->billing : 0, acc ? acc->payment : 0, 0, acc ? acc->balance : 0};
            for (int o : outs)
                r.push_back(Field::Num(o));
            r.push_back(Field::Num(acc ? 0 : 16));
            return r;
        }
        if (f == "fn_x_submit_2")
            return submit(a, force);
        // Any other function name gets 153.
        return {Field::Num(153)};
    }

    int suremAccountCheck(const SuremAccount* acc, const QString& company) const
    {
        // The order decides which code wins: an unpaid account whose company is not listed gets
        // 68, not 73.
        if (!acc || acc->status == "other")
            return 41;
        if (!acc->companies.isEmpty() && !acc->companies.contains(company))
            return 68;
        if (acc->status == "unpaid")
            return 73;
        return 1;
    }

    // The message and recipient checks of one message; 1 when it can go.
    static int messageCheck(const QString& message, const QString& date, const QString& time, const QString& hp1,
                            const QString& hp2, const QString& hp3)
    {
        if (message.isEmpty())
            return 77;
        // Length is counted in CP949 bytes, where a Hangul syllable takes two, so 40 syllables is
        // the most that passes.
        if (cp949::byteLength(message) > 80)
            return 88;
        if (!date.isEmpty() || !time.isEmpty()) {
            // A schedule needs both parts to parse, whole minutes, and a time no more than 10
            // minutes in the past; a time such as "153045" fails on its seconds.
            const QDateTime at(QDate::fromString(date, "yyyyMMdd"), QTime::fromString(time, "HHmmss"));
            if (!at.isValid() || !time.endsWith("00") || at < QDateTime::currentDateTime().addSecs(-600))
                return 84;
        }
        static const QStringList prefixes{"010", "011", "016", "017", "018", "019", "0130"};
        // An unknown prefix gives 80 if it is all digits, 11 if not; after that, lengths (78) are
        // checked before digits (11) in the other two parts.
        if (!prefixes.contains(hp1))
            return AllDigits(hp1) ? 80 : 11;
        if (hp2.size() < 3 || hp2.size() > 4 || hp3.size() != 4)
            return 78;
        if (!AllDigits(hp2) || !AllDigits(hp3))
            return 11;
        return 1;
    }

    int smsSend(const Fields& a, SuremAccount* acc, const QJsonObject& force)
    {
        const auto arg = [&](int i) { return i < int(a.size()) ? Text(a[i]) : QString(); };
        const auto num = [&](int i) { return i < int(a.size()) ? a[i].number : 0; };
        auto c = connections_.find(num(0));
        // Unknown connections, and those needing a reopen, answer 22.
        if (c == connections_.end() || c->mustReopen)
            return 22;
        const int count = num(1), index = num(2), queueIndex = num(3);
        // With count 3, indices must arrive as 1, 2, 3 with rising queue indices; a repeat, a skip
        // or a changed count gives 88 and leaves the state as it was.
        if (index != c->lastIndex + 1 || index > count || (c->count != 0 && c->count != count) ||
            queueIndex <= c->lastQueueIndex)
            return 88;
        // The ordering state moves before the account and message checks, so a refused message
        // still uses up its index.
        c->count = count;
        c->lastIndex = index;
        c->lastQueueIndex = queueIndex;
        int r = suremAccountCheck(acc, arg(6));
        if (r == 1)
            r = messageCheck(arg(15), arg(16), arg(17), arg(8), arg(9), arg(10));
        const QString number = arg(8) + arg(9) + arg(10);
        // A recipient already sent on this connection answers 0.
        if (r == 1 && c->numbers.contains(number))
            r = 0;
        if (r == 1 && force.contains("ret"))
            r = force.value("ret").toInt();
        if (r == 1 || r == 79) {
            // Short of cash returns 67 at once: the number is not recorded and the connection
            // needs no reopen.
            if (acc->cash < acc->price)
                return 67;
            acc->cash -= acc->price;
            c->numbers.insert(number);
        }
        // These results leave the connection unusable until a new SMSConnect.
        if (r == 0 || r == 11 || r == 78 || r == 80)
            c->mustReopen = true;
        return r;
    }

    Fields submit(const Fields& a, const QJsonObject& force)
    {
        const auto arg = [&](int i) { return i < int(a.size()) ? Text(a[i]) : QString(); };
        const auto num = [&](int i) { return i < int(a.size()) ? a[i].number : 0; };
        // A forced ret is the whole reply, a single field.
        if (force.contains("ret"))
            return {Field::Num(force.value("ret").toInt())};
        const int kind = num(0);
        const QString list = arg(13);
        const QStringList entries = list.split(';', Qt::SkipEmptyParts);
        // Entries are split on ';': their count must equal argument 12 and be at most 100, and the
        // list must end in ';', else 8; each entry needs one ':' with digits after it, so
        // "a:0101;b:0102;" with count 2 passes.
        if (num(12) != entries.size() || entries.size() > 100 || !list.endsWith(';'))
            return {Field::Num(8)};
        for (const QString& e : entries)
            if (e.count(':') != 1 || !AllDigits(e.section(':', 1)))
                return {Field::Num(3)};
        if (!QDateTime::fromString(arg(9), "yyyyMMddHHmmss").isValid())
            return {Field::Num(3)};
        XroshotAccount* acc = xroshot_.contains(arg(3)) ? &xroshot_[arg(3)] : nullptr;
        int result = 0;
        // Kind 1 is measured by argument 14 against 80 bytes, any other kind by argument 15
        // against 1000.
        const QString text = kind == 1 ? arg(14) : arg(15);
        // Account (2), kind (1), length (3) and balance (7) are checked in that order; a forced
        // callback value overrides whichever came out.
        if (!acc)
            result = 2;
        else if (kind != 1 && kind != 2)
            result = 1;
        else if (cp949::byteLength(text) > (kind == 1 ? 80 : 1000))
            result = 3;
        else if (acc->balance < int(entries.size()) * acc->fee)
            result = 7;
        if (force.contains("callback"))
            result = force.value("callback").toInt();
        const int fee = acc ? int(entries.size()) * acc->fee : 0;
        // The fee is charged only when the result is 0: 3 entries at fee 20 take 60.
        if (result == 0)
            acc->balance -= fee;
        const int delay = force.contains("callback_delay_ms") ? force.value("callback_delay_ms").toInt() : 50;
        // Replies 1, the callback delay (50 ms by default), the result, a send number counting
        // from 1001, and the fee charged or 0.
        return {Field::Num(1), Field::Num(delay), Field::Num(result), Field::Num(++sendNumber_), Field::Num(result == 0 ? fee : 0)};
    }

    // --- control ---------------------------------------------------------------------------------

    QJsonObject control(const QJsonObject& c)
    {
        const QString cmd = c.value("cmd").toString();
        // Account commands replace any account with the same id, filling unset fields with the
        // defaults shown.
        if (cmd == "surem_account") {
            SuremAccount acc;
            acc.password = c.value("password").toString();
            acc.cash = c.value("cash").toInt();
            acc.price = c.value("price").toInt(20);
            acc.sender = c.value("sender").toString();
            for (const QJsonValue v : c.value("callback").toArray())
                acc.callback << v.toString();
            for (const QJsonValue v : c.value("companies").toArray())
                acc.companies << v.toString();
            acc.status = c.value("status").toString("active");
            surem_.insert(c.value("id").toString(), acc);
        } else if (cmd == "xroshot_account") {
            XroshotAccount acc;
            acc.password = c.value("password").toString();
            acc.number = c.value("number").toString();
            acc.sender = c.value("sender").toString();
            acc.mobile = c.value("mobile").toString();
            acc.billing = c.value("billing").toInt(2);
            acc.payment = c.value("payment").toInt(23);
            acc.balance = c.value("balance").toInt();
            acc.fee = c.value("fee").toInt(20);
            xroshot_.insert(c.value("id").toString(), acc);
        } else if (cmd == "script") {
            // Scripts append, so earlier ones for the same function are tried first; times
            // defaults to 1.
            scripts_[c.value("func").toString()].append(
                {c.value("after").toInt(), c.value("times").toInt(1), c.value("answer").toObject()});
        } else if (cmd == "journal") {
            return {{"journal", journal_}};
        } else if (cmd == "surem_cash") {
            // An unknown id reads as a fresh account: cash 0, and balance 0 below.
            return {{"cash", surem_.value(c.value("id").toString()).cash}};
        } else if (cmd == "xroshot_balance") {
            return {{"balance", xroshot_.value(c.value("id").toString()).balance}};
        } else if (cmd == "clear") {
            // Clearing keeps accounts and open connections; only the journal and the scripts go.
            journal_ = {};
            scripts_.clear();
        } else {
            return {{"error", "unknown command"}};
        }
        return {{"ok", true}};
    }

    // --- HTTP ------------------------------------------------------------------------------------

    void serveHttp(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Only the request line is used: this waits for it, then discards the rest of the
            // request.
            if (!socket->canReadLine())
                return;
            const QList<QByteArray> request = socket->readLine().trimmed().split(' ');
            socket->readAll();
            const QByteArray path = request.value(1);
            journal_.append(QJsonObject{{"http", QString::fromLatin1(path)}});
            QByteArray body;
            int status = 404;
            // The path's leading '/' is dropped and any path with ".." is refused, so
            // "/x_msggate.conf" serves that file from --release-dir, and a missing file gets 404.
            const QString file = QString::fromLatin1(path).mid(1);
            if (!releaseDir_.isEmpty() && !file.isEmpty() && !file.contains("..")) {
                QFile f(QDir(releaseDir_).filePath(file));
                if (f.open(QIODevice::ReadOnly)) {
                    body = f.readAll();
                    status = 200;
                }
            }
            socket->write(QString("HTTP/1.1 %1 %2\r\nContent-Length: %3\r\nConnection: close\r\n\r\n")
                              .arg(status)
                              .arg(status == 200 ? "OK" : "Not Found")
                              .arg(body.size())
                              .toLatin1() +
                          body);
            // Each connection serves one request and is closed after the reply.
            socket->disconnectFromHost();
        });
    }

    QString releaseDir_;
    QTcpServer service_, http_;
    QHash<QString, SuremAccount> surem_;
    QHash<int, Connection> connections_;
    int nextConnection_ = 1;
    QHash<QString, XroshotAccount> xroshot_;
    int sendNumber_ = 1000;
    QHash<QString, QList<Script>> scripts_;
    QJsonArray journal_;
};

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString releaseDir;
    int lifetime = 600;
    bool demo = false;
    const QStringList args = app.arguments();
    // Unknown arguments, and an option missing its value, are ignored; the lifetime defaults to
    // 600 seconds.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--release-dir" && i + 1 < args.size())
            releaseDir = args[++i];
        else if (args[i] == "--lifetime" && i + 1 < args.size())
            lifetime = args[++i].toInt();
        else if (args[i] == "--demo")
            demo = true;
    }
    Service service(releaseDir);
    if (!service.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (demo)
        service.addDemoAccounts();
    // End of file on standard input (read returning 0), or a read error, ends the run; any data
    // read is discarded.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    // Printed only after both servers listen and the demo accounts exist, and flushed because a
    // piped stdout is buffered.
    std::printf("ready %d %d\n", service.servicePort(), service.httpPort());
    std::fflush(stdout);
    return app.exec();
}
