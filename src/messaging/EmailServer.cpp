/*
 * Sends the bulk e-mail form's messages over SMTP with libcurl's multi interface, driven from the
 * Qt event loop by socket notifiers and a single-shot timer. Start reads the attachments and
 * creates one Session per connection, and Send builds the message and adds an easy handle for each
 * slot that holds an address. Each notifier or timer event goes through act, which drives libcurl
 * and then collects finished transfers in collectDone. The debug callback hands each SMTP line to
 * line(), which follows the dialogue. Signals are queued by post and emitted by flush only after
 * the outermost act returns. EmailRun listens to those signals, keeps the address queue and
 * decides retries.
 */
#include "messaging/EmailServer.h"

#include "common/TextHelpers.h"
#include "messaging/RecipientList.h"
#include "platform/Cp949.h"
#include "platform/SystemClock.h"
#include "platform/db/DataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

// One connection's transfer state, reused from send to send; the easy handle and recipient list it
// owns are freed by release(), and its address stays valid for libcurl because the sessions live
// behind unique_ptr.
struct TEmailServer::Session {
    TEmailServer* server;
    int index;
    CURL* easy = nullptr;
    curl_slist* recipient = nullptr;
    QString address;
    // The address of the previous send, so that sending the same one again counts as a retry.
    QString lastAddress;
    int retries = 0;
    QElapsedTimer started;
    QByteArray message;
    // How many bytes of message the read callback has already handed to libcurl.
    qsizetype readAt = 0;
    QByteArray lastCommand;
    // The tail of an incoming debug chunk that has no CRLF yet, completed by the next chunk.
    QByteArray partialIn;
    bool connected = false;
    bool authenticating = false;
    bool dataGoing = false;
    bool sent = false;
};

// libcurl's callbacks, with the signatures it calls them by.
struct EmailServerCurl {
    // self is the TEmailServer given as CURLMOPT_SOCKETDATA; what is libcurl's CURL_POLL_* wish
    // for the socket.
    static int socket(CURL*, curl_socket_t s, int what, void* self, void*)
    {
        static_cast<TEmailServer*>(self)->watch(int(s), what);
        return 0;
    }

    // A negative timeout asks for no timer at all. Any other value arms the single-shot timer,
    // whose expiry calls act with CURL_SOCKET_TIMEOUT, so a 0 runs the action on the next pass of
    // the event loop.
    static int timer(CURLM*, long timeoutMs, void* self)
    {
        auto* server = static_cast<TEmailServer*>(self);
        if (timeoutMs < 0)
            server->timer_.stop();
        else
            server->timer_.start(int(timeoutMs));
        return 0;
    }

    // Copies the next part of the prebuilt message into libcurl's buffer; a 0 return marks the end
    // of the upload. Example: 5000 bytes and a 65536-byte buffer give 5000 on the first call and 0
    // on the second.
    static size_t read(char* buffer, size_t size, size_t count, void* data)
    {
        auto* s = static_cast<TEmailServer::Session*>(data);
        const size_t n = std::min(size * count, size_t(s->message.size() - s->readAt));
        std::memcpy(buffer, s->message.constData() + s->readAt, n);
        s->readAt += qsizetype(n);
        return n;
    }

    // With CURLOPT_VERBOSE, libcurl passes SMTP commands and replies as header data; only those
    // are kept, one CRLF-ended line at a time.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* session)
    {
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return 0;
        auto* s = static_cast<TEmailServer::Session*>(session);
        const bool in = type == CURLINFO_HEADER_IN;
        QByteArray chunk(data, qsizetype(size));
        // Incoming replies can be split across chunks, so they are joined with the tail kept from
        // before.
        if (in) {
            s->partialIn += chunk;
            chunk = s->partialIn;
        }
        qsizetype end;
        while ((end = chunk.indexOf("\r\n")) >= 0) {
            s->server->line(*s, in, chunk.left(end));
            chunk.remove(0, end + 2);
        }
        // Only the incoming tail is kept; an outgoing tail without CRLF goes no further.
        if (in)
            s->partialIn = chunk;
        return 0;
    }
};

