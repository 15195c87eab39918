/*
 * Sends a text or voice message to a ticked recipient list through a service library loaded when
 * the form is built. Binding with the typed ID and password stores the account in the file-scope
 * Bound. Later calls use that account, and closing the form unbinds it. The send buttons are
 * enabled only after the bind, the member query and the money check all succeed. A send reads the
 * ticked grid rows, splits them into batches and submits them one by one with a progress step and
 * a pause. The library reports each outcome through XroshotSubmitCallback, which writes to the log
 * page of the form that is open.
 */
#include "messaging/uXroshot.h"

#include "common/ClosingSettings.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/FieldBoxes.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "common/ShowModal.h"
#include "data/uDm.h"
#include "messaging/Emoticons.h"
#include "messaging/RecipientGrid.h"
#include "messaging/RecipientPage.h"
#include "messaging/ReservedSend.h"
#include "messaging/ServicePages.h"
#include "messaging/SmsSettings.h"
#include "messaging/SmsTexts.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrmXroshot* FrmXroshot = nullptr;

namespace {

// What the bind captured; the service's calls of this opening use it. Ends with the form.
struct BindState {
    xroshot::Account account;
    bool bound = false;
} Bound;

QLabel* Help(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}

// Moves the work to the application object's thread with a queued call, so the log is written on
// the GUI thread whatever thread the library calls from. The form may have closed by the time that
// call runs, hence the null check. Fee and round number are logged only for result 0.
int32_t XroshotSubmitCallback(int32_t, int32_t, int32_t, int32_t result, int32_t sendNumber, int32_t, int32_t fee,
                              int32_t)
{
    QMetaObject::invokeMethod(
        qApp,
        [result, sendNumber, fee] {
            if (!FrmXroshot)
                return;
            FrmXroshot->Log("전송결과 : " + XroshotResultText(result));
            if (result == 0) {
                FrmXroshot->Log("  발송회차    = " + QString::number(sendNumber));
                FrmXroshot->Log("  요금        = " + QString::number(fee));
            }
        },
        Qt::QueuedConnection);
    return 1;
}

TFrmXroshot::TFrmXroshot(QWidget* owner) : FirstShow(owner)
{
    setObjectName("FrmXroshot");
    setWindowTitle("크로샷 메세지  전송 프로그램");
    auto* keys = new FormKeys(this);

    // Header.
    edtId = new QLineEdit(this);
    SetAlphanumericInput(edtId);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    // The password box accepts at most eight characters.
    edtPassword->setMaxLength(8);
    SetAlphanumericInput(edtPassword);
    BindBtn = new QPushButton("크로샷 접속", this);
    BitBtn1 = new QPushButton("닫기", this);
    btnMember = new QPushButton("정보 변경", this);
    btnResult = new QPushButton("결과 확인", this);
    btnCharge = new QPushButton("요금 조회", this);
    // The three counters are read-only, right-aligned and start at "0".
    const auto counter = [this] {
        auto* box = ReadOnlyBox(this, Qt::AlignRight);
        box->setText("0");
        box->setMaximumWidth(60);
        return box;
    };
    edtSendCount = counter();
    edtSuccessCount = counter();
    edtFailCount = counter();
    auto* header = new QGridLayout;
    header->addWidget(new QLabel("아이디", this), 0, 0);
    header->addWidget(edtId, 0, 1);
    header->addWidget(new QLabel("비밀번호", this), 0, 2);
    header->addWidget(edtPassword, 0, 3);
    header->addWidget(BindBtn, 0, 4);
    header->addWidget(BitBtn1, 0, 5);
    header->addWidget(btnMember, 1, 0, 1, 2);
    header->addWidget(btnResult, 1, 2, 1, 2);
    header->addWidget(btnCharge, 1, 4, 1, 2);
    auto* counters = new QHBoxLayout;
    for (auto [caption, box] : {std::pair{"발송인원수", edtSendCount}, std::pair{"성공인원수", edtSuccessCount},
                                std::pair{"실패인원수", edtFailCount}}) {
        counters->addWidget(new QLabel(caption, this));
        counters->addWidget(box);
    }
    counters->addStretch();
    auto* notice = new QLabel("문자 전송 기능 관련 크로샷과의 제휴를 종료하고,\n"
                              "2009.05.01부터 슈어엠 서비스로 변경합니다.\n"
                              "크로샷 제휴 종료후에도  사용은 가능하지만,\n"
                              "사용에 따른 지원 업무는 중단됩니다.",
                              this);
    notice->setStyleSheet("color: #b00000");
    auto* top = new QHBoxLayout;
    auto* headerColumn = new QVBoxLayout;
    headerColumn->addLayout(header);
    headerColumn->addLayout(counters);
    top->addLayout(headerColumn, 1);
    top->addWidget(notice);

    Pages = new QTabWidget(this);

    Recipients = new RecipientPage({"발송 명단 읽기", "모두 선택", "선택 해제", "명단수"}, Pages);
    Grid = Recipients->Grid;
    // The column order matters. gridRecipients reads name, mobile and phone from columns 2, 3 and
    // 4, and the tick from Checked().
    Grid->SetColumns({"순번", "선택", "성명", "이동전화", "전화번호"}, {100, 57, 130, 130, 147});
    Pages->addTab(Recipients, "전송 명단  ");

    // "문자  메세지   ".
    auto* smsPage = new QWidget(Pages);
    edtSmsSubject = new QLineEdit(smsPage);
    SetHangulInput(edtSmsSubject);
    edtSmsCallback = new QLineEdit(smsPage);
    DigitsOnly(edtSmsCallback, false);
    edtSMS = MemoBox(smsPage);
    SetHangulInput(edtSMS);
    lbSmsByte = new QLabel("0/80 Byte", smsPage);
    lbSmsByte->setAlignment(Qt::AlignRight);
    btnSendSms = new QPushButton("문자 발송", smsPage);
    // Both send buttons stay disabled until BindBtnClick finishes its money check.
    btnSendSms->setEnabled(false);
    pbSms = new QProgressBar(smsPage);
    pbSms->setTextVisible(false);
    auto* smsForm = new QFormLayout;
    smsForm->addRow("문자제목", edtSmsSubject);
    smsForm->addRow("회신번호", edtSmsCallback);
    auto* smsLeft = new QVBoxLayout;
    smsLeft->addLayout(smsForm);
    smsLeft->addWidget(new QLabel("내용을 입력하세요", smsPage));
    smsLeft->addWidget(edtSMS, 1);
    smsLeft->addWidget(lbSmsByte);
    SmsReserve = new ReservedSend(smsPage);
    smsLeft->addWidget(SmsReserve);
    smsLeft->addWidget(btnSendSms);
    smsLeft->addWidget(pbSms);
    AdvGrid1 = NewSymbolTable(5, smsPage);
    AdvGrid1->verticalHeader()->setDefaultSectionSize(22);
    auto* phrases = new QGroupBox("테마별 이모티콘", smsPage);
    comEmoticon = new QComboBox(phrases);
    DBGridEh1 = new DbGrid(phrases);
    DBGridEh1->SetDataSource(Dm->DsSMS);
    // The phrase library works on Dm's SMS query and inserts into the SMS box only. The column
    // list names the fields the phrase grid shows, with their captions and widths.
    phrases_ = new EmoticonLibrary(*Dm->QrSms, comEmoticon, DBGridEh1, edtSMS, {{"num", "NO", 40}, {"atext", "내용", 240}},
                                   this);
    BitBtn3 = new QPushButton("발송 내용 저장", phrases);
    BitBtn4 = new QPushButton("삭제", phrases);
    auto* phraseButtons = new QHBoxLayout;
    phraseButtons->addWidget(comEmoticon, 1);
    phraseButtons->addWidget(BitBtn3);
    phraseButtons->addWidget(BitBtn4);
    auto* phrasesLayout = new QVBoxLayout(phrases);
    phrasesLayout->addLayout(phraseButtons);
    phrasesLayout->addWidget(DBGridEh1, 1);
    auto* smsRight = new QVBoxLayout;
    smsRight->addWidget(AdvGrid1, 3);
    smsRight->addWidget(phrases, 2);
    auto* smsLayout = new QHBoxLayout(smsPage);
    smsLayout->addLayout(smsLeft, 1);
    smsLayout->addLayout(smsRight, 1);
    Pages->addTab(smsPage, "문자  메세지   ");

    // "음성 메세지  ".
    auto* voicePage = new QWidget(Pages);
    edtTTSSubject = new QLineEdit(voicePage);
    SetHangulInput(edtTTSSubject);
    edtTTSCallback = new QLineEdit(voicePage);
    DigitsOnly(edtTTSCallback, false);
    edtTTS = MemoBox(voicePage);
    SetHangulInput(edtTTS);
    lbTTSByte = new QLabel("0/1,000 Byte", voicePage);
    lbTTSByte->setAlignment(Qt::AlignRight);
    Anser = new QCheckBox("답변 받기", voicePage);
    cbAnswers = new QComboBox(voicePage);
    cbAnswers->setEditable(true);
    cbAnswers->addItems({"1", "2", "3", "4", "5"});
    // Shows "0" while disabled. send passes an answer count only for voice messages with "답변 받기"
    // ticked.
    cbAnswers->setEditText("0");
    cbAnswers->setEnabled(false);
    rbPhone = new QRadioButton("전화번호", voicePage);
    rbMobile = new QRadioButton("이동전화", voicePage);
    auto* basic = new QGroupBox("기본 발송 정보", voicePage);
    auto* basicLayout = new QHBoxLayout(basic);
    basicLayout->addWidget(rbPhone);
    basicLayout->addWidget(rbMobile);
    btnSendTTS = new QPushButton("음성 발송", voicePage);
    btnSendTTS->setEnabled(false);
    pbTTS = new QProgressBar(voicePage);
    pbTTS->setTextVisible(false);
    auto* voiceForm = new QFormLayout;
    voiceForm->addRow("메세지 제목", edtTTSSubject);
    voiceForm->addRow("회신번호", edtTTSCallback);
    auto* voiceLeft = new QVBoxLayout;
    voiceLeft->addLayout(voiceForm);
    voiceLeft->addWidget(new QLabel("전송할 내용을 입력하세요", voicePage));
    voiceLeft->addWidget(edtTTS, 1);
    voiceLeft->addWidget(lbTTSByte);
    TTSReserve = new ReservedSend(voicePage);
    voiceLeft->addWidget(TTSReserve);
    auto* answers = new QHBoxLayout;
    answers->addWidget(Anser);
    answers->addWidget(new QLabel("응답갯수", voicePage));
    answers->addWidget(cbAnswers);
    answers->addStretch();
    voiceLeft->addLayout(answers);
    voiceLeft->addWidget(basic);
    voiceLeft->addWidget(btnSendTTS);
    voiceLeft->addWidget(pbTTS);
    auto* voiceHelp = new QVBoxLayout;
    voiceHelp->addWidget(Help("입력한 내용은 받는 분께 음성으로 읽어 드립니다. 최대 1,000 바이트까지 입력할 수 있습니다.", voicePage));
    voiceHelp->addWidget(Help("☜ 답변 받기란 ?\n받는 분이 전화기의 숫자를 눌러 답할 수 있습니다. 어느 숫자가 무엇을 뜻하는지 "
                              "내용에 적어 주세요.",
                              voicePage));
    voiceHelp->addWidget(Help("☜ 응답갯수란 ?\n받는 분이 고를 수 있는 답의 가짓수입니다.", voicePage));
    voiceHelp->addWidget(Help("☜ 기본발송 정보란 ?\n고른 번호로 먼저 보내고, 그 번호가 없으면 다른 번호로 보냅니다.", voicePage));
    voiceHelp->addStretch();
    auto* voiceLayout = new QHBoxLayout(voicePage);
    voiceLayout->addLayout(voiceLeft, 3);
    voiceLayout->addLayout(voiceHelp, 2);
    Pages->addTab(voicePage, "음성 메세지  ");

    MemoLog = new QPlainTextEdit(Pages);
    MemoLog->setReadOnly(true);
    Pages->addTab(MemoLog, "전송결과(Message Log)  ");
    MemoFail = new QPlainTextEdit(Pages);
    MemoFail->setReadOnly(true);
    Pages->addTab(MemoFail, "전송실패 명단");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Pages, 1);
    resize(900, 640);

