/*
 * Builds a dialog that sends one message to one number and keeps its sender details between
 * openings. The constructor lays out the form, loads the service library and enables sending and
 * the balance query from that result, then restores the ID, business name, sender number and
 * window position from the PC settings file. done() writes those settings back on every close.
 * btnSendClick checks the fields, fetches the balance when the shown balance is 0, refuses when
 * the unit price exceeds it, makes one send call and on success lowers the shown balance by the
 * unit price instead of asking the service again.
 */
#include "messaging/uSuremOnece.h"

#include "common/ClosingSettings.h"
#include "common/FieldBoxes.h"
#include "common/FormKeys.h"
#include "common/ReadOnlyBox.h"
#include "common/ShowModal.h"
#include "common/uNumIntEdit.h"
#include "messaging/ServicePages.h"
#include "messaging/SmsLibraries.h"
#include "messaging/SmsTexts.h"
#include "messaging/SuremSend.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/InputMode.h"
#include "platform/ProgramFolder.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

TFrmSuremOnece* FrmSuremOnece = nullptr;

namespace {

// One part of a phone number: at most four characters in a narrow box, with input restricted by
// DigitsOnly. It is used for both the recipient and the sender number.
QLineEdit* NumberBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(4);
    box->setMaximumWidth(56);
    DigitsOnly(box, true);
    return box;
}

// Puts the widgets side by side. The trailing stretch keeps them packed to the left when the grid
// cell is wider than they are.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch();
    return row;
}

}

TFrmSuremOnece::TFrmSuremOnece(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmSuremOnece");
    setWindowTitle("문자 전송");
    // Parented to the form. The loop at the end of the constructor hands it each single-line box.
    auto* keys = new FormKeys(this);

    edtMessage = MemoBox(this);
    SetHangulInput(edtMessage);
    edtMessage->setMinimumHeight(90);
    // Starts at "0/80". edtMessageChange rewrites it after every edit.
    lbByte = new QLabel("0/80", this);
    lbByte->setAlignment(Qt::AlignRight);
    edtName = new QLineEdit(this);
    SetHangulInput(edtName);
    edtHp1 = NumberBox(this);
    edtHp2 = NumberBox(this);
    edtHp3 = NumberBox(this);
    edtUserId = new QLineEdit(this);
    SetAlphanumericInput(edtUserId);
    edtSangho = new QLineEdit(this);
    SetHangulInput(edtSangho);
    edtCb1 = NumberBox(this);
    edtCb2 = NumberBox(this);
    edtCb3 = NumberBox(this);
    edtJanpay = new TNumIntEdit(this);
    MakeReadOnly(edtJanpay);
    btnSend = new QPushButton("전송 요청", this);
    btnQueryPay = new QPushButton("잔액 조회", this);
    btnCharge = new QPushButton("요금충전", this);
    btnResult = new QPushButton("전송결과", this);

    auto* form = new QGridLayout;
    const auto label = [this](const char* text) { return new QLabel(text, this); };
    form->addWidget(label("성명"), 0, 0);
    form->addWidget(edtName, 0, 1);
    form->addWidget(label("수신"), 1, 0);
    form->addLayout(Row({edtHp1, edtHp2, edtHp3}), 1, 1);
    form->addWidget(label("I D"), 2, 0);
    form->addWidget(edtUserId, 2, 1);
    form->addWidget(label("상호"), 3, 0);
    form->addWidget(edtSangho, 3, 1);
    form->addWidget(label("발신"), 4, 0);
    form->addLayout(Row({edtCb1, edtCb2, edtCb3}), 4, 1);
    form->addWidget(label("잔액"), 5, 0);
    form->addWidget(edtJanpay, 5, 1);

    auto* buttons = new QGridLayout;
    buttons->addWidget(btnSend, 0, 0);
    buttons->addWidget(btnQueryPay, 0, 1);
    buttons->addWidget(btnCharge, 1, 0);
    buttons->addWidget(btnResult, 1, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusDll = new QLabel(status);
    StatusDll->setAlignment(Qt::AlignCenter);
    StatusDll->setMinimumWidth(70);
    StatusCaption = new QLabel("결과", status);
    StatusResult = new QLabel(status);
    status->addWidget(StatusDll);
    status->addWidget(StatusCaption);
    status->addWidget(StatusResult, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtMessage, 1);
    layout->addWidget(lbByte);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(320, 460);

    connect(btnSend, &QPushButton::clicked, this, &TFrmSuremOnece::btnSendClick);
    connect(btnQueryPay, &QPushButton::clicked, this, &TFrmSuremOnece::btnQueryPayClick);
    connect(edtMessage, &QPlainTextEdit::textChanged, this, &TFrmSuremOnece::edtMessageChange);
    // The charge and result pages get the ID exactly as typed, untrimmed. These two buttons stay
    // enabled even when the library fails to load.
    connect(btnCharge, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Charge, edtUserId->text()); });
    connect(btnResult, &QPushButton::clicked, this, [this] { OpenSuremPage(SuremPage::Result, edtUserId->text()); });
    for (QWidget* box : {edtName, edtUserId, edtSangho, edtHp1, edtHp2, edtHp3, edtCb1, edtCb2, edtCb3})
        keys->Walk(box, FormKeys::Key::Enter | FormKeys::Key::Arrows);

    // FormCreate.
    dllHandle_ = LoadSuremLibrary(this);
    // A handle below 32 counts as a failed load. Sending and the balance query then stay disabled
    // for the form's whole life, and the status bar says so.
    const bool loaded = dllHandle_ >= 32;
    StatusDll->setText(loaded ? "DLL OK" : "DLL 실패");
    btnSend->setEnabled(loaded);
    btnQueryPay->setEnabled(loaded);
    // Runs after resize(), so the position clamp in LoadSettings works against the final 320 by
    // 460 size and not a default one.
    LoadSettings();
}

