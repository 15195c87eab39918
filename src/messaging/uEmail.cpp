/*
 * Sends one message to the ticked addresses of a recipient grid read from the data module's query,
 * and shows each session's progress, the successes, the failures and the server log. btnSendClick
 * checks the ticked addresses, the SMTP account and the sender, copies the form into the
 * TEmailServer, then hands the addresses to an EmailRun. The run's callbacks fill the status list
 * and the result memos, and finally call EmailServer1Finished. A one-second timer shows each
 * session's elapsed seconds and stops the server once the run is idle. Host, user and sender are
 * read from the PC settings file on first show and written back on close; the password is not
 * written.
 */
#include "messaging/uEmail.h"

#include "common/ClosingSettings.h"
#include "common/FormKeys.h"
#include "common/ShowModal.h"
#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "messaging/EmailServer.h"
#include "messaging/RecipientGrid.h"
#include "messaging/RecipientPage.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmEmail* FrmEmail = nullptr;

namespace {

// Number of sessions set on the server before each run.
constexpr int kConnections = 20;

}

TFrmEmail::TFrmEmail(QWidget* owner) : FirstShow(owner)
{
    setObjectName("FrmEmail");
    setWindowTitle("이메일 발송");
    EmailServer1 = new TEmailServer(this);

    Pages = new QTabWidget(this);
    Recipients = new RecipientPage({"명단 읽기", "모두선택", "선택해제", "전체 발송할 인원 :"}, Pages);
    Grid = Recipients->Grid;
    // Column 3 holds the address that CheckedAddresses reads.
    Grid->SetColumns({"순번", "선택", "성명", "이메일"}, {50, 37, 60, 117});
    Pages->addTab(Recipients, "발송 예정 명단");
    MemoSuccess = new QPlainTextEdit(Pages);
    MemoSuccess->setReadOnly(true);
    Pages->addTab(MemoSuccess, "성공명단");
    MemoFail = new QPlainTextEdit(Pages);
    MemoFail->setReadOnly(true);
    Pages->addTab(MemoFail, "실패 명단");

    // The composition area, covering the address queue.
    auto* compose = new QWidget(this);
    auto* account = new QGroupBox("SMTP 계정 설정", compose);
    auto* accountForm = new QFormLayout(account);
    edtHost = new QLineEdit(account);
    SetAlphanumericInput(edtHost);
    edtUser = new QLineEdit(account);
    SetAlphanumericInput(edtUser);
    edtPassword = new QLineEdit(account);
    edtPassword->setEchoMode(QLineEdit::Password);
    SetAlphanumericInput(edtPassword);
    accountForm->addRow("SMTP 계정", edtHost);
    accountForm->addRow("아이디", edtUser);
    accountForm->addRow("패스워드", edtPassword);
    edtFromName = new QLineEdit(compose);
    SetHangulInput(edtFromName);
    edtFromAddress = new QLineEdit(compose);
    SetAlphanumericInput(edtFromAddress);
    edtSubject = new QLineEdit(compose);
    SetHangulInput(edtSubject);
    // Attachment paths, one per line; btnSendClick trims each line and skips blank ones.
    MemoFiles = MemoBox(compose);
    MemoFiles->setMaximumHeight(54);
    btnAddfFile = new QPushButton("첨부...", compose);
    MemoBody = MemoBox(compose);
    SetHangulInput(MemoBody);
    cbFormat = new QComboBox(compose);
    cbFormat->addItems({"HTML", "Text"});
    btnSend = new QPushButton("발송", compose);
    btnAbort = new QPushButton("중지", compose);
    Button1 = new QPushButton("닫기", compose);
    auto* mail = new QFormLayout;
    mail->addRow("보낸 사람", edtFromName);
    mail->addRow("보낸 메일", edtFromAddress);
    mail->addRow("메일 제목", edtSubject);
    auto* files = new QHBoxLayout;
    files->addWidget(MemoFiles, 1);
    files->addWidget(btnAddfFile, 0, Qt::AlignTop);
    mail->addRow("파일 첨부", files);
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel("본문 형식", compose));
    format->addWidget(cbFormat);
    format->addStretch();
    format->addWidget(btnSend);
    format->addWidget(btnAbort);
    format->addWidget(Button1);
    auto* composeLayout = new QVBoxLayout(compose);
    composeLayout->setContentsMargins(0, 0, 0, 0);
    composeLayout->addWidget(account);
    composeLayout->addLayout(mail);
    composeLayout->addWidget(new QLabel("본문 내용 작성", compose));
    composeLayout->addWidget(MemoBody, 1);
    composeLayout->addLayout(format);

    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({"Email Address", "Error Notes", "no", "Tick"});
    ListView1->setColumnWidth(0, 200);
    ListView1->setColumnWidth(1, 130);
    ListView1->setColumnWidth(2, 40);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    // The log keeps at most 202 lines; the oldest drop off as new messages are appended.
    MemoLog->setMaximumBlockCount(202);

    auto* top = new QHBoxLayout;
    top->addWidget(Pages, 1);
    top->addWidget(compose, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ListView1, 3);
    bottom->addWidget(MemoLog, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addLayout(bottom, 2);
    resize(1000, 700);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmEmail::Timer1Timer);
    connect(Recipients->ReadButton, &QPushButton::clicked, this, &TFrmEmail::btnReadClick);
    connect(Recipients->AllButton, &QPushButton::clicked, this, &TFrmEmail::btnAllSelectClick);
    connect(Recipients->NoneButton, &QPushButton::clicked, this, &TFrmEmail::btnSelectCancelClick);
    connect(btnSend, &QPushButton::clicked, this, &TFrmEmail::btnSendClick);
    connect(btnAbort, &QPushButton::clicked, this, &TFrmEmail::btnAbortClick);
    connect(btnAddfFile, &QPushButton::clicked, this, &TFrmEmail::btnAddfFileClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmEmail::Button1Click);
    connect(EmailServer1, &TEmailServer::EmailConnected, this, &TFrmEmail::EmailServer1EmailConnected);
    connect(EmailServer1, &TEmailServer::EmailMailFrom, this, &TFrmEmail::EmailServer1EmailMailFrom);
    connect(EmailServer1, &TEmailServer::EMailValid, this, &TFrmEmail::EmailServer1EMailValid);
    connect(EmailServer1, &TEmailServer::EmailSent, this, &TFrmEmail::EmailServer1EmailSent);
    connect(EmailServer1, &TEmailServer::DisplayMsg, this, &TFrmEmail::EmailServer1DisplayMsg);
    EmailRun::Events events;
    // Each opened session appends one row; item() later finds rows by taking the connection number
    // as the row index.
    events.opened = [this](int, const QString& address) {
        ListView1->addTopLevelItem(new QTreeWidgetItem({address, "Connecting...", "nil", "0"}));
    };
    events.address = [this](int connection, const QString& address) {
        if (QTreeWidgetItem* i = item(connection)) {
            i->setText(0, address);
            // An empty address also blanks the status column of that row.
            if (address.isEmpty())
                i->setText(1, {});
        }
    };
    events.state = [this](int connection, const QString& state) { setState(connection, state); };
    events.retry = [this](int connection, const QString& retry) {
        if (QTreeWidgetItem* i = item(connection))
            i->setText(2, retry);
    };
    events.sent = [this](const QString& address) { MemoSuccess->appendPlainText(address); };
    events.failed = [this](const QString& failure) { MemoFail->appendPlainText(failure); };
    events.finished = [this] { EmailServer1Finished(); };
    run_ = new EmailRun(*EmailServer1, std::move(events), this);

    // FormCreate.
    MemoBody->clear();
}

