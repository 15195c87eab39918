/*
 * Sends SMS messages to the ticked rows of a recipient grid, with login and message panels beside
 * it and a collapsible panel holding a symbol palette and a stored phrase library. ShowSurem loads
 * the recipients, which sets the grid's columns for a plain or a reservation list. Login checks
 * the balance, then logs in and fills the sender name and the three callback boxes. Send turns the
 * ticked rows into queue_, checks the count against the balance, connects and runs SendQueue; its
 * events mark each row and move the progress bar. sending_ blocks the context menu, closing and a
 * second send while a run is in progress. The SMS library is loaded at construction and freed in
 * the destructor, after the user ID is saved.
 */
#include "messaging/uSurem.h"

#include "common/ClosingSettings.h"
#include "common/DataSource.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/DynPanel.h"
#include "common/FieldBoxes.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "common/ShowModal.h"
#include "common/TimeBox.h"
#include "common/uNumIntEdit.h"
#include "data/uDm.h"
#include "messaging/Emoticons.h"
#include "messaging/RecipientGrid.h"
#include "messaging/RecipientPage.h"
#include "messaging/ServicePages.h"
#include "messaging/SmsLibraries.h"
#include "messaging/SmsSettings.h"
#include "messaging/SmsTexts.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrmSurem* FrmSurem = nullptr;