namespace {

// A transfer's outcome as the form's error rule reads it.
int ErrorCode(CURLcode result, long reply)
{
    // A relay reply of 400 or more wins over libcurl's own code: a login refused with 535 gives
    // 535. A connection refused before any reply gives 10061, and a transfer error numbered 35
    // gives 1035.
    if (result == CURLE_OK)
        return 0;
    if (reply >= 400)
        return int(reply);
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return 10061;
    case CURLE_OPERATION_TIMEDOUT:
        return 10060;
    case CURLE_COULDNT_RESOLVE_HOST:
        return 11001;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UPLOAD_FAILED:
        return 10054;
    default:
        return 1000 + int(result);
    }
}

// Wraps an address in angle brackets, the form MAIL FROM and RCPT TO take.
QByteArray Angle(const QString& address)
{
    return "<" + address.toLatin1() + ">";
}

}

TEmailServer::TEmailServer(QObject* parent) : QObject(parent)
{
    // One timer serves the whole multi handle, rearmed by each of libcurl's timer callbacks.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

TEmailServer::~TEmailServer()
{
    // Sessions are released first because release() removes their handles from multi_, which must
    // still exist.
    for (auto& s : sessions_)
        release(*s);
    for (auto& [read, write] : notifiers_) {
        delete read;
        delete write;
    }
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Attachments are read before any session starts, so a missing file throws while nothing is
// running.
void TEmailServer::Start()
{
    Content.attachments.clear();
    for (const QString& path : Attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QString("첨부 파일을 읽을 수 없습니다: %1").arg(path).toStdString());
        Content.attachments.append({QFileInfo(path).fileName(), file.readAll()});
    }
    // The multi handle is made on the first start and kept for later runs.
    if (!multi_) {
        multi_ = curl_multi_init();
        CURLM* m = static_cast<CURLM*>(multi_);
        curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, EmailServerCurl::socket);
        curl_multi_setopt(m, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, EmailServerCurl::timer);
        curl_multi_setopt(m, CURLMOPT_TIMERDATA, this);
    }
    for (auto& s : sessions_)
        release(*s);
    sessions_.clear();
    for (int i = 0; i < Connections; ++i) {
        sessions_.push_back(std::make_unique<Session>());
        sessions_.back()->server = this;
        sessions_.back()->index = i;
    }
    // Set before the sends because Send returns at once while inactive; slots with blank addresses
    // get no session.
    active_ = true;
    for (int i = 0; i < Connections; ++i)
        if (!Recipients.value(i).trimmed().isEmpty())
            Send(i);
}

// Finished is queued and then flushed; when Stop runs inside a signal handler, flush finds depth_
// above 0 and the outer flush emits it.
void TEmailServer::Stop()
{
    for (auto& s : sessions_)
        release(*s);
    active_ = false;
    post([this] { emit Finished(); });
    flush();
}

void TEmailServer::release(Session& s)
{
    if (s.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), s.easy);
        curl_easy_cleanup(s.easy);
        s.easy = nullptr;
    }
    // The recipient list is freed only here, after the handle is gone, because libcurl uses the
    // list without copying it.
    curl_slist_free_all(s.recipient);
    s.recipient = nullptr;
}

void TEmailServer::StopExchange(int connection)
{
    if (connection >= 0 && connection < int(sessions_.size()))
        release(*sessions_[size_t(connection)]);
}

// Clearing lastAddress makes the next Send of any address start again at retry 0.
void TEmailServer::ResetRetries(int connection)
{
    if (connection >= 0 && connection < int(sessions_.size())) {
        sessions_[size_t(connection)]->retries = 0;
        sessions_[size_t(connection)]->lastAddress.clear();
    }
}

// Gives 0 for an unknown connection or one never sent on; the seconds are truncated, so 1999 ms
// gives 1.
int TEmailServer::SecondsSinceStart(int connection) const
{
    if (connection < 0 || connection >= int(sessions_.size()) || !sessions_[size_t(connection)]->started.isValid())
        return 0;
    return int(sessions_[size_t(connection)]->started.elapsed() / 1000);
}

