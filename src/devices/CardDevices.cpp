/*
 * Chooses and prepares the card device named by the setup row's Reader field for one customer
 * screen. The plain magnetic readers (KT2220, JST1320, MST1222) get their serial line opened on
 * ApdComPort2, and their bytes go through CardReadAssembler into a customer look-up. ZP2000 and
 * TW2000 get a Zp2000 object and TP3700 gets a TP3700Workflow, each wired to the screen's read,
 * issue and init buttons. Settings are read from Dm->DbSetup on every call. CardStep and
 * TerminalCardUpdate pass the card writes that follow a commit to whichever device was made, and
 * CloseDevices shuts every device that exists.
 */
#include "devices/CardDevices.h"

#include "data/uDm.h"
#include "devices/CardCustomer.h"
#include "devices/CardHandover.h"
#include "devices/CardReadAssembler.h"
#include "devices/TP3700Workflow.h"
#include "devices/Zp2000.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>

namespace {

QString setting(const char* field)
{
    // An empty setup table reads as an empty string, which matches no reader and no port.
    return Dm->DbSetup->IsEmpty() ? QString() : Dm->DbSetup->FieldByName(field).AsString();
}

int wholeSetting(const char* field)
{
    return Dm->DbSetup->IsEmpty() ? 0 : Dm->DbSetup->FieldByName(field).AsInteger();
}

bool isReaderPrinter(const QString& reader) { return reader == "ZP2000" || reader == "TW2000"; }

}

std::optional<SerialSettings> PlainReaderSettings(const QString& reader)
{
    if (reader == "KT2220")
        return SerialSettings{9600, 7, SerialParity::Even, 1};
    if (reader == "JST1320")
        return SerialSettings{9600, 8, SerialParity::None, 2};
    if (reader == "MST1222")
        return SerialSettings{9600, 8, SerialParity::None, 1};
    return std::nullopt;
}

CardDevices::CardDevices(CardScreen screen)
    : QObject(screen.screen), ApdComPort2(new SerialPort(this)), screen_(std::move(screen))
{
    setObjectName("CardDevices");
    // The plain readers have no [초기화]: the screen opens their port when it opens.
    ApdComPort2->SetReconnectStep(QStringLiteral("장치를 다시 연결한 뒤 고객관리 화면을 닫고 다시 여세요."));
    connect(ApdComPort2, &SerialPort::Received, this, &CardDevices::ApdComPort2TriggerAvail);
}

CardDevices::~CardDevices()
{
    FreeTP3XXDriver();
}

CardDevices* CardDevices::Of(QWidget* screen)
{
    return screen ? screen->findChild<CardDevices*>("CardDevices", Qt::FindDirectChildrenOnly) : nullptr;
}

void CardDevices::trace(const QString& line) const
{
    if (screen_.Memo && screen_.Memo->isVisible())
        screen_.Memo->appendPlainText(line);
}

bool CardDevices::dialogOpen() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    // The screen being modal itself does not count; only another modal window does.
    return modal && modal != screen_.screen;
}

void CardDevices::SetupReader()
{
    const QString reader = setting("Reader");
    if (const auto line = PlainReaderSettings(reader)) {
        OpenReaderPort(*ApdComPort2, *line);
        return;
    }
    // After the TP3700 setup, the reader-printer check below returns, because TP3700 is not one of
    // those readers.
    if (reader == "TP3700")
        SetupTP3700();
    if (!isReaderPrinter(reader))
        return;
    zp2000 = new Zp2000({[this](const QString& line) { trace(line); }, [this] { return dialogOpen(); },
                         screen_.moveUsedRegistry},
                        this);
    for (QAbstractButton* b : {screen_.btnRead, screen_.btnIssue, screen_.btnInit})
        b->setEnabled(true);
    connect(screen_.btnRead, &QAbstractButton::clicked, zp2000, &Zp2000::btnReadClick);
    connect(screen_.btnIssue, &QAbstractButton::clicked, zp2000, &Zp2000::btnIssueClick);
    connect(screen_.btnInit, &QAbstractButton::clicked, zp2000, &Zp2000::btnInitClick);
    // The reader-printer's port opens with the default line settings, and Start runs only when the
    // port opened.
    if (OpenReaderPort(*zp2000->ApdComPort1, SerialSettings{}))
        zp2000->Start();
}