namespace {

// Labels of the panel's toggle button: the first is shown while the panel is open, the second
// while it is closed.
const char* const PanelOpen = "[특수 문자/ 메세지 모음] 숨기기";
const char* const PanelClosed = "[특수 문자/ 메세지 모음] 보이기";
const QColor CountColour(255, 0, 128);

QString Count(int n) { return NumIntNumberText(n, 0, '.'); }

QLineEdit* ShownBox(QWidget* parent, int width = 0)
{
    auto* box = ReadOnlyBox(parent);
    if (width > 0)
        box->setMaximumWidth(width);
    return box;
}

// One field of the comma-separated list: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const QString& text)
{
    // The file is written in CP949, so quoting is decided on the encoded bytes: a,b becomes "a,b"
    // and a"b becomes "a""b".
    QByteArray bytes = cp949::encode(text);
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

}

TFrmSurem::TFrmSurem(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmSurem");
    setWindowTitle("문자 전송");
    auto* keys = new FormKeys(this);

    Recipients = new RecipientPage(this);
    Grid = Recipients->Grid;
    // The menu pops up only while no send runs, so its actions cannot change the ticks during a
    // send.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    GridMenu = new QMenu(this);
    connect(GridMenu->addAction("전체 선택"), &QAction::triggered, this, &TFrmSurem::MenuSellAllClick);
    connect(GridMenu->addAction("전체 해제"), &QAction::triggered, this, &TFrmSurem::MenuSelNoneClick);
    connect(GridMenu->addAction("선택 반전"), &QAction::triggered, this, &TFrmSurem::MenuSelReverseClick);
    connect(GridMenu->addAction("명단 저장"), &QAction::triggered, this, &TFrmSurem::MenuSaveClick);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!sending_)
            GridMenu->popup(Grid->viewport()->mapToGlobal(at));
    });

    // Account.
    auto* account = new QGroupBox("로그인", this);
    auto* accountForm = new QFormLayout(account);
    edtUserId = new QLineEdit(account);
    SetAlphanumericInput(edtUserId);
    edtPassword = new QLineEdit(account);
    edtPassword->setEchoMode(QLineEdit::Password);
    // Passwords longer than 10 characters cannot be typed.
    edtPassword->setMaxLength(10);
    SetAlphanumericInput(edtPassword);
    btnLogIn = new QPushButton("로그인", account);
    btnJanpay = new QPushButton("잔액 조회", account);
    edtJanpay = new TNumIntEdit(account);
    MakeReadOnly(edtJanpay);
    edtCount = new TNumIntEdit(account);
    MakeReadOnly(edtCount);
    accountForm->addRow("아이디", edtUserId);
    accountForm->addRow("비밀번호", edtPassword);
    auto* loginButtons = new QHBoxLayout;
    loginButtons->addWidget(btnLogIn);
    loginButtons->addWidget(btnJanpay);
    accountForm->addRow(loginButtons);
    accountForm->addRow("현재잔액 :", edtJanpay);
    accountForm->addRow("가능건수 :", edtCount);
    btnCharge = new QPushButton("요금충전", account);
    btnResult = new QPushButton("전송결과", account);
    btnEtc = new QPushButton("예약/기타", account);
    btnRegist = new QPushButton("신규가입", account);
    auto* pages = new QHBoxLayout;
    for (QPushButton* b : {btnCharge, btnResult, btnEtc, btnRegist})
        pages->addWidget(b);
    accountForm->addRow(pages);

    // Message.
    auto* message = new QGroupBox("메세지", this);
    auto* messageLayout = new QVBoxLayout(message);
    edtMessage = MemoBox(message);
    SetHangulInput(edtMessage);
    edtMessage->setMinimumHeight(70);
    // Starts the label for an empty message against the 80-byte limit that edtMessageChange keeps.
    lbByte = new QLabel("0/80", message);
    lbByte->setAlignment(Qt::AlignRight);
    messageLayout->addWidget(edtMessage, 1);
    messageLayout->addWidget(lbByte);
    auto* senderForm = new QFormLayout;
    edtSangho = ShownBox(message);
    edtPhone1 = ShownBox(message, 60);
    edtPhone2 = ShownBox(message, 60);
    edtPhone3 = ShownBox(message, 60);
    auto* phones = new QHBoxLayout;
    for (QLineEdit* p : {edtPhone1, edtPhone2, edtPhone3}) {
        phones->addWidget(p);
        DigitsOnly(p, true);
        keys->Walk(p, FormKeys::Key::Enter | FormKeys::Key::Arrows);
    }
    phones->addStretch();
    senderForm->addRow("상호", edtSangho);
    senderForm->addRow("번호", phones);
    // The date starts at today; a successful login moves both date and time ahead.
    edtSendDate = new DateBox(Clock().Now().date(), message);
    edtSendTime = new TimeBox(message);
    auto* when = new QHBoxLayout;
    when->addWidget(edtSendDate);
    when->addWidget(edtSendTime);
    when->addStretch();
    senderForm->addRow("발송 예약 일시", when);
    edtTotal = ShownBox(message, 70);
    edtSent = ShownBox(message, 70);
    edtTotal->setAlignment(Qt::AlignRight);
    edtSent->setAlignment(Qt::AlignRight);
    auto* counters = new QHBoxLayout;
    counters->addWidget(new QLabel("전체", message));
    counters->addWidget(edtTotal);
    counters->addWidget(new QLabel("발송", message));
    counters->addWidget(edtSent);
    counters->addStretch();
    senderForm->addRow(counters);
    messageLayout->addLayout(senderForm);
    ProgressBar = new QProgressBar(message);
    ProgressBar->setTextVisible(false);
    messageLayout->addWidget(ProgressBar);
    btnSend = new QPushButton("전송 요청", message);
    // Send stays off until a login succeeds.
    btnSend->setEnabled(false);
    btnQuit = new QPushButton("닫기", message);
    auto* sendButtons = new QHBoxLayout;
    sendButtons->addWidget(btnSend);
    sendButtons->addWidget(btnQuit);
    messageLayout->addLayout(sendButtons);

    auto* side = new QVBoxLayout;
    side->addWidget(account);
    side->addWidget(message, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Recipients, 1);
    top->addLayout(side);

    // The collapsible panel: the palette and the phrase library.
    DynPanel = new TDynPanel(this);
    DynPanel->SetButtonAlign(TDynPanel::alTop);
    DynPanel->SetButtonLabel(PanelOpen);
    auto* panelLayout = new QVBoxLayout(DynPanel);
    // The top margin leaves room for the panel's own toggle button, so the tabs sit below it.
    panelLayout->setContentsMargins(0, DynPanel->ButtonHeight() + 3, 0, 0);
    auto* panelPages = new QTabWidget(DynPanel);
    panelLayout->addWidget(panelPages);
    AdvGrid1 = NewSymbolTable(11, panelPages);
    AdvGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    panelPages->addTab(AdvGrid1, " 특수 문자");
    auto* phrases = new QWidget(panelPages);
    auto* phrasesLayout = new QHBoxLayout(phrases);
    CbEmoticon = new QComboBox(phrases);
    // The phrase query runs on the data module's database and must exist before the
    // EmoticonLibrary that reads and edits through it.
    QrEmoticon = new db::Query(Dm->Database, this);
    DsEmoticon = new TDataSource(QrEmoticon, this);
    DBGrid = new DbGrid(phrases);
    DBGrid->SetDataSource(DsEmoticon);
    btnSaveMessage = new QPushButton("입력된 메세지 저장", phrases);
    btnDeleteMessge = new QPushButton("선택된 메세지 삭제", phrases);
    auto* phraseSide = new QVBoxLayout;
    phraseSide->addWidget(CbEmoticon);
    phraseSide->addWidget(btnSaveMessage);
    phraseSide->addWidget(btnDeleteMessge);
    phraseSide->addStretch();
    phrasesLayout->addWidget(DBGrid, 1);
    phrasesLayout->addLayout(phraseSide);
    panelPages->addTab(phrases, " 메세지 모음");
    // EmoticonLibrary ties the theme box, the phrase grid and the message box together; the grid
    // shows the atext field in one column 525 wide.
    phrases_ = new EmoticonLibrary(*QrEmoticon, CbEmoticon, DBGrid, edtMessage, {{"atext", "메세지 내용", 525}}, this);
    DynPanel->setMinimumHeight(150);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusDll = new QLabel(status);
    StatusDll->setMinimumWidth(80);
    StatusDll->setAlignment(Qt::AlignCenter);
    StatusService = new QLabel("해지/환불 문의 : " + SmsSettings().SuremServiceTel + " (슈어엠)", status);
    status->addWidget(StatusDll);
    status->addWidget(StatusService, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(DynPanel);
    layout->addWidget(status);
    resize(1000, 720);

    connect(btnLogIn, &QPushButton::clicked, this, &TFrmSurem::btnLogInClick);
    connect(btnJanpay, &QPushButton::clicked, this, &TFrmSurem::btnJanpayClick);
    connect(btnSend, &QPushButton::clicked, this, &TFrmSurem::btnSendClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmSurem::btnQuitClick);
    connect(edtMessage, &QPlainTextEdit::textChanged, this, &TFrmSurem::edtMessageChange);
    connect(DynPanel, &TDynPanel::OnExpend, this, &TFrmSurem::DynPanelExpend);
    connect(CbEmoticon, &QComboBox::currentIndexChanged, this, &TFrmSurem::CbEmoticonChange);
    connect(btnSaveMessage, &QPushButton::clicked, this, &TFrmSurem::btnSaveMessageClick);
    connect(btnDeleteMessge, &QPushButton::clicked, this, &TFrmSurem::btnDeleteMessgeClick);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, &TFrmSurem::DBGridDblClick);
    connect(AdvGrid1, &QTableWidget::cellClicked, this, &TFrmSurem::AdvGrid1ClickCell);
    connect(btnCharge, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Charge, edtUserId->text()); });
    connect(btnResult, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Result, edtUserId->text()); });
    connect(btnEtc, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Home, edtUserId->text()); });
    connect(btnRegist, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Regist, edtUserId->text()); });
    keys->Walk(edtUserId, FormKeys::Key::Enter | FormKeys::Key::Arrows);
    // Enter in the password box logs in.
    keys->OnKey(edtPassword, Qt::Key_Return, [this] { btnLogInClick(); });
    keys->Walk(edtSangho, FormKeys::Key::Enter | FormKeys::Key::Arrows);

    // FormCreate.
    dllHandle_ = LoadSuremLibrary(this);
    // A handle of 32 or more counts as loaded; below that, login and the balance query stay
    // disabled, and without a login Send is never enabled.
    const bool loaded = dllHandle_ >= 32;
    StatusDll->setText(loaded ? "DLL OK" : "DLL 실패");
    btnLogIn->setEnabled(loaded);
    btnJanpay->setEnabled(loaded);
    CreateSendQueue();
    FillSymbolGrid();
    LoadUserId();
    // The grid starts with the plain layout's nine columns until LoadRecipients sets the layout it
    // needs.
    setHeaders(false);
    // No theme is chosen yet: the grid shows its columns and no phrase.
    LoadEmoticons();
}