TFrmEmail::~TFrmEmail() = default;

void TFrmEmail::FirstShown()
{
    // Without the settings file the boxes stay empty; keys 0 to 3 hold host, user, sender name and
    // sender address, the same keys done writes.
    if (QFile::exists(PcSettingsFile())) {
        const IniFile ini(PcSettingsFile());
        edtHost->setText(ini.ReadString("SMTP", "0", {}));
        edtUser->setText(ini.ReadString("SMTP", "1", {}));
        edtFromName->setText(ini.ReadString("SMTP", "2", {}));
        edtFromAddress->setText(ini.ReadString("SMTP", "3", {}));
    }
}

void TFrmEmail::done(int result)
{
    // The server is stopped before the settings are saved, so no session keeps sending after the
    // dialog ends.
    if (EmailServer1->Active())
        EmailServer1->Stop();
    SaveClosingSettings([this] {
        IniFile ini(PcSettingsFile());
        ini.WriteString("SMTP", "0", edtHost->text());
        ini.WriteString("SMTP", "1", edtUser->text());
        ini.WriteString("SMTP", "2", edtFromName->text());
        ini.WriteString("SMTP", "3", edtFromAddress->text());
    });
    // The shared DmQuery is closed whenever the dialog ends, whichever way it was closed.
    if (Dm && Dm->DmQuery->Active())
        Dm->DmQuery->Close();
    QDialog::done(result);
}

void TFrmEmail::btnReadClick()
{
    QList<QStringList> recipients;
    // Name and address pairs from DmQuery; RecipientPage::List fills the grid with them.
    for (const EmailRecipient& r : ReadEmailRecipients(*Dm->DmQuery))
        recipients << QStringList{r.name, r.address};
    Recipients->List(recipients);
}