void CardDevices::SetupTP3700()
{
    // The terminal accepts COM1 to COM8, which is wider than the COM1 to COM6 of OpenReaderPort.
    static const QStringList names{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    CreateTP3XXDriver(this);
    tp3700 = new TP3700Workflow(*TP3XXDriver(),
                                {[this] { return screen_.Memo && screen_.Memo->isVisible(); },
                                 [this](const QString& line) {
                                     if (screen_.Memo)
                                         screen_.Memo->appendPlainText(line);
                                 },
                                 [this] {
                                     if (screen_.forceForeground)
                                         screen_.forceForeground();
                                 },
                                 [this] { return dialogOpen(); }},
                                this);
    connect(screen_.btnRead, &QAbstractButton::clicked, tp3700, &TP3700Workflow::btnReadClick);
    connect(screen_.btnIssue, &QAbstractButton::clicked, tp3700, &TP3700Workflow::btnIssueClick);
    connect(screen_.btnInit, &QAbstractButton::clicked, tp3700, &TP3700Workflow::btnInitClick);
    const QString port = setting("Port");
    for (QAbstractButton* b : {screen_.btnRead, screen_.btnIssue, screen_.btnInit})
        b->setEnabled(names.contains(port));
    if (!names.contains(port)) {
        Dialogs::ShowMessage("포트설정을 정확히 하세요");
        return;
    }
    // Passes the port's number, so "COM3" gives 3.
    tp3700->OpenTP3700(port.mid(3).toInt());
}

bool CardDevices::OpenReaderPort(SerialPort& port, const SerialSettings& settings)
{
    static const QStringList names{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    const QString name = setting("Port");
    if (!names.contains(name)) {
        port.Close();
        Dialogs::ShowMessage("사용포트를 선택하세요");
        return false;
    }
    if (!port.Open(name, settings)) {
        Dialogs::Error(port.ErrorText());
        return false;
    }
    return true;
}

void CardDevices::ApdComPort2TriggerAvail(const QByteArray& bytes)
{
    // ReadStart and ReadEnd are read again for each chunk, so a changed setting applies to the
    // next read. One chunk may complete several numbers, and they are handled in order.
    const QStringList numbers = CardReadAssembler::Feed(bytes, wholeSetting("ReadStart"), wholeSetting("ReadEnd"));
    for (const QString& number : numbers) {
        // The open dialog may be writing to the current customer: the read must not move it.
        if (dialogOpen()) {
            trace("Card Read Ignored : " + number);
            continue;
        }
        // A known number becomes the current customer and starts a visit. For an unknown number,
        // the user is asked whether to register a new customer with it.
        if (LocateCustomer(number))
            screen_.visit();
        else if (Dialogs::Confirm("등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?.."))
            screen_.newCustomerWithNumber(number);
    }
}

void CardDevices::CardStep()
{
    // The terminal is served first whenever it exists and the Reader setting still names it.
    if (tp3700 && setting("Reader") == "TP3700") {
        tp3700->UpdateTP3700Card();
        return;
    }
    if (!zp2000 || !isReaderPrinter(setting("Reader")))
        return;
    // After a commit with an accepted card, the reader-printer writes the card; an accepted card
    // without a commit is only ejected.
    if (InpayFlag == 1 && ReadFlag == 1)
        zp2000->UpdateZP2000Card();
    else if (ReadFlag == 1)
        zp2000->EjectCard();
}

void CardDevices::TerminalCardUpdate()
{
    if (tp3700)
        tp3700->UpdateTP3700Card();
}

void CardDevices::CloseDevices()
{
    // Closes every device that was made; the plain port exists in every case.
    ApdComPort2->Close();
    if (zp2000)
        zp2000->Close();
    if (tp3700)
        tp3700->CloseTP3700();
}