void TEmailServer::Send(int connection)
{
    if (connection < 0 || connection >= int(sessions_.size()) || !active_)
        return;
    Session& s = *sessions_[size_t(connection)];
    release(s);
    s.address = Recipients.value(connection).trimmed();
    if (s.address.isEmpty())
        return;
    // Each repeat of the same address raises retries: 0 on the first send, then 1 and 2, the value
    // EmailRun compares with 2.
    if (s.address == s.lastAddress) {
        ++s.retries;
        post([this, connection] { emit SendRetry(connection, "Normal"); });
    } else {
        s.retries = 0;
        s.lastAddress = s.address;
    }
    // The message is built anew on each attempt, with the current time as its date.
    s.message = BuildEmailMessage(Content, s.address, Clock().Now());
    s.readAt = 0;
    s.lastCommand.clear();
    s.partialIn.clear();
    s.connected = s.authenticating = s.dataGoing = s.sent = false;
    s.started.start();

    CURL* e = curl_easy_init();
    s.easy = e;
    const QByteArray url = QString("smtp://%1:%2").arg(Host).arg(Port).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
    // libcurl copies string options, so these temporaries may die once the call returns.
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, Angle(Content.fromAddress).constData());
    s.recipient = curl_slist_append(nullptr, Angle(s.address).constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, s.recipient);
    curl_easy_setopt(e, CURLOPT_USERNAME, cp949::encode(UserName).constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, cp949::encode(Password).constData());
    curl_easy_setopt(e, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    // Upgrades with STARTTLS when the relay offers it, and sends in plain text otherwise.
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!CaFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, QFile::encodeName(CaFile).constData());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, EmailServerCurl::read);
    curl_easy_setopt(e, CURLOPT_READDATA, &s);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(s.message.size()));
    // Verbose mode is what makes libcurl call the debug function that line() depends on.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, EmailServerCurl::debug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &s);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(TimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(TimeoutSeconds));
    // A transfer slower than 1 byte per second for TimeoutSeconds is cut off as a timeout.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(TimeoutSeconds));
    // One session per message: QUIT at its end, never a connection kept for the next one.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Lets collectDone find the session from the finished easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
}

// Keeps one read and one write notifier per socket and enables them as libcurl asks.
void TEmailServer::watch(int socket, int what)
{
    auto found = notifiers_.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found != notifiers_.end()) {
            // deleteLater rather than delete, since removal can come from inside the notifier's
            // own activated signal.
            for (QSocketNotifier* n : {found->first, found->second}) {
                n->setEnabled(false);
                n->deleteLater();
            }
            notifiers_.erase(found);
        }
        return;
    }
    if (found == notifiers_.end()) {
        auto* read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        auto* write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(read, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_IN); });
        connect(write, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
        found = notifiers_.insert(socket, {read, write});
    }
    found->first->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    found->second->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

// depth_ holds back the signals posted during the action, so no handler runs while libcurl is
// inside a transfer.
void TEmailServer::act(int socket, int events)
{
    if (!multi_)
        return;
    ++depth_;
    int running = 0;
    curl_multi_socket_action(static_cast<CURLM*>(multi_), curl_socket_t(socket), events, &running);
    collectDone();
    --depth_;
    flush();
}

void TEmailServer::collectDone()
{
    int left = 0;
    // Reads every finished transfer libcurl reports after the action.
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Session* s = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
        long reply = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &reply);
        const int code = ErrorCode(msg->data.result, reply);
        // Released before any signal goes out, so a handler may call Send on the same connection
        // at once.
        release(*s);
        // Copied now because the lambdas run later, by which time a new Send may have changed the
        // session.
        const int i = s->index;
        const QString address = s->address;
        const int retries = s->retries;
        if (code == 0) {
            // EmailSent is posted here only if line() did not already report it from the 250 after
            // the data.
            if (!s->sent)
                post([this, i] { emit EmailSent(i); });
            // Success always ends with EmailQuit, which EmailRun takes as the signal to move that
            // connection to its next address.
            post([this, i, address, retries] { emit EMailProcessed(i, address, 0, -1, retries); });
            post([this, i] { emit EmailQuit(i); });
        } else {
            post([this, i, address, code, retries] { emit EMailProcessed(i, address, code, -1, retries); });
        }
    }
}

void TEmailServer::post(std::function<void()> event)
{
    pending_.append(std::move(event));
}

// Runs the queued signals in order, including any that handlers post meanwhile; raising depth_
// keeps a nested act or Stop from flushing inside this loop.
void TEmailServer::flush()
{
    if (depth_ > 0)
        return;
    ++depth_;
    while (!pending_.isEmpty())
        pending_.takeFirst()();
    --depth_;
}