    connect(BindBtn, &QPushButton::clicked, this, &TFrmXroshot::BindBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmXroshot::BitBtn1Click);
    connect(Recipients->ReadButton, &QPushButton::clicked, this, &TFrmXroshot::BitBtn2Click);
    connect(Recipients->AllButton, &QPushButton::clicked, this, &TFrmXroshot::btnAllSelectClick);
    connect(Recipients->NoneButton, &QPushButton::clicked, this, &TFrmXroshot::btnSelectCancelClick);
    connect(btnSendSms, &QPushButton::clicked, this, &TFrmXroshot::btnSendSmsClick);
    connect(btnSendTTS, &QPushButton::clicked, this, &TFrmXroshot::btnSendTTSClick);
    connect(SmsReserve->Check, &QCheckBox::clicked, this, &TFrmXroshot::chkSmsClick);
    connect(TTSReserve->Check, &QCheckBox::clicked, this, &TFrmXroshot::chkTTSClick);
    connect(Anser, &QCheckBox::clicked, this, &TFrmXroshot::AnserClick);
    connect(edtSMS, &QPlainTextEdit::textChanged, this, &TFrmXroshot::edtSMSChange);
    connect(edtTTS, &QPlainTextEdit::textChanged, this, &TFrmXroshot::edtTTSChange);
    connect(comEmoticon, &QComboBox::currentIndexChanged, this, &TFrmXroshot::comEmoticonChange);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmXroshot::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmXroshot::BitBtn4Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFrmXroshot::DBGridEh1DblClick);
    connect(AdvGrid1, &QTableWidget::cellClicked, this, &TFrmXroshot::AdvGrid1ClickCell);
    connect(btnMember, &QPushButton::clicked, this, [this] { OpenXroshotPage(XroshotPage::Member, edtId->text(), this); });
    connect(btnResult, &QPushButton::clicked, this, [this] { OpenXroshotPage(XroshotPage::Result, edtId->text(), this); });
    connect(btnCharge, &QPushButton::clicked, this, [this] { OpenXroshotPage(XroshotPage::Charge, edtId->text(), this); });
    keys->Walk(edtId);
    keys->Walk(edtPassword, FormKeys::Key::Arrows);
    // Enter in the password box binds, but only while not bound. BindBtnClick repeats that guard
    // through the button's enabled state.
    keys->OnKey(edtPassword, Qt::Key_Return, [this] {
        if (!Bound.bound)
            BindBtnClick();
    });
    for (QWidget* box : {edtSmsSubject, edtTTSSubject})
        keys->Walk(box, FormKeys::Key::Enter | FormKeys::Key::Arrows);
    for (QWidget* box : {edtSmsCallback, edtTTSCallback})
        keys->Walk(box, FormKeys::Key::Arrows);

    // FormCreate.
    dllHandle_ = LoadXroshotLibrary(this);
    // A handle below 32 counts as a failed load, and the bind button stays disabled.
    BindBtn->setEnabled(dllHandle_ >= 32);
    // No theme is chosen yet: the grid shows its columns and no phrase.
    LoadEmoticons();
}