void TFrmEmail::btnAllSelectClick() { Grid->Mark(RecipientGrid::Marks::All); }
void TFrmEmail::btnSelectCancelClick() { Grid->Mark(RecipientGrid::Marks::None); }

QStringList TFrmEmail::CheckedAddresses() const
{
    QStringList addresses;
    // Rows are walked top to bottom, so addresses keep grid order; a ticked row with an empty
    // address is still included.
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (Grid->Checked(r))
            addresses << Grid->Text(r, 3);
    return addresses;
}

void TFrmEmail::btnSendClick()
{
    // A send already running ignores the click; btnSend is also disabled until
    // EmailServer1Finished.
    if (EmailServer1->Active())
        return;
    const QStringList addresses = CheckedAddresses();
    // The count is shown before any check, so it reflects the ticks even when the send is refused.
    Recipients->ShowCount(int(addresses.size()));
    if (addresses.isEmpty()) {
        Dialogs::ShowMessage("발송할 인원이 없습니다.");
        return;
    }
    TEmailServer& server = *EmailServer1;
    server.Host = edtHost->text().trimmed();
    server.UserName = edtUser->text();
    server.Password = edtPassword->text();
    // Host is trimmed before the check, so a host of only spaces counts as empty; user and
    // password are taken as typed.
    if (server.Host.isEmpty() || server.UserName.isEmpty() || server.Password.isEmpty()) {
        Dialogs::ShowMessage("SMTP 계정을 입력하세요.");
        return;
    }
    // The sender's address goes into the relay's commands: only an address will do.
    if (edtFromName->text().isEmpty() || !IsValidEmail(edtFromAddress->text().trimmed())) {
        Dialogs::ShowMessage("보내는 사람 메일 정보를 입력하세요.");
        return;
    }
    // Any format but "HTML" sends plain text.
    server.Content.html = cbFormat->currentText() == "HTML";
    server.Content.fromAddress = edtFromAddress->text().trimmed();
    server.Content.fromName = edtFromName->text();
    server.Content.subject = edtSubject->text();
    server.Content.body = MemoBody->toPlainText();
    // Attachments are rebuilt on each send, so lines removed from the box do not carry over from
    // an earlier run.
    server.Attachments.clear();
    for (const QString& line : MemoFiles->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty())
            server.Attachments << line.trimmed();

    // From here the button stays disabled until EmailServer1Finished enables it again, even after
    // a failed start.
    btnSend->setEnabled(false);
    server.TimeoutSeconds = SendTimeoutSeconds;
    Timer1->start();
    server.Connections = kConnections;
    // The list is emptied before Start, so the rows of the new run begin at row 0.
    ListView1->clear();
    try {
        run_->Start(addresses);
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
        EmailServer1Finished();
    }
}

void TFrmEmail::btnAbortClick()
{
    // The status texts are blanked first; run_->Stop then ends the sessions.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setText(1, {});
    run_->Stop();
}

void TFrmEmail::btnAddfFileClick()
{
    const QString file = Dialogs::GetOpenFileName("첨부...", {}, "All Files (*.*)");
    if (!file.isEmpty())
        MemoFiles->appendPlainText(file);
}

void TFrmEmail::Button1Click()
{
    close();
}

QTreeWidgetItem* TFrmEmail::item(int connection) const
{
    return ListView1->topLevelItem(connection);
}

void TFrmEmail::setState(int connection, const QString& state)
{
    if (QTreeWidgetItem* i = item(connection))
        i->setText(1, state);
}

void TFrmEmail::Timer1Timer()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setText(3, QString::number(EmailServer1->SecondsSinceStart(i)));
    // Once the run has nothing left to do while the server is still active, the timer stops the
    // server.
    if (run_->Idle() && EmailServer1->Active())
        EmailServer1->Stop();
}

void TFrmEmail::EmailServer1EmailConnected(int connection) { setState(connection, "Connected!!"); }
void TFrmEmail::EmailServer1EmailMailFrom(int connection) { setState(connection, "MailFrom OK!!"); }
void TFrmEmail::EmailServer1EMailValid(int connection) { setState(connection, "Email Valid!!"); }

void TFrmEmail::EmailServer1EmailSent(int connection) { setState(connection, "Email Send......."); }

void TFrmEmail::EmailServer1DisplayMsg(int, const QString& text)
{
    MemoLog->appendPlainText(text);
}

// Reached from the run's finished event and after a failed Start; the summary text comes from
// run_.
void TFrmEmail::EmailServer1Finished()
{
    btnSend->setEnabled(true);
    Timer1->stop();
    Dialogs::ShowMessage(run_->Summary());
}

void ShowEmail(QWidget* owner)
{
    // The form is shown modally through the shared FrmEmail pointer.
    ShowModal(FrmEmail, owner);
}