void TEmailServer::line(Session& s, bool in, const QByteArray& text)
{
    const int i = s.index;
    if (!in) {
        // An outgoing line is a command; its first word, uppercased, is what the reply checks
        // compare with.
        const QList<QByteArray> words = text.split(' ');
        const QByteArray command = words.first().toUpper();
        QByteArray shown = text;
        // The account's name and password never reach the log.
        if (s.authenticating)
            shown = "****";
        else if (command == "AUTH")
            shown = words.mid(0, 2).join(' ') + (words.size() > 2 ? " ****" : "");
        // During authentication the masked lines are not commands, so lastCommand keeps "AUTH";
        // any new command ends the data phase.
        if (!s.authenticating) {
            s.lastCommand = command;
            s.authenticating = command == "AUTH";
            s.dataGoing = false;
        }
        const QString message = QString::fromLatin1(shown);
        post([this, i, message] { emit DisplayMsg(i, message); });
        return;
    }
    const QString message = cp949::decode(text);
    post([this, i, message] { emit DisplayMsg(i, message); });
    // Continuation lines (a '-' after the code) and short lines are only shown, so a multi-line
    // reply is judged by its last line.
    if (text.size() < 3 || (text.size() > 3 && text[3] == '-'))
        return;
    const QByteArray code = text.left(3);
    // Only the first 220 is the greeting; the 220 after STARTTLS finds connected already set.
    if (!s.connected && code == "220") {
        s.connected = true;
        post([this, i] { emit EmailConnected(i); });
        return;
    }
    // Authentication lasts as long as the relay keeps answering 334.
    if (s.authenticating && code != "334")
        s.authenticating = false;
    if (code == "354" && s.lastCommand == "DATA") {
        s.dataGoing = true;
    } else if (code == "250" && s.lastCommand == "MAIL") {
        post([this, i] { emit EmailMailFrom(i); });
    } else if (code == "250" && s.lastCommand == "RCPT") {
        post([this, i] { emit EMailValid(i); });
    } else if (code == "250" && s.dataGoing && !s.sent) {
        s.sent = true;
        post([this, i] { emit EmailSent(i); });
    }
}

QString TEmailServer::ReplyText(int code)
{
    static const QHash<int, const char*> texts{
        {421, "서비스를 사용할 수 없습니다 (서버가 연결을 닫음)"},
        {450, "메일함을 지금 사용할 수 없습니다"},
        {451, "서버의 처리 오류로 중단되었습니다"},
        {452, "서버의 저장 공간이 부족합니다"},
        {500, "명령을 알아듣지 못했습니다"},
        {501, "명령의 인수가 잘못되었습니다"},
        {502, "지원하지 않는 명령입니다"},
        {503, "명령의 순서가 잘못되었습니다"},
        {504, "지원하지 않는 명령 인수입니다"},
        {530, "인증이 필요합니다"},
        {535, "SMTP 계정의 아이디 또는 패스워드가 틀립니다"},
        {550, "받는 메일 주소가 없거나 받을 수 없습니다"},
        {551, "이 서버의 사용자가 아닙니다"},
        {552, "메일 크기가 허용량을 넘었습니다"},
        {553, "메일 주소 형식이 잘못되었습니다"},
        {554, "메일 전송이 거부되었습니다"},
        {10054, "서버와의 연결이 끊어졌습니다"},
        {10060, "서버의 응답 시간이 지났습니다"},
        {10061, "서버가 연결을 거부했습니다"},
        {11001, "서버를 찾을 수 없습니다"},
    };
    // Codes from 1001 to 9999 are 1000 plus a libcurl code, so 1035 is given libcurl's text for
    // code 35.
    if (const char* text = texts.value(code))
        return QString::fromUtf8(text);
    if (code > 1000 && code < 10000)
        return QString::fromUtf8(curl_easy_strerror(CURLcode(code - 1000)));
    return QString("알 수 없는 오류 (%1)").arg(code);
}