TFrmSurem::~TFrmSurem()
{
    // The user ID is saved before the library is freed.
    SaveClosingSettings([this] { SaveUserId(); });
    FreeSuremLibrary(dllHandle_);
    queue_.clear();
}

// Empties the queue; the constructor calls it before any send.
void TFrmSurem::CreateSendQueue()
{
    queue_.clear();
}

void TFrmSurem::LoadUserId()
{
    edtUserId->setText(IniFile(PcSettingsFile()).ReadString("SUREMID", "USERID", QString()));
}

void TFrmSurem::SaveUserId()
{
    IniFile(PcSettingsFile()).WriteString("SUREMID", "USERID", edtUserId->text());
}

bool TFrmSurem::isReservation() const
{
    // The reservation layout is the only one with 8 columns and the plain one has 9, so the column
    // count tells the two apart.
    return Grid->columnCount() == 8;
}

int TFrmSurem::resultColumn() const
{
    // The result column is always the last: column 7 in the reservation layout, 8 in the plain
    // one.
    return Grid->columnCount() - 1;
}

void TFrmSurem::setHeaders(bool reservation)
{
    if (reservation)
        Grid->SetColumns({"순번", "선택", "성명", "전화 번호", "", "", "예약일", "결과"}, {45, 40, 90, 70, 50, 50, 120, 40});
    else
        Grid->SetColumns({"순번", "선택", "성명", "전화 번호", "", "", "생일", "기념일", "결과"},
                         {45, 40, 90, 70, 50, 50, 80, 80, 40});
}