TFrmXroshot::~TFrmXroshot()
{
    FreeXroshotLibrary(dllHandle_);
}

void TFrmXroshot::FirstShown()
{
    // The symbol table is filled and the phone radio button is chosen when the form first shows.
    // The ID and the two callback numbers are read only if the settings file exists. They are
    // stored under sections "id", "stel" and "ttel" with key "0", the same places done() writes
    // to.
    FillSymbolTable(AdvGrid1, XroshotSymbols());
    rbPhone->setChecked(true);
    if (QFile::exists(PcSettingsFile())) {
        const IniFile ini(PcSettingsFile());
        edtId->setText(ini.ReadString("id", "0", {}));
        edtSmsCallback->setText(ini.ReadString("stel", "0", {}));
        edtTTSCallback->setText(ini.ReadString("ttel", "0", {}));
    }
}

void TFrmXroshot::done(int result)
{
    // Any close, including Esc and the close box, is refused while a batch run is in progress.
    if (sending_)
        return;
    // The bind ends with the form: no outcome arrives for a form that is gone.
    if (Bound.bound && dllHandle_ >= 32) {
        // Unbinds only when a bind succeeded and the library loaded, then clears Bound so
        // XroshotSubmitCallback's work has no account to outlive.
        xroshot::Unbind(Bound.account);
        Bound = {};
    }
    SaveClosingSettings([this] {
        IniFile ini(PcSettingsFile());
        ini.WriteString("id", "0", edtId->text());
        ini.WriteString("stel", "0", edtSmsCallback->text());
        ini.WriteString("ttel", "0", edtTTSCallback->text());
    });
    QDialog::done(result);
}