EmailRun::EmailRun(TEmailServer& server, Events events, QObject* parent)
    : QObject(parent), server_(server), events_(std::move(events))
{
    connect(&server_, &TEmailServer::EmailSent, this, [this](int connection) {
        // Only a connection that EmailRun filled counts a sent message.
        if (connection < current_.size()) {
            events_.sent(current_[connection]);
            ++sent_;
        }
    });
    connect(&server_, &TEmailServer::EmailQuit, this, &EmailRun::next);
    connect(&server_, &TEmailServer::SendRetry, this, [this](int connection, const QString& retryType) {
        if (connection < current_.size() && !current_[connection].isEmpty())
            events_.state(connection, retryType == "MX" ? "Retrying next MX" : "Normal Resending");
    });
    connect(&server_, &TEmailServer::EMailProcessed, this, &EmailRun::processed);
    connect(&server_, &TEmailServer::Finished, this, [this] { events_.finished(); });
}

// Gives an empty string once the queue is used up.
QString EmailRun::take()
{
    return queue_.isEmpty() ? QString() : queue_.takeFirst().trimmed();
}

void EmailRun::Start(const QStringList& addresses)
{
    queue_ = addresses;
    current_.clear();
    aborted_ = false;
    sent_ = failed_ = 0;
    server_.Recipients.clear();
    // Fills slots in order until one address comes out empty: 3 addresses and 20 connections fill
    // slots 0 to 2. current_ and server_.Recipients grow together, which next() relies on.
    for (int i = 0; i < server_.Connections; ++i) {
        const QString address = take();
        if (address.isEmpty())
            break;
        events_.opened(i, address);
        current_ << address;
        server_.Recipients << address;
    }
    try {
        server_.Start();
    } catch (...) {
        aborted_ = true;
        throw;
    }
}

void EmailRun::Stop()
{
    aborted_ = true;
    server_.Stop();
}

// Also true before any start, when current_ is empty.
bool EmailRun::Idle() const
{
    return std::all_of(current_.begin(), current_.end(), [](const QString& a) { return a.isEmpty(); });
}

QString EmailRun::Summary() const
{
    // Only a run that sent everything says so.
    if (!aborted_ && failed_ == 0)
        return "메일을 모두 발송 하였습니다.!";
    // Example: a run that was not stopped, with 10 sent and 2 failed, gives the finished line, two
    // carriage returns and "성공 10명, 실패 2명".
    return QString("%1\r\r성공 %2명, 실패 %3명")
        .arg(aborted_ ? "메일 발송을 중지하였습니다." : "메일 발송을 마쳤습니다.")
        .arg(sent_)
        .arg(failed_);
}

void EmailRun::processed(int connection, const QString& address, int errorCode, int mxIndex, int retryIndex)
{
    // Success needs nothing here; EmailQuit moves the connection on.
    if (errorCode <= 0)
        return;
    // Only socket errors, above 10000, are sent again: 10060 at retry index 0 and again at 1 is
    // resent, and a third 10060 at index 2 fails. Reply codes and 1000-plus codes fail after the
    // retry event, since this server always passes mxIndex -1.
    if (retryIndex < 2) {
        if (connection < current_.size())
            events_.retry(connection, QString::number(retryIndex));
        if (errorCode > 10000) {
            server_.Send(connection);
            return;
        }
        if (mxIndex != -1) {
            server_.RetryNextMx(connection);
            return;
        }
    }
    events_.failed(QString("%1[%2-%3]").arg(address).arg(errorCode).arg(TEmailServer::ReplyText(errorCode)));
    ++failed_;
    next(connection);
}

// Ends the connection's exchange, clears its retry count, and gives it the next address or leaves
// it empty; the empty one is reported through the address event.
void EmailRun::next(int connection)
{
    if (connection >= current_.size())
        return;
    server_.StopExchange(connection);
    server_.ResetRetries(connection);
    events_.retry(connection, ">");
    const QString address = take();
    current_[connection] = address;
    events_.address(connection, address);
    if (address.isEmpty())
        return;
    server_.Recipients[connection] = address;
    server_.Send(connection);
}

// Keeps each row whose trimmed Email passes IsValidEmail; a blank name becomes "없음".
QList<EmailRecipient> ReadEmailRecipients(db::DataSet& list)
{
    QList<EmailRecipient> rows;
    ReadRecipientList(list, [&] {
        const QString address = list.FieldByName("Email").AsString().trimmed();
        if (!IsValidEmail(address))
            return;
        const QString name = list.FieldByName("Name").AsString().trimmed();
        rows.append({name.isEmpty() ? "없음" : name, address});
    });
    return rows;
}
