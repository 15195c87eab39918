/*
 * Tests the e-mail form TFrmEmail, the message builder and the EmailRun queue against SmtpPeer, an
 * SMTP relay on loopback set up for each test by a JSON object. The fixture fills the customer
 * table and the hand-over query, and opens a form with the relay's port and a complete account.
 * sendAll clicks send and waits until the send button is enabled again, which marks the end of a
 * run. Results are read from the success and failure memos, the message boxes, and the messages
 * and sessions the relay records. A failure is listed as the address followed by the reply code
 * and its text in brackets.
 */
#include "SmsFixture.h"

#include "messaging/RecipientGrid.h"
#include "messaging/RecipientPage.h"
#include "messaging/EmailMessage.h"
#include "messaging/EmailServer.h"
#include "messaging/uEmail.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/SmtpPeer.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

QJsonObject Account(QJsonObject more = {})
{
    // The relay accepts this login. Options such as reject, drop_first or delay are added to the
    // same object.
    more["user"] = "shop";
    more["password"] = "secret";
    return more;
}

QString Address(int i)
{
    return QString("guest%1@example.com").arg(i, 2, 10, QChar('0'));
}

}

// The e-mail form against a real SMTP relay on loopback.
class EmailFormTest : public SmsTest {
protected:
    // A list of `count` customers with valid addresses, and two whose address is not one.
    void customers(int count)
    {
        for (int i = 0; i < count; ++i)
            AddRow(Dm->DbGomast, {{"Gono", QString("%1").arg(i, 4, 10, QChar('0'))}, {"Name", QString("고객%1").arg(i)},
                               {"Email", Address(i)}});
        // One blank and one malformed address must not become recipients, so count customers give
        // count grid rows.
        AddRow(Dm->DbGomast, {{"Gono", "9998"}, {"Name", "주소없음"}, {"Email", ""}});
        AddRow(Dm->DbGomast, {{"Gono", "9999"}, {"Name", "틀림"}, {"Email", "not an address"}});
        // The form reads its recipients from the data module's hand-over query.
        handOver("Select Gono, Name, Email from Gomast ORDER BY GONO");
    }

    std::unique_ptr<TFrmEmail> open(const SmtpPeer& peer)
    {
        auto form = std::make_unique<TFrmEmail>();
        form->show();
        // Loads the saved settings before the test values below overwrite them.
        form->btnReadClick();
        form->EmailServer1->Port = peer.port();
        // Generous, so that a busy machine never turns a slow TLS handshake into a resend.
        form->SendTimeoutSeconds = 15;
        form->edtHost->setText("127.0.0.1");
        form->edtUser->setText("shop");
        form->edtPassword->setText("secret");
        form->edtFromName->setText("뷰티샵 원장");
        form->edtFromAddress->setText("owner@beauty.example");
        form->edtSubject->setText("5월 할인 안내");
        form->MemoBody->setPlainText("<p>안녕하세요, 고객님.</p>\n<p>5월 한 달 동안 20% 할인합니다.</p>");
        return form;
    }

    // Sends and waits for the run to end.
    bool sendAll(TFrmEmail& form)
    {
        dialogs.clear();
        form.btnSendClick();
        // The send button stays disabled while a run is in progress; up to 60 seconds are allowed
        // for the whole run.
        return QTest::qWaitFor([&] { return form.btnSend->isEnabled(); }, 60000);
    }