void TFrmSurem::LoadRecipients(db::DataSet& query, QProgressBar* progressBar, bool reservation)
{
    setHeaders(reservation);
    // Without a bar the callback does nothing; otherwise each record sets the range to the record
    // count and the value to its number.
    const auto progress = [progressBar](int recNo, int count) {
        if (!progressBar)
            return;
        progressBar->setRange(0, count);
        progressBar->setValue(recNo);
    };
    QList<QStringList> recipients;
    // Each row ends with "준비" as its result; the reservation layout takes one date, the plain
    // layout two.
    for (const SuremRecipient& r : ReadSuremRecipients(query, reservation, progress))
        recipients << (reservation ? QStringList{r.name, r.hp1, r.hp2, r.hp3, r.date1, "준비"}
                                   : QStringList{r.name, r.hp1, r.hp2, r.hp3, r.date1, r.date2, "준비"});
    // List returns the number of rows listed, which is shown as the total.
    edtTotal->setText(Count(Recipients->List(recipients)));
}

QList<SuremGridRow> TFrmSurem::GridRows() const
{
    QList<SuremGridRow> rows;
    // Columns 2 to 7 are taken in both layouts; in the reservation layout column 7 is the result
    // column, not a date.
    for (int r = 0; r < Grid->rowCount(); ++r)
        rows.append({Grid->Checked(r), Grid->Text(r, 2), Grid->Text(r, 3), Grid->Text(r, 4), Grid->Text(r, 5),
                     Grid->Text(r, 6), Grid->Text(r, 7)});
    return rows;
}

int TFrmSurem::QueueMessages()
{
    int overLong = 0;
    // QueueSuremMessages fills queue_ and returns the count; a negative return means a message is
    // too long, with that customer's number in overLong.
    const int n = QueueSuremMessages(edtMessage->toPlainText(), GridRows(), isReservation(), &queue_, &overLong);
    if (n < 0)
        Dialogs::ShowMessage(QString("[%1] 번 고객 메세지 길이 초과 ").arg(overLong));
    return n;
}