void TFrmXroshot::Log(const QString& line)
{
    MemoLog->appendPlainText(line);
}

void TFrmXroshot::BindBtnClick()
{
    // A disabled button means the form is already bound or the library failed to load. The
    // Enter-key path reaches this method too, so the guard is checked here.
    if (!BindBtn->isEnabled())
        return;
    MemoLog->clear();
    // Sending stays disabled for the whole login and is re-enabled only at the end after the money
    // check.
    btnSendSms->setEnabled(false);
    btnSendTTS->setEnabled(false);
    const SmsServiceSettings& s = SmsSettings();
    const xroshot::Account account{edtId->text(), edtPassword->text(), s.XroshotDomain, s.XroshotServiceCode,
                                   SmsClientAddress};
    // The password is cleared as soon as it is copied into the account, whatever the outcome.
    edtPassword->clear();
    int result = 0;
    const int call = xroshot::Bind(account, XroshotSubmitCallback, &result);
    // A call result other than 1 means the call itself failed. This is logged and shown. A result
    // other than 0 is a refused login, which is logged only.
    if (call != 1) {
        Log("로그인 : " + XroshotCallText(call));
        Dialogs::ShowMessage("로그인 : " + XroshotCallText(call));
        return;
    }
    Log("로그인   : " + XroshotResultText(result));
    if (result != 0)
        return;
    BindBtn->setText("접속 완료");
    BindBtn->setEnabled(false);
    // Bound is set right after a successful login. The later queries can still fail and leave the
    // form bound with sending disabled.
    Bound = {account, true};

    xroshot::Member info;
    if (xroshot::UserInfo(account, &info, &result) != 1)
        return;
    if (result == 0) {
        Log("  크로샷번호   = " + info.number);
        Log("  발송용이름   = " + info.sender);
        Log("  핸드폰번호   = " + info.mobile);
    }
    xroshot::Money money;
    if (xroshot::MoneyStatus(account, info.number, &money, &result) != 1 || result != 0)
        return;
    Log("  크로샷번호   = " + info.number);
    Log("  결제방법      = " + QString::number(money.payment));
    Log("  현재잔액      = " + QString::number(money.balance));
    // Only billing 2 with payment 23, 24 or 25 enables both send buttons. Any other combination
    // shows the prompt and keeps them disabled.
    if (money.billing == 2 && (money.payment == 23 || money.payment == 24 || money.payment == 25)) {
        btnSendSms->setEnabled(true);
        btnSendTTS->setEnabled(true);
    } else {
        Dialogs::ShowMessage("전화요금 합산 청구 등록 후 이용하세요");
    }
}