TFrmSuremOnece::~TFrmSuremOnece()
{
    FreeSuremLibrary(dllHandle_);
}

void TFrmSuremOnece::LoadSettings()
{
    // Missing keys leave the boxes empty. The position falls back to 100, 150.
    const IniFile ini(PcSettingsFile());
    edtUserId->setText(ini.ReadString("SUREM", "USERID", {}));
    edtSangho->setText(ini.ReadString("SUREM", "SANGHO", {}));
    edtCb1->setText(ini.ReadString("SUREM", "PHONE1", {}));
    edtCb2->setText(ini.ReadString("SUREM", "PHONE2", {}));
    edtCb3->setText(ini.ReadString("SUREM", "PHONE3", {}));
    QPoint at(ini.ReadInteger("SUREM", "LEFT", 100), ini.ReadInteger("SUREM", "TOP", 150));
    // A position kept from another display arrangement must not leave the window out of sight.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The upper bound is the last position that still shows the whole width. Example: an
        // available area from 0 to 1919 with width 320 allows x from 0 to 1599, so a kept x of
        // 2500 becomes 1599. qMax keeps the bound at or above area.left() when the window is wider
        // than the area, so the range never inverts.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
}

void TFrmSuremOnece::SaveSettings()
{
    // Writes the same section and keys that LoadSettings reads, with the position taken from pos()
    // at closing time.
    IniFile ini(PcSettingsFile());
    ini.WriteString("SUREM", "USERID", edtUserId->text());
    ini.WriteString("SUREM", "SANGHO", edtSangho->text());
    ini.WriteString("SUREM", "PHONE1", edtCb1->text());
    ini.WriteString("SUREM", "PHONE2", edtCb2->text());
    ini.WriteString("SUREM", "PHONE3", edtCb3->text());
    ini.WriteInteger("SUREM", "LEFT", pos().x());
    ini.WriteInteger("SUREM", "TOP", pos().y());
}

void TFrmSuremOnece::done(int result)
{
    // The settings are written before QDialog::done, so pos() still gives the position of the open
    // window.
    SaveClosingSettings([this] { SaveSettings(); });
    QDialog::done(result);
}