void TFrmSurem::setResult(int gridRow, const QString& text, bool uncheck)
{
    // gridRow counts from 1: a queued entry whose Num is 1 lands on grid row 0.
    Grid->item(gridRow - 1, resultColumn())->setText(text);
    if (uncheck)
        Grid->SetChecked(gridRow - 1, false);
}

void TFrmSurem::showBalance(int cash)
{
    edtJanpay->SetValue(cash);
    // The count is the cash divided by the unit price, rounded down: 1000 at 18 each gives 55; an
    // unknown price of 0 shows 0.
    edtCount->SetValue(unitPrice_ > 0 ? cash / unitPrice_ : 0);
    for (TNumIntEdit* e : {edtJanpay, edtCount}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, CountColour);
        e->setPalette(p);
    }
}

void TFrmSurem::queryBalance(bool showFailure)
{
    int cash = 0, price = 0;
    // After login the ID that logged in is used; before it, whatever the box holds, trimmed.
    const int r = surem::CashCheck(loggedInId_.isEmpty() ? edtUserId->text().trimmed() : loggedInId_, &cash, &price);
    if (surem::Succeeded(r)) {
        unitPrice_ = price;
        showBalance(cash);
    } else if (showFailure) {
        Dialogs::ShowMessage(SuremResultText(r));
    }
}

void TFrmSurem::btnLogInClick()
{
    // Enter in the password box comes here too, so a disabled button also stops the key: after a
    // successful login or when the library failed to load.
    if (!btnLogIn->isEnabled())
        return;
    const QString id = edtUserId->text().trimmed();
    if (id.isEmpty()) {
        Dialogs::ShowMessage("아이디를 입력하세요");
        edtUserId->setFocus();
        return;
    }
    if (edtPassword->text().isEmpty()) {
        Dialogs::ShowMessage("비밀번호를 입력하세요");
        edtPassword->setFocus();
        return;
    }
    int cash = 0, price = 0;
    // The balance query runs first, and its failure stops the login before the password is sent.
    int r = surem::CashCheck(id, &cash, &price);
    if (!surem::Succeeded(r)) {
        Dialogs::ShowMessage(SuremResultText(r));
        return;
    }
    r = surem::Login(id, edtPassword->text(), &login_);
    // The password is cleared whether the login succeeds or not.
    edtPassword->clear();
    if (!surem::Succeeded(r)) {
        Dialogs::ShowMessage(SuremResultText(r));
        return;
    }
    // Messages go out under the ID that logged in, so its box stays as it was.
    loggedInId_ = id;
    edtUserId->setReadOnly(true);
    unitPrice_ = login_.price;
    showBalance(login_.cash);
    edtSangho->setText(login_.sender);
    edtPhone1->setText(login_.callback[0]);
    edtPhone2->setText(login_.callback[1]);
    edtPhone3->setText(login_.callback[2]);
    btnLogIn->setEnabled(false);
    btnSend->setEnabled(true);
    // The reservation starts 1728 seconds, 28 minutes 48 seconds, ahead; the time box keeps only
    // hours and minutes.
    const QDateTime at = Clock().Now().addSecs(1728);  // 0.02 day
    edtSendDate->SetDate(at.date());
    edtSendTime->setText(at.toString("HH:mm"));
}

void TFrmSurem::btnJanpayClick()
{
    if (edtUserId->text().trimmed().isEmpty()) {
        Dialogs::ShowMessage("아이디를 입력하세요");
        edtUserId->setFocus();
        return;
    }
    queryBalance(true);
}

void TFrmSurem::setSending(bool sending)
{
    // Only the send, close and balance buttons are toggled; the context menu and reject check
    // sending_ themselves.
    sending_ = sending;
    for (QWidget* w : {static_cast<QWidget*>(btnSend), static_cast<QWidget*>(btnQuit),
                       static_cast<QWidget*>(btnJanpay)})
        w->setEnabled(!sending);
}