void TFrmXroshot::BitBtn2Click()
{
    // Keeps painting and progress updates going while the list is read, without letting clicks or
    // keys in.
    const auto progress = [](int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    QList<QStringList> recipients;
    for (const XroshotRecipient& r : ReadXroshotRecipients(*Dm->DmQuery, progress))
        recipients << QStringList{r.name, r.mobile, r.phone};
    Recipients->List(recipients);
}

void TFrmXroshot::btnAllSelectClick() { Grid->Mark(RecipientGrid::Marks::All); }
void TFrmXroshot::btnSelectCancelClick() { Grid->Mark(RecipientGrid::Marks::None); }

QList<XroshotRecipient> TFrmXroshot::gridRecipients() const
{
    QList<XroshotRecipient> rows;
    // One entry per grid row, ticked or not. BuildXroshotBatches receives the tick with each
    // entry.
    for (int r = 0; r < Grid->rowCount(); ++r)
        rows.append({Grid->Text(r, 2), Grid->Text(r, 3), Grid->Text(r, 4), Grid->Checked(r)});
    return rows;
}

int TFrmXroshot::BuildSendBatches(const QString& kind)
{
    // Any kind other than "TTS" builds SMS batches. The phone radio button chooses which number is
    // tried first.
    batches_ = BuildXroshotBatches(gridRecipients(), kind == "TTS" ? XroshotKind::Voice : XroshotKind::Sms,
                                   rbPhone->isChecked());
    // The count is shown even when the total is over the limit.
    Recipients->ShowCount(batches_.total);
    if (batches_.overLimit) {
        Dialogs::ShowMessage("동시 전송할 인원수가 허용범위를 초과하였습니다.\r\r분할하여 발송하시기 바랍니다.");
        // -1 tells send to stop. Otherwise the result is the number of batches, which becomes the
        // progress range.
        return -1;
    }
    return int(batches_.batches.size());
}

void TFrmXroshot::send(XroshotKind kind)
{
    if (sending_)
        return;
    const bool sms = kind == XroshotKind::Sms;
    const int count = BuildSendBatches(sms ? "SMS" : "TTS");
    if (count < 0)
        return;
    // With nothing ticked there are no batches, so the send ends before the logs are cleared.
    if (batches_.total == 0) {
        Dialogs::ShowMessage("전송할 인원이 없습니다.");
        return;
    }
    MemoLog->clear();
    MemoFail->clear();
    const QDateTime now = Clock().Now();
    const ReservedSend& reserve = sms ? *SmsReserve : *TTSReserve;
    // The send time is built from the reservation controls of the page being sent. It is checked
    // against the same moment "now" that it was built from.
    const QString sendTime = XroshotSendTime(reserve.Check->isChecked(), reserve.Date->Date(),
                                             reserve.Hour->currentText(), reserve.Minute->currentText(), now);
    if (XroshotTimeIsPast(sendTime, now)) {
        Dialogs::ShowMessage(sms ? "예약시간을 과거시간으로 지정하셨습니다.\r에약시간을 다시 지정하세요"
                                 : "예약시간이 과거 시간으로 지정 되었습니다.\r예약 시간을  다시 지정하세요");
        return;
    }
    const xroshot::Submission submission{kind,
                                         sms ? edtSmsSubject->text() : edtTTSSubject->text(),
                                         sendTime,
                                         sms ? edtSmsCallback->text() : edtTTSCallback->text(),
                                         !sms && Anser->isChecked() ? cbAnswers->currentText().toInt() : 0,
                                         sms ? edtSMS->toPlainText() : edtTTS->toPlainText()};
    // The subject, callback number and text are checked only after the time check passes. Any
    // non-empty error stops the send.
    if (const QString error = XroshotInputError(kind, submission.subject, submission.callbackNumber, submission.text);
        !error.isEmpty()) {
        Dialogs::ShowMessage(error);
        return;
    }

    QPushButton* button = sms ? btnSendSms : btnSendTTS;
    QProgressBar* progress = sms ? pbSms : pbTTS;
    // sending_ blocks a second send and any close until SubmitBatches returns. The close button is
    // disabled for the same span.
    sending_ = true;
    button->setEnabled(false);
    BitBtn1->setEnabled(false);
    progress->setRange(0, count);
    progress->setValue(0);
    // Each batch's call result is logged. After each batch the progress bar moves to that batch
    // number and the form waits BatchPauseMs. The return value counts the batches that were given
    // up.
    const int givenUp = xroshot::SubmitBatches(
        Bound.account, submission, batches_.batches,
        [this](int batch, int result) { Log(QString("발송 [%1] : ").arg(batch) + XroshotCallText(result)); },
        [this, progress](int batch) {
            progress->setValue(batch);
            Wait(BatchPauseMs);
        });
    sending_ = false;
    BitBtn1->setEnabled(true);
    // A batch given up is said, not passed over as done.
    Dialogs::ShowMessage(givenUp == 0 ? QString("전송요청을 완료하였습니다....")
                                      : QString("전송요청을 완료하였습니다....\r\r보내지 못한 묶음: %1 / %2")
                                            .arg(givenUp)
                                            .arg(count));
    // The log page is brought forward, where the results of the callback and of each batch appear.
    Pages->setCurrentWidget(MemoLog);
}

void TFrmXroshot::btnSendSmsClick()
{
    send(XroshotKind::Sms);
}

void TFrmXroshot::btnSendTTSClick()
{
    send(XroshotKind::Voice);
}

void TFrmXroshot::chkSmsClick()
{
    // The reservation widget reacts to its own tick. Each page has its own.
    SmsReserve->TickClicked();
}

void TFrmXroshot::chkTTSClick()
{
    TTSReserve->TickClicked();
}

void TFrmXroshot::AnserClick()
{
    cbAnswers->setEnabled(Anser->isChecked());
}

void TFrmXroshot::edtSMSChange()
{
    LimitMessageBytes(edtSMS, lbSmsByte, 80, "/80 Byte");
}

void TFrmXroshot::edtTTSChange()
{
    LimitMessageBytes(edtTTS, lbTTSByte, 1000, "/1,000 Byte");
}

void TFrmXroshot::BitBtn1Click()
{
    close();
}

void TFrmXroshot::LoadEmoticons() { phrases_->Load(); }
void TFrmXroshot::comEmoticonChange() { phrases_->ThemeChanged(); }
void TFrmXroshot::BitBtn3Click() { phrases_->Save(); }
void TFrmXroshot::BitBtn4Click() { phrases_->Delete(); }
void TFrmXroshot::DBGridEh1DblClick() { phrases_->Use(); }

void TFrmXroshot::AdvGrid1ClickCell(int row, int column)
{
    const QTableWidgetItem* item = AdvGrid1->item(row, column);
    QString message = edtSMS->toPlainText();
    // An empty cell has no item and is ignored. A symbol is appended to the SMS text only when
    // AppendWithinBytes keeps the message within 80 bytes. The cursor then moves to the end of the
    // text.
    if (item && AppendWithinBytes(message, item->text(), 80)) {
        edtSMS->setPlainText(message);
        edtSMS->moveCursor(QTextCursor::End);
    }
}

void ShowXroshot(QWidget* owner)
{
    ShowModal(FrmXroshot, owner);
}