    static QStringList lines(const QPlainTextEdit* memo)
    {
        // Empty lines are dropped, so an empty memo gives an empty list.
        return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(EmailFormTest, FortyFiveAddressesOverAtMostTwentySessions)
{
    SmtpPeer peer(Account());
    customers(45);
    auto form = open(peer);
    EXPECT_EQ(form->Grid->rowCount(), 45);
    EXPECT_EQ(form->Recipients->Count->text(), "45");
    const QString attachment = folder.programPath() + "/할인 쿠폰.txt";
    {
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 3000 filler bytes make the attachment span many base64 lines.
        f.write(QByteArray("쿠폰 번호: 2026-05\r\n") + QByteArray(3000, 'x'));
    }
    // The scripted file dialog returns this path when the form asks for a file.
    dialogs.choose(attachment);
    form->btnAddfFileClick();
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(dialogs.texts(), QStringList{"메일을 모두 발송 하였습니다.!"});
    EXPECT_EQ(lines(form->MemoSuccess).size(), 45);
    EXPECT_TRUE(form->MemoFail->toPlainText().isEmpty());
    // At most 20 sessions are open at once, and at least 2, so the sending is spread over
    // connections.
    EXPECT_LE(peer.peak(), 20);
    EXPECT_GE(peer.peak(), 2);

    // The relay may record messages after the form's run has ended, hence the wait.
    peer.awaitMessages(45);
    const QList<QJsonObject> messages = peer.messages();
    ASSERT_EQ(messages.size(), 45);
    QStringList to;
    QByteArray couponBytes;
    {
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        couponBytes = f.readAll();
    }
    for (const QJsonObject& m : messages) {
        ASSERT_EQ(m["rcpt_tos"].toArray().size(), 1);
        to << m["rcpt_tos"][0].toString();
        EXPECT_EQ(m["subject"].toString(), "5월 할인 안내");
        EXPECT_EQ(m["from_name"].toString(), "뷰티샵 원장");
        EXPECT_EQ(m["from_address"].toString(), "owner@beauty.example");
        EXPECT_EQ(m["mail_from"].toString(), "owner@beauty.example");
        EXPECT_EQ(m["content_type"].toString(), "multipart/mixed");
        EXPECT_EQ(m["body_type"].toString(), "text/html");
        EXPECT_EQ(m["body_charset"].toString(), "euc-kr");
        // The relay keeps CRLF line ends, so normalising and trimming should give back the memo
        // text.
        EXPECT_EQ(m["body"].toString().replace("\r\n", "\n").trimmed(), form->MemoBody->toPlainText());
        EXPECT_EQ(m["x_mailer"].toString(), "Microsoft Outlook Express 6.00.2600.0000");
        EXPECT_EQ(m["x_priority"].toString(), "3");
        EXPECT_FALSE(m["headers"].toArray().contains("Disposition-Notification-To"));
        ASSERT_EQ(m["attachments"].toArray().size(), 1);
        EXPECT_EQ(m["attachments"][0]["filename"].toString(), "할인 쿠폰.txt");
        EXPECT_EQ(QByteArray::fromBase64(m["attachments"][0]["content"].toString().toLatin1()), couponBytes);
    }
    to.sort();
    QStringList expected;
    for (int i = 0; i < 45; ++i)
        expected << Address(i);
    EXPECT_EQ(to, expected);
    // Every session logs in with the LOGIN mechanism under the account's user name.
    for (const QJsonObject& s : peer.sessions()) {
        EXPECT_EQ(s["auth"]["mechanism"].toString(), "LOGIN");
        EXPECT_EQ(s["auth"]["login"].toString(), "shop");
    }
    // The protocol log never holds the account.
    EXPECT_FALSE(form->MemoLog->toPlainText().contains("c2VjcmV0"));
    EXPECT_FALSE(form->MemoLog->toPlainText().contains("secret"));
    // The protocol log stays within 202 blocks even after 45 sessions.
    EXPECT_LE(form->MemoLog->document()->blockCount(), 202);
}

TEST_F(EmailFormTest, ARefusedMailboxIsListedAndTheRestGoesOn)
{
    // Only Address(1) is refused, with 550.
    SmtpPeer peer(Account({{"reject", QJsonObject{{Address(1), 550}}}}));
    customers(3);
    auto form = open(peer);
    // The Text format sends a text/plain body instead of HTML.
    form->cbFormat->setCurrentText("Text");
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(lines(form->MemoFail), QStringList{Address(1) + "[550-" + TEmailServer::ReplyText(550) + "]"});
    QStringList sent = lines(form->MemoSuccess);
    sent.sort();
    EXPECT_EQ(sent, (QStringList{Address(0), Address(2)}));
    // The closing message counts 2 sent and 1 failed.
    EXPECT_EQ(dialogs.texts(), QStringList{"메일 발송을 마쳤습니다.\r\r성공 2명, 실패 1명"});
    peer.awaitMessages(2);
    ASSERT_EQ(peer.messages().size(), 2);
    EXPECT_EQ(peer.messages()[0]["body_type"].toString(), "text/plain");
}

TEST_F(EmailFormTest, ADropIsAnsweredByOneResend)
{
    // Only the first session for Address(0) is dropped. The run sends it once more, so one dropped
    // session is recorded and both messages arrive.
    SmtpPeer peer(Account({{"drop_first", QJsonArray{Address(0)}}}));
    customers(2);
    auto form = open(peer);
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(dialogs.texts(), QStringList{"메일을 모두 발송 하였습니다.!"});
    peer.awaitMessages(2);
    EXPECT_EQ(peer.messages().size(), 2);
    int dropped = 0;
    for (const QJsonObject& s : peer.sessions())
        dropped += s["dropped"].toBool();
    EXPECT_EQ(dropped, 1);
}

TEST_F(EmailFormTest, AServerThatAlwaysDropsIsGivenUpAfterThreeAttempts)
{
    SmtpPeer peer(Account({{"drop_always", QJsonArray{Address(0)}}}));
    customers(2);
    auto form = open(peer);
    ASSERT_TRUE(sendAll(*form));
    // After three dropped attempts the address fails with 10054, while the other address is still
    // sent.
    EXPECT_EQ(lines(form->MemoFail), QStringList{Address(0) + "[10054-" + TEmailServer::ReplyText(10054) + "]"});
    int attempts = 0;
    for (const QJsonObject& s : peer.sessions())
        attempts += s["dropped"].toBool();
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(lines(form->MemoSuccess), QStringList{Address(1)});
}

TEST_F(EmailFormTest, StartTlsIsUsedWhenTheRelayOffersIt)
{
    const QString cert = folder.programPath() + "/relay.pem", key = folder.programPath() + "/relay.key";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    SmtpPeer peer(Account({{"tls", QJsonArray{cert, key}}}));
    customers(2);
    auto form = open(peer);
    form->EmailServer1->CaFile = cert;
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(dialogs.texts(), QStringList{"메일을 모두 발송 하였습니다.!"});
    // There is one session per address, each upgraded with STARTTLS before logging in.
    ASSERT_EQ(peer.sessions().size(), 2);
    for (const QJsonObject& s : peer.sessions()) {
        EXPECT_TRUE(s["tls"].toBool());
        EXPECT_EQ(s["auth"]["login"].toString(), "shop");
    }
    EXPECT_TRUE(form->MemoLog->toPlainText().contains("STARTTLS"));
}

TEST_F(EmailFormTest, AWrongPasswordFailsEveryAddressWith535)
{
    // Every login is refused.
    SmtpPeer peer(Account({{"auth_fail", true}}));
    customers(2);
    auto form = open(peer);
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(lines(form->MemoFail).size(), 2);
    for (const QString& line : lines(form->MemoFail))
        EXPECT_TRUE(line.contains("[535-")) << line.toStdString();
    // No message was accepted.
    EXPECT_TRUE(peer.messages().isEmpty());
}

TEST_F(EmailFormTest, ATimeOutAndAnUnreachableServer)
{
    // The relay holds Address(0) for 5 seconds against a 1-second timeout, which gives 10060.
    SmtpPeer peer(Account({{"delay", QJsonObject{{Address(0), 5}}}}));
    customers(1);
    auto form = open(peer);
    form->SendTimeoutSeconds = 1;
    ASSERT_TRUE(sendAll(*form));
    EXPECT_EQ(lines(form->MemoFail), QStringList{Address(0) + "[10060-" + TEmailServer::ReplyText(10060) + "]"});

    // Checks the row so the second run sends to it again; connecting to port 1 is refused and
    // gives 10061.
    form->Grid->item(0, 1)->setCheckState(Qt::Checked);
    form->EmailServer1->Port = 1;  // nothing listens there
    ASSERT_TRUE(sendAll(*form));
    EXPECT_TRUE(lines(form->MemoFail).last().startsWith(Address(0) + "[10061-"));
}

TEST_F(EmailFormTest, StoppingEndsEverySessionAndSaysSo)
{
    SmtpPeer peer(Account({{"delay", QJsonObject{{Address(0), 5}, {Address(1), 5}}}}));
    customers(2);
    auto form = open(peer);
    form->SendTimeoutSeconds = 10;
    form->btnSendClick();
    // Waits until both sessions are open and held by the delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.peak() == 2; }, 5000));
    form->btnAbortClick();
    // Abort returns with the send button enabled at once and reports 0 sent and 0 failed.
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_EQ(dialogs.texts(), QStringList{"메일 발송을 중지하였습니다.\r\r성공 0명, 실패 0명"});
    // The first connection's state column is cleared.
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(1), "");
    EXPECT_FALSE(form->EmailServer1->Active());
}

TEST_F(EmailFormTest, WhatStopsBeforeAnythingStarts)
{
    SmtpPeer peer(Account());
    customers(2);
    auto form = open(peer);
    // Each case stops the run before any session, with a single message. The cases are no
    // recipients, a blank host, no password, no sender address, a sender address holding CRLF and
    // an RCPT TO command, and no sender name.
    const struct {
        std::function<void(TFrmEmail&)> change;
        const char* message;
    } cases[] = {
        {[](TFrmEmail& f) { f.btnSelectCancelClick(); }, "발송할 인원이 없습니다."},
        {[](TFrmEmail& f) { f.edtHost->setText(" "); }, "SMTP 계정을 입력하세요."},
        {[](TFrmEmail& f) { f.edtPassword->clear(); }, "SMTP 계정을 입력하세요."},
        {[](TFrmEmail& f) { f.edtFromAddress->clear(); }, "보내는 사람 메일 정보를 입력하세요."},
        {[](TFrmEmail& f) { f.edtFromAddress->setText("a@b.com>\r\nRCPT TO:<x@y.com"); }, "보내는 사람 메일 정보를 입력하세요."},
        {[](TFrmEmail& f) { f.edtFromName->clear(); }, "보내는 사람 메일 정보를 입력하세요."},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh form so that the changes do not add up.
        auto fresh = open(peer);
        c.change(*fresh);
        dialogs.clear();
        fresh->btnSendClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_TRUE(fresh->btnSend->isEnabled());
    }
    // A missing attachment stops the run with two messages, the first naming the file.
    form->MemoFiles->setPlainText(folder.programPath() + "/없는 파일.pdf");
    dialogs.clear();
    form->btnSendClick();
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("첨부 파일을 읽을 수 없습니다: "));
    EXPECT_TRUE(form->btnSend->isEnabled());
    // Gives a connection time to show up before checking that none was made.
    QTest::qWait(200);
    EXPECT_TRUE(peer.sessions().isEmpty());
}