void TFrmSurem::btnSendClick()
{
    // The sending_ check matters because events.idle processes events during a run.
    if (sending_ || !btnSend->isEnabled())
        return;
    BusyCursor busy;
    if (edtMessage->toPlainText().trimmed().isEmpty()) {
        Dialogs::ShowMessage("메세지를 입력하세요");
        return;
    }
    // The service takes the time as hhmm00: a partial time would be read as another.
    if (edtSendTime->Time().isEmpty()) {
        Dialogs::ShowMessage("발송 예약 시간을 00:00부터 23:59 사이의 시:분으로 입력하세요");
        edtSendTime->setFocus();
        return;
    }
    // A negative n has already been reported by QueueMessages; 0 returns with no message.
    const int n = QueueMessages();
    if (n <= 0)
        return;
    // A unit price of 0 buys no count to check; the service answers a short balance itself.
    if (unitPrice_ > 0 && edtCount->Value() < n) {
        Dialogs::ShowMessage("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요");
        return;
    }
    // A failed connect disables Send, and with login already off the form cannot send again until
    // it is opened anew.
    int r = surem::Connect(&connection_);
    if (r != 0) {
        Dialogs::ShowMessage(SuremResultText(r));
        btnSend->setEnabled(false);
        return;
    }
    setSending(true);
    // Done re-enables the buttons on every return from here on, the early return after a broken
    // run included.
    struct Done {
        TFrmSurem* form;
        ~Done() { form->setSending(false); }
    } done{this};

    const QString date = edtSendDate->Date().toString("yyyyMMdd");
    // The time is sent as hhmm00: 09:05 becomes 090500.
    const QString time = edtSendTime->Time().remove(':') + "00";
    edtTotal->setText(Count(n));
    edtSent->setText("0");
    ProgressBar->setRange(0, n);
    ProgressBar->setValue(0);
    const surem::Sender from{loggedInId_, edtSangho->text(), {edtPhone1->text(), edtPhone2->text(), edtPhone3->text()}};
    surem::RunEvents events;
    // Each success updates the counter and the bar and unticks its row.
    events.sent = [this](const SuremQueued& q, int sent) {
        edtSent->setText(Count(sent));
        ProgressBar->setValue(sent);
        setResult(q.Num, "성공", true);
    };
    // Returning false stops the run; the failed row is unticked either way.
    events.recipientFailed = [this](const SuremQueued& q, int result) {
        setResult(q.Num, "실패", true);
        return Dialogs::MessageDlg(SuremResultText(result) + "\r\r계속 진행 할까요?", Dialogs::Kind::Error,
                                   Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
    };
    // A failure that stops the run marks the row but leaves it ticked.
    events.stopped = [this](const SuremQueued& q, int result) {
        Dialogs::Error(SuremResultText(result));
        setResult(q.Num, "실패", false);
    };
    // Processing events between messages keeps the window painting during the run, while sending_
    // and the disabled buttons hold off a second send.
    events.idle = [] { QCoreApplication::processEvents(); };
    const surem::RunResult run = surem::SendQueue(&connection_, queue_, from, date, time, events);
    // A broken run reports its result and leaves the shown balance as it was.
    if (run.end == surem::RunEnd::Broken) {
        Dialogs::ShowMessage(SuremResultText(run.result));
        return;
    }
    // A non-zero closed result is reported on its own, before the run's outcome.
    if (run.closed != 0)
        Dialogs::ShowMessage(SuremResultText(run.closed));
    if (run.end == surem::RunEnd::Done) {
        // The balance after the last message the service took.
        if (run.lastCash >= 0)
            showBalance(run.lastCash);
        Dialogs::ShowMessage("전송 요청 완료");
    } else {
        Dialogs::ShowMessage("전송 요청 중단됨");
        // After an interrupted run the balance is fetched from the service again rather than taken
        // from the run.
        queryBalance(true);
    }
}

void TFrmSurem::btnQuitClick()
{
    close();
}

void TFrmSurem::reject()
{
    // While sending, Escape and the close box do nothing, so the dialog cannot end in the middle
    // of SendQueue.
    if (!sending_)
        QDialog::reject();
}

void TFrmSurem::edtMessageChange()
{
    // Keeps the message within 80 bytes and updates the count label against "/80".
    LimitMessageBytes(edtMessage, lbByte, 80, "/80");
}

void TFrmSurem::MenuSellAllClick() { Grid->Mark(RecipientGrid::Marks::All); }
void TFrmSurem::MenuSelNoneClick() { Grid->Mark(RecipientGrid::Marks::None); }
void TFrmSurem::MenuSelReverseClick() { Grid->Mark(RecipientGrid::Marks::Invert); }

void TFrmSurem::MenuSaveClick()
{
    QString name = Dialogs::GetSaveFileName("명단 저장", {}, "*.txt (*.txt)");
    if (name.isEmpty())
        return;
    // The extension check ignores case: "list.TXT" is kept as it is, "list" becomes "list.txt".
    if (name.right(4).toLower() != ".txt")
        name += ".txt";
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file as it was.
    QSaveFile file(name);
    QByteArray text;
    QStringList header;
    for (int c = 0; c < Grid->columnCount(); ++c)
        header << Grid->horizontalHeaderItem(c)->text();
    QList<QByteArray> fields;
    for (const QString& h : header)
        fields << CsvField(h);
    text += fields.join(',') + "\r\n";
    for (int r = 0; r < Grid->rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < Grid->columnCount(); ++c) {
            // Column 1 is the tick, written as 1 or as an empty field rather than as its text.
            fields << (c == 1 ? QByteArray(Grid->Checked(r) ? "1" : "") : CsvField(Grid->Text(r, c)));
        }
        text += fields.join(',') + "\r\n";
    }
    // A failed open, a short write or a failed commit each give the same error, with the file's
    // error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        Dialogs::Error(QString("파일을 저장할 수 없습니다: %1 (%2)").arg(name, file.errorString()));
}