bool TFrmSuremOnece::takeBalance(bool showFailure)
{
    int cash = 0, price = 0;
    // The ID is trimmed here but not by the page buttons. On failure the balance box and unit
    // price keep their earlier values, and false lets btnSendClick stop.
    const int r = surem::CashCheck(edtUserId->text().trimmed(), &cash, &price);
    if (!surem::Succeeded(r)) {
        if (showFailure)
            Dialogs::ShowMessage(SuremResultText(r));
        return false;
    }
    edtJanpay->SetValue(cash);
    QPalette p = edtJanpay->palette();
    // A successful query is marked by painting the balance text in a fixed colour.
    p.setColor(QPalette::Text, QColor(255, 0, 128));
    edtJanpay->setPalette(p);
    unitPrice_ = price;
    return true;
}

void TFrmSuremOnece::btnQueryPayClick()
{
    // The service needs an ID before it can be asked. Focus goes back to that box.
    if (edtUserId->text().trimmed().isEmpty()) {
        Dialogs::ShowMessage("아이디를 입력하세요");
        edtUserId->setFocus();
        return;
    }
    takeBalance(true);
}

void TFrmSuremOnece::btnSendClick()
{
    // The busy cursor lasts for the whole method, message boxes included.
    BusyCursor busy;
    const auto empty = [](const QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    const struct {
        bool failed;
        const char* message;
    } checks[] = {
        {edtMessage->toPlainText().trimmed().isEmpty(), "메세지 내용을 입력하세요"},
        {empty(edtName), "수신자 성명을 입력하세요"},
        {empty(edtHp1) || empty(edtHp2) || empty(edtHp3), "수신전화 번호를 올바르게 입력하세요"},
        {empty(edtUserId), "아이디를 입력하세요"},
        {empty(edtSangho), "상호를 입력하세요"},
        {empty(edtCb1) || empty(edtCb2) || empty(edtCb3), "발신전화 번호를 올바르게 입력하세요"},
    };
    // All checks are evaluated when the array is built, but only the first failure in list order
    // is shown. With both the message and the name empty, only the message prompt appears.
    for (const auto& check : checks)
        if (check.failed) {
            Dialogs::ShowMessage(check.message);
            return;
        }
    // A shown balance of 0 is taken as not yet queried, so the service is asked with failures
    // reported. A failed query stops the send, and so does a true balance of 0 through the next
    // check.
    if (edtJanpay->Value() == 0 && !takeBalance(true))
        return;
    // One message costs unitPrice_, the price the last successful balance query returned.
    if (unitPrice_ > edtJanpay->Value()) {
        Dialogs::ShowMessage("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요");
        return;
    }
    // The sender's number parts go in as typed. The ID and business name are trimmed.
    const surem::Sender from{edtUserId->text().trimmed(), edtSangho->text().trimmed(),
                             {edtCb1->text(), edtCb2->text(), edtCb3->text()}};
    const int r = surem::UnitSend(from, edtName->text().trimmed(), edtHp1->text(), edtHp2->text(), edtHp3->text(),
                                  edtMessage->toPlainText());
    if (surem::Succeeded(r)) {
        // The balance is lowered locally. Example: a balance of 1000 with a unit price of 20 shows
        // 980, and no new query is made.
        edtJanpay->SetValue(edtJanpay->Value() - unitPrice_);
        StatusResult->setText("[" + edtName->text() + "] 성공");
    } else {
        Dialogs::ShowMessage(SuremResultText(r));
        // A failure shows the service's text for the code and marks the status bar. The shown
        // balance is left unchanged.
        StatusResult->setText("[" + edtName->text() + "] 실패");
    }
}

void TFrmSuremOnece::edtMessageChange()
{
    // Every text change passes the 80 limit and the "/80" suffix for the byte label to
    // LoadMessageBytes' shared helper, LimitMessageBytes.
    LimitMessageBytes(edtMessage, lbByte, 80, "/80");
}

void ShowSuremOnece(QWidget* owner, const QString& area, const QString& exchange, const QString& last4,
                    const QString& name)
{
    ShowModal(
        FrmSuremOnece,
        [&](TFrmSuremOnece& form) {
            // The lambda fills the form after it is created and before it shows. Empty number
            // parts are set as given, which leaves those boxes blank.
            form.edtName->setText(name);
            form.edtHp1->setText(area);
            form.edtHp2->setText(exchange);
            form.edtHp3->setText(last4);
        },
        owner);
}