TEST_F(EmailFormTest, TheAccountIsKeptButNeverThePassword)
{
    SmtpPeer peer(Account());
    customers(1);
    {
        auto form = open(peer);
        // Accepting the form saves its settings and closes the hand-over query.
        form->accept();
        EXPECT_FALSE(Dm->DmQuery->Active());
    }
    const IniFile ini(ProgramFile("Velona.ini"));
    // The SMTP section keys 0, 2 and 3 hold the host, the sender name and the sender address.
    EXPECT_EQ(ini.ReadString("SMTP", "0", {}), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("SMTP", "2", {}), "뷰티샵 원장");
    EXPECT_EQ(ini.ReadString("SMTP", "3", {}), "owner@beauty.example");
    QFile file(ProgramFile("Velona.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The password text appears nowhere in the file.
    EXPECT_FALSE(file.readAll().contains("secret"));
    TFrmEmail again;
    again.show();
    // The user name comes back but the password field stays empty.
    EXPECT_EQ(again.edtUser->text(), "shop");
    EXPECT_TRUE(again.edtPassword->text().isEmpty());
}

TEST(EmailMessage, HeadersAreEncodedNeverSpliced)
{
    EmailContent c;
    // The CRLF in the name and the LF in the subject would add header lines if they were copied
    // raw.
    c.fromName = "원장\r\nBcc: evil@example.com";
    c.fromAddress = "owner@beauty.example";
    // 40 Hangul syllables make the encoded subject longer than one 78-byte line, so it must be
    // folded.
    c.subject = QString("특별 할인 안내 ") + QString(40, QChar(0xAC00)) + "\nX-Injected: 1";
    c.body = "본문";
    const QByteArray m = BuildEmailMessage(c, "guest@example.com", QDateTime(QDate(2026, 5, 12), QTime(9, 30)));
    const QByteArray head = m.left(m.indexOf("\r\n\r\n"));
    for (const QByteArray& line : head.split('\n')) {
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("X-Injected")) << line.toStdString();
        // Every header line, folded parts included, stays within 78 bytes.
        EXPECT_LE(line.size(), 78);
    }
    // The subject is sent as EUC-KR encoded words in base64.
    EXPECT_TRUE(head.contains("Subject: =?euc-kr?B?"));
    EXPECT_TRUE(head.contains("To: <guest@example.com>"));
    // A fixed time gives a predictable Date header; only its time zone is left unchecked.
    EXPECT_TRUE(head.contains("Date: Tue, 12 May 2026 09:30:00 "));
}

// The run's rules over a real relay without the form: two connections take five addresses in turn,
// a refused mailbox is listed once, a dropped session is sent again on its connection.
TEST(EmailRun, TwoConnectionsTakeTheQueueAndEachFailureIsRuledOnce)
{
    SmtpPeer peer(Account({{"reject", QJsonObject{{Address(1), 550}}}, {"drop_first", QJsonArray{Address(3)}}}));
    TEmailServer server;
    server.Host = "127.0.0.1";
    server.Port = peer.port();
    server.UserName = "shop";
    server.Password = "secret";
    server.TimeoutSeconds = 15;
    // Two connections share the queue.
    server.Connections = 2;
    server.Content = {"뷰티샵", "owner@beauty.example", "안내", "본문", false, {}};
    QStringList opened, sent, failed, retries;
    QList<QStringList> addresses(2);
    bool finished = false;
    EmailRun::Events events;
    events.opened = [&](int connection, const QString& address) { opened << QString("%1 %2").arg(connection).arg(address); };
    events.address = [&](int connection, const QString& address) { addresses[connection] << address; };
    events.state = [](int, const QString&) {};
    events.retry = [&](int connection, const QString& retry) { retries << QString("%1 %2").arg(connection).arg(retry); };
    events.sent = [&](const QString& address) { sent << address; };
    events.failed = [&](const QString& failure) { failed << failure; };
    events.finished = [&] { finished = true; };
    EmailRun run(server, events);
    // The third address carries spaces and is sent trimmed.
    run.Start({Address(0), Address(1), " " + Address(2) + " ", Address(3), Address(4)});
    // Start opens the first two addresses at once, one per connection, in order.
    EXPECT_EQ(opened, (QStringList{"0 " + Address(0), "1 " + Address(1)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Idle(); }, 60000));
    // The form's timer stops the server once no connection has an address.
    server.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    sent.sort();
    EXPECT_EQ(sent, (QStringList{Address(0), Address(2), Address(3), Address(4)}));
    EXPECT_EQ(failed, QStringList{Address(1) + "[550-" + TEmailServer::ReplyText(550) + "]"});
    // Every address went to one connection once, and each connection ended with none.
    QStringList taken;
    for (const QStringList& a : addresses) {
        ASSERT_FALSE(a.isEmpty());
        // Each connection's last address event is empty, showing that it went idle.
        EXPECT_EQ(a.last(), "");
        taken += a.mid(0, a.size() - 1);
    }
    taken.sort();
    // The three addresses after the first two were each taken once, by whichever connection was
    // free.
    EXPECT_EQ(taken, (QStringList{Address(2), Address(3), Address(4)}));
    // The drop and the refusal each showed their retry index.
    EXPECT_EQ(retries.filter(QRegularExpression(" 0$")).size(), 2) << retries.join(", ").toStdString();
    EXPECT_EQ(run.Summary(), "메일 발송을 마쳤습니다.\r\r성공 4명, 실패 1명");
    peer.awaitMessages(4);
    EXPECT_EQ(peer.messages().size(), 4);
}