void TFrmSurem::DynPanelExpend(TDynPanel* sender, bool expand)
{
    sender->SetButtonLabel(expand ? PanelOpen : PanelClosed);
    // The panel sits in the form's layout: its limits follow its state.
    for (QObject* child : sender->children())
        if (auto* w = qobject_cast<QTabWidget*>(child))
            w->setVisible(expand);
    // Collapsed, the panel is fixed at its toggle button's height plus 3, the same gap the panel's
    // top margin leaves; expanded, it needs 150 and may grow.
    sender->setMinimumHeight(expand ? 150 : sender->ButtonHeight() + 3);
    sender->setMaximumHeight(expand ? QWIDGETSIZE_MAX : sender->ButtonHeight() + 3);
}

void TFrmSurem::FillSymbolGrid()
{
    FillSymbolTable(AdvGrid1, SuremSymbols());
}

void TFrmSurem::AdvGrid1ClickCell(int row, int column)
{
    const QString text = SuremSymbolText(row, column, Grid->columnCount());
    QString message = edtMessage->toPlainText();
    // An empty cell, or a symbol that would take the message past 80 bytes, leaves the message box
    // untouched.
    if (text.isEmpty() || !AppendWithinBytes(message, text, 80))
        return;
    edtMessage->setPlainText(message);
    // Setting the text puts the cursor at the start, so it is moved back to the end for further
    // typing.
    edtMessage->moveCursor(QTextCursor::End);
}

// Each phrase action is handed to EmoticonLibrary, which works on QrEmoticon and the widgets given
// to it at construction.
void TFrmSurem::LoadEmoticons() { phrases_->Load(); }
void TFrmSurem::CbEmoticonChange() { phrases_->ThemeChanged(); }
void TFrmSurem::btnSaveMessageClick() { phrases_->Save(); }
void TFrmSurem::btnDeleteMessgeClick() { phrases_->Delete(); }
void TFrmSurem::DBGridDblClick() { phrases_->Use(); }

// The recipients are loaded into the form before it is shown modally; the bar, when given, follows
// the read.
void ShowSurem(QWidget* owner, db::DataSet& list, QProgressBar* progressBar, bool isReservation)
{
    ShowModal(
        FrmSurem, [&](TFrmSurem& form) { form.LoadRecipients(list, progressBar, isReservation); }, owner);
}
