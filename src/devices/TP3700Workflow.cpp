/*
 * Drives the rewritable-card terminal for the customer screen through TP3XXApi and handles the
 * terminal's posted TP3XXEvents, which event() passes to WMTP3XXEvent. A blank card (BlankCard)
 * sets ReadFlag and IssueBusy so that btnIssueClick may issue it; IssueComplete then raises the
 * customer's issue count and ejects the card. An issued card (IssuedCard) is checked against the
 * customer table in issuedCardIn. UpdateTP3700Card later prints the visit amount and then one
 * package line per PrintComplete. cardInfo_ carries the card's line number from one print to the
 * next, and the free functions build the card text in code page 949.
 */
#include "devices/TP3700Workflow.h"

#include "common/Johab.h"
#include "common/SellerInfo.h"
#include "data/uDm.h"
#include "devices/CardCustomer.h"
#include "devices/CardHandover.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Table.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The download id the program gives the terminal and expects back.
constexpr int DownloadId = 1;
// A print line from this one on leaves no room on the card.
constexpr int FullCardLine = 52;
// With a four-character date, " MMDD  " is 7 bytes, the name 33 and " 12" 3, which makes 43 bytes
// and stays within TP3XXTextWidth of 50.
constexpr int PackageNameWidth = 33;
// How often a card inserted under an open dialog looks again whether it has closed.
constexpr int DialogRetryMs = 200;

const QString NoLineLeft = "인쇄할 라인이 없습니다. 새 카드로 교체하세요";

QString amount(double value)
{
    return db::FormatFloat("##,###,##0", value);
}

db::Table& customer()
{
    return *Dm->DbGomast;
}

// Why the terminal refused a command, as the staff read it.
QString refusal(int code)
{
    // Known codes get a staff message. Any other code falls back to TP3XXResultText with its
    // leading "-> " dropped; for example, 72 shows "RESERVED FOR USE CARDTYPE( MARK CARD )".
    switch (code) {
    case TP3XXResult::NotInitialized: return "단말기 설정이 되어 있지 않습니다.";
    case TP3XXResult::CustomerIdRange: return "고객번호가 카드의 7자리를 넘습니다.";
    case TP3XXResult::SumRange: return "적립금이 카드에 쓸 수 있는 99,999,999를 넘습니다.";
    case TP3XXResult::PrintLineNo: return "카드의 인쇄 위치가 맞지 않습니다.";
    case TP3XXResult::PortFailed: return "단말기 포트가 열려 있지 않습니다.";
    default: return QString("단말기가 명령을 받지 않았습니다. (%1)").arg(TP3XXResultText(code).mid(3));
    }
}

}

std::array<QByteArray, TP3XXIssueLines> TP3700IssueLines(std::uint32_t customerId, int issueCount,
                                                         const QString& name, const QString& title)
{
    // The rule is 49 '=' characters, one byte under the 50-byte line.
    const QString rule(49, '=');
    const QString lines[TP3XXIssueLines] = {
        "회원번호: " + QString::number(customerId).rightJustified(5, '0') + QString(23, ' ') + "( " +
            QString::number(issueCount) + " )",
        "회원성명: " + name,
        title,
        rule,
        " 월 일       금 액       적 립     누계/잔여",
        rule,
    };
    std::array<QByteArray, TP3XXIssueLines> bytes;
    for (int i = 0; i < TP3XXIssueLines; ++i)
        bytes[i] = cp949::cutBytes(cp949::encode(lines[i]), TP3XXTextWidth);
    return bytes;
}

QByteArray TP3700AmountLine(const QString& date, double total, double points, double balance)
{
    // rightJustified never truncates, so each amount fills a 10-character column and only a longer
    // amount widens the line.
    return cp949::encode(" " + date + "   " + amount(total).rightJustified(10) + "  " +
                         amount(points).rightJustified(10) + "   " + amount(balance).rightJustified(10));
}

QByteArray TP3700PackageLine(const QString& date, const QString& name, int left)
{
    const QByteArray bytes = cp949::encode(name);
    // A shorter name is padded with spaces to exactly 33 bytes so the count column stays aligned;
    // a longer one is cut to 33 bytes.
    const QByteArray fitted = bytes.size() <= PackageNameWidth ? bytes.leftJustified(PackageNameWidth)
                                                               : cp949::cutBytes(bytes, PackageNameWidth);
    return cp949::encode(" " + date + "  ") + fitted + cp949::encode(" " + QString::number(left).rightJustified(2));
}

std::uint32_t TP3700CardSum(double balance)
{
    const double whole = std::round(balance);
    // Rounding is done first, so 1234.5 becomes 1235. The negated test also sends NaN to 0, along
    // with zero and debts such as -500.4.
    if (!(whole > 0))
        return 0;
    // Values are only capped at the uint32 range here; a sum above TP3XXMaxSum is still refused by
    // the driver with SumRange.
    return whole >= double(std::numeric_limits<std::uint32_t>::max()) ? std::numeric_limits<std::uint32_t>::max()
                                                                     : std::uint32_t(whole);
}

QString TP3XXResultText(int code)
{
    switch (code) {
    case 0: return "-> OK!!";
    case -1: return "-> FAILED!!";
    case 65: return "-> NOT INITIALIZE";
    case 66: return "-> CUSTOMER ID RANGE( 7 or 9 )";
    case 67: return "-> DOWNLOADID RANGE( 1 ~ 999 )";
    case 68: return "-> BUZZER RANGE( 1 ~ 9 )";
    case 69: return "-> SUM RANGE( 0 ~ 99999999 )";
    case 70: return "-> READ DATA SIZE";
    case 71: return "-> UNKNOWN CARDTYPE";
    case 72: return "-> RESERVED FOR USE CARDTYPE( MARK CARD )";
    case 73: return "-> NO USE COMMAND";
    case 74: return "-> PRINT LINE NO ERROR";
    case 75: return "-> PORT RANGE( 1 ~ )";
    // An unlisted code is shown as the character with that code.
    default: return "-> " + QString(QChar(code));
    }
}

QString TP3XXErrorText(int letter)
{
    switch (letter) {
    case 'F': return "ERROR: 데이터 길이 오류";
    case 'G': return "ERROR: 알수없는 카드종류";
    case 'a': return "ERROR: 카드 데이터 체크섬 오류";
    case 'b': return "ERROR: 프린트 오류";
    case 'c': return "ERROR: 다운로드 데이터 저장 오류";
    case 'd': return "ERROR: 카드 걸림";
    case 'e': return "ERROR: RTC 시간손상";
    case 'f': return "ERROR: WRONG TEMPERATURE[이상 기온]";
    case 'g': return "ERROR: 카드 데이터 오류, 데이터 없음";
    case 'h': return "ERROR: 카드의 사용자 코드 틀림";
    case 'i': return "ERROR: 통신명령어 오류(알수 없는 명령)";
    case 'j': return "ERROR: 자기 데이타 기록 오류";
    case 'k': return "ERROR: 발행 오류";
    case 'l': return "ERROR: 프린트라인 오류";
    case 'm': return "ERROR: 카드없음";
    case 'q': return "ERROR: 마크번호 오류(97 초과)";
    case 'v': return "ERROR: 비밀번호 틀림";
    // An unlisted letter is shown as itself.
    default: return "ERROR: " + QString(QChar(letter));
    }
}

TP3700Workflow::TP3700Workflow(TP3XXApi& api, TP3700Screen screen, QObject* parent)
    : QObject(parent), api_(api), screen_(std::move(screen))
{
    // The driver's frame trace goes straight to the screen and skips the TraceVisible check that
    // trace() applies.
    api_.TraceSink = screen_.Trace;
}

bool TP3700Workflow::event(QEvent* e)
{
    // Only the terminal's own posted event is handled here; every other event goes to QObject.
    if (e->type() != TP3XXEvent::WM_TP3XX)
        return QObject::event(e);
    WMTP3XXEvent(static_cast<TP3XXEvent*>(e)->Message);
    return true;
}

void TP3700Workflow::trace(const QString& line)
{
    if (screen_.TraceVisible())
        screen_.Trace(line);
}

void TP3700Workflow::LogTP3XXResult(const QString& name, int code)
{
    trace(name + TP3XXResultText(code));
}

// Logs the result and hands the code back, so a caller can test it in the same expression.
int TP3700Workflow::logged(const QString& name, int code)
{
    LogTP3XXResult(name, code);
    return code;
}

void TP3700Workflow::setInitial()
{
    // IdMode 0 (7-digit ids), PrintMode 1 and DownloadId are only stored by the driver. Issue and
    // print commands read these settings later, so a print in any other mode would be refused with
    // NotInitialized.
    logged("SetInitial", api_.SetInitial({0, 1, DownloadId, Clock().Now()}));
}

bool TP3700Workflow::OpenTP3700(int port)
{
    // The port is remembered before opening, even if the open fails, so btnInitClick can retry the
    // same port.
    port_ = port;
    // Only PortFailed stops here. PortOpen's other results, including PortRange for a port of 0 or
    // less, go on to setInitial.
    if (logged("PortOpen", api_.PortOpen(this, port)) == TP3XXResult::PortFailed) {
        Dialogs::ShowMessage("카드 단말기를 열 수 없습니다.\r\r" + api_.PortErrorText());
        return false;
    }
    setInitial();
    // The terminal answers with a TerminalIds event, which fills TerminalDownloadId for
    // CheckTerminalId.
    logged("CheckTerminal", api_.CheckTerminal());
    return true;
}

void TP3700Workflow::CloseTP3700()
{
    logged("PortClose", api_.PortClose());
}

void TP3700Workflow::EjectTP3700()
{
    api_.PrintRec() = {};
    logged("Eject", api_.Eject());
}

void TP3700Workflow::clearFlags()
{
    ReadFlag = 0;
    IssueBusy = 0;
    InpayFlag = 0;
}

bool TP3700Workflow::CheckTerminalId()
{
    // The id comes from the terminal's TerminalIds report. A mismatch ejects the card and drops
    // all three flags, so no issue or write can follow.
    if (TerminalDownloadId == DownloadId)
        return true;
    Dialogs::ShowMessage(QString("단말기 ID[%1] 와 설정된 ID[%2]가 다릅니다.").arg(TerminalDownloadId).arg(DownloadId));
    EjectTP3700();
    clearFlags();
    return false;
}

int TP3700Workflow::IssueTP3700Card(int issueCount, std::uint32_t customerId, const QString& name, std::uint32_t sum)
{
    api_.ClearIssueLines();
    TP3XXIssueRec issue;
    issue.CardType = 1;
    // The card holds one digit: issue count 13 is written as 3. issuedCardIn compares the stored
    // IssueCnt modulo 10 with this digit.
    issue.IssueCount = issueCount % 10;
    issue.CustomerId = customerId;
    issue.Sum = sum;
    issue.Lines = TP3700IssueLines(customerId, issueCount, name,
                                   Dm->DbSetup->IsEmpty() ? QString() : Dm->DbSetup->FieldByName("Title").AsString());
    return logged("IssueCard", api_.IssueCard(issue));
}

int TP3700Workflow::PrintTP3700Amount(const QString& date, double total, double points, double balance)
{
    api_.ClearPrintLine();
    TP3XXPrintRec& print = api_.PrintRec();
    // The line number is the one from the last card data or PrintComplete; the driver raises it
    // before sending the command.
    print.LineNo = cardInfo_.LineNo;
    print.Sum = TP3700CardSum(balance);
    print.Text = TP3700AmountLine(date, total, points, balance);
    return logged("PrintCard", api_.PrintCard(1));
}

int TP3700Workflow::PrintTP3700Package(const QString& date, const QString& name, int left)
{
    api_.ClearPrintLine();
    TP3XXPrintRec& print = api_.PrintRec();
    print.LineNo = cardInfo_.LineNo;
    print.Text = TP3700PackageLine(date, name, left);
    return logged("PrintCard", api_.PrintCard(1));
}

void TP3700Workflow::refusedPrint(int code)
{
    // Done needs nothing; the next step comes with the PrintComplete event.
    if (code == TP3XXResult::Done)
        return;
    Dialogs::ShowMessage("카드에 인쇄하지 못했습니다.\r\r" + refusal(code));
    EjectTP3700();
}

void TP3700Workflow::printNextPackage()
{
    // The index moves on before printing, so PrintComplete's check of PackageIndex < PackageCount
    // asks for the following package.
    const auto& [name, left] = packages_[PackageIndex];
    ++PackageIndex;
    PackageName = name;
    PackageLeft = left;
    refusedPrint(PrintTP3700Package(LastVisitDate, PackageName, PackageLeft));
}

void TP3700Workflow::UpdateTP3700Card()
{
    // IssueBusy is set only by a blank card, which has no record to write to.
    if (IssueBusy == 1) {
        Dialogs::ShowMessage("카드를 발급후 사용하세요");
        return;
    }
    // A card is written only when one has been read and InpayFlag is set.
    if (ReadFlag == 1 && InpayFlag == 1) {
        // A card belonging to another customer is given back unwritten.
        if (CardNumber != CurrentGono()) {
            Dialogs::ShowMessage("카드번호가 다릅니다.");
            EjectTP3700();
        } else {
            // The balance is read from the customer record at write time, not from the card.
            CardBalance = customer().FieldByName("BonusJanPay").AsFloat();
            packages_.clear();
            db::DataSet& uses = *Dm->MemTable;
            // Every row of the table becomes a package line now, so later changes to the table do
            // not alter the sequence of prints.
            for (uses.First(); !uses.Eof(); uses.Next())
                packages_.append({uses.FieldByName("clinicname").AsString(), uses.FieldByName("jancnt").AsInteger()});
            PackageCount = int(packages_.size());
            PackageIndex = 0;
            // The amount line goes first when the visit has a total or points, and the packages
            // follow through PrintComplete. With nothing to write, the card simply comes back.
            if (LastVisitTotal != 0 || LastVisitPoints != 0)
                refusedPrint(PrintTP3700Amount(LastVisitDate, LastVisitTotal, LastVisitPoints, CardBalance));
            else if (packages_.isEmpty())
                EjectTP3700();
            else
                printNextPackage();
        }
        // The flags clear as soon as the write starts; the chain of package prints depends only on
        // PackageIndex and PackageCount.
        clearFlags();
    } else if (ReadFlag == 1 && InpayFlag == 0) {
        clearFlags();
        EjectTP3700();
    }
}

void TP3700Workflow::btnInitClick()
{
    // A terminal that went away is taken up again on its port, as when the screen opened.
    if (port_ > 0 && !api_.PortIsOpen() && !OpenTP3700(port_))
        return;
    EjectTP3700();
}

void TP3700Workflow::btnReadClick()
{
    logged("CheckTerminal", api_.CheckTerminal());
}

void TP3700Workflow::btnIssueClick()
{
    if (!HasCustomer())
        return;
    // Both flags are set together only when a blank card has been inserted.
    if (ReadFlag != 1 || IssueBusy != 1) {
        Dialogs::ShowMessage("새로운 카드를 단말기에 넣고 발급하세요. ");
        return;
    }
    const QString gono = CurrentGono();
    // Only a non-empty, all-digit customer number can become a card id, so "A123" is refused.
    if (gono.isEmpty() || !std::all_of(gono.begin(), gono.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
        Dialogs::ShowMessage("고객번호[" + gono + "]가 숫자가 아니어서 카드를 발급할 수 없습니다.");
        return;
    }
    // A number too large for the card's id is refused by the driver.
    const auto id = std::uint32_t(std::min<qulonglong>(gono.toULongLong(), std::numeric_limits<std::uint32_t>::max()));
    // The new count is the stored IssueCnt plus one; the stored count changes only when
    // IssueComplete reaches RaiseIssueCount.
    const int count = customer().FieldByName("IssueCnt").AsInteger() + 1;
    // A new card carries the size of the balance, owed or not; only the print lines show 0 for a debt.
    const int result = IssueTP3700Card(count, id, customer().FieldByName("Name").AsString(),
                                       TP3700CardSum(std::abs(customer().FieldByName("BonusJanPay").AsFloat())));
    if (result != TP3XXResult::Done) {
        Dialogs::ShowMessage("카드를 발급하지 못했습니다.\r\r" + refusal(result));
        return;
    }
    // The count is the customer's once the terminal has written the card.
    issueGono_ = gono;
    // issueGono_ marks the issue as pending; IssueComplete raises the count, and an Error event
    // drops it.
    CardNumber = gono;
}

void TP3700Workflow::issuedCardIn(const TP3XXCardInfo& card)
{
    trace("ISSUED CARD IN");
    trace("        CARD TYPE = " + QString::number(card.CardType));
    trace("        ISSUE CNT = " + QString::number(card.IssueCount));
    trace("        CUST ID = " + QString::number(card.CustomerId));
    trace("        LINE NO = " + QString::number(card.LineNo));
    trace("        SUM = " + QString::number(card.Sum));
    // A card from a terminal with another download id is ejected before it is looked at.
    if (!CheckTerminalId())
        return;
    screen_.ForceForeground();
    // An issued card can be written but not issued again.
    ReadFlag = 1;
    IssueBusy = 0;
    InpayFlag = 0;
    // The card's id is padded to match the customer numbers, so id 42 is looked up as "00042".
    CardNumber = QString::number(card.CustomerId).rightJustified(5, '0');
    if (!LocateCustomer(CardNumber)) {
        Dialogs::ShowMessage("고객번호[" + CardNumber + "]을 찾을 수 없습니다.");
        EjectTP3700();
    } else if (customer().FieldByName("IssueCnt").AsInteger() % 10 != card.IssueCount) {
        Dialogs::ShowMessage("재 발급되어 사용이 중지된 카드입니다.");
        EjectTP3700();
    }
}

void TP3700Workflow::WMTP3XXEvent(const TP3XXMessage& message)
{
    const int code = message.WParam;
    const int value = message.LParam;
    // Only card insertions wait for an open dialog. The message is copied into the timer and
    // replayed every DialogRetryMs until the dialog has closed.
    if ((code == TP3XXCode::IssuedCard || code == TP3XXCode::BlankCard) && screen_.DialogOpen()) {
        QTimer::singleShot(DialogRetryMs, this, [this, message] { WMTP3XXEvent(message); });
        return;
    }
    switch (code) {
    case TP3XXCode::Error:
        // Clearing the pending customer keeps an unconfirmed issue from raising the issue count.
        issueGono_.clear();
        Dialogs::ShowMessage(TP3XXErrorText(value));
        // Two beeps from the terminal accompany the error message.
        logged("Buzzer", api_.Buzzer(2));
        break;
    // Card data arrives for an issued card with no line left, so it always ends in the no-line
    // message and an eject.
    case TP3XXCode::CardData: {
        cardInfo_ = message.CardInfo;
        trace("    Card Type: " + QString::number(cardInfo_.CardType));
        trace("    Issue Cnt: " + QString::number(cardInfo_.IssueCount));
        trace("    Cust ID  : " + QString::number(cardInfo_.CustomerId));
        trace("    Line NO  : " + QString::number(cardInfo_.LineNo));
        trace("    SUM      : " + QString::number(cardInfo_.Sum));
        Dialogs::ShowMessage(NoLineLeft);
        EjectTP3700();
        break;
    }
    case TP3XXCode::TerminalIds: {
        const QString ids = QString::number(value).rightJustified(5, '0');
        // For example, lParam 1001 pads to "01001": terminal id "01", download id "001", which is
        // 1 and matches DownloadId.
        TerminalDownloadId = ids.mid(2, 3).toInt();
        trace("USER ID: TERMINAL ID(" + ids.left(2) + "), DOWNLOAD ID(" + ids.mid(2, 3) + ")");
        // The LCD lines are sent 100 ms later, converted to Johab as ShowLCD expects.
        QTimer::singleShot(100, this, [this] {
            logged("ShowLCD", api_.ShowLCD(WansungToJohab(cp949::encode("  판매자 전화")),
                                           WansungToJohab(cp949::encode(" " + SellerInfo.Tel))));
        });
        break;
    }
    case TP3XXCode::BlankCard:
        trace("NEW CARD IN");
        if (CheckTerminalId()) {
            IssueBusy = 1;
            ReadFlag = 1;
            screen_.ForceForeground();
        }
        break;
    case TP3XXCode::Status:
        // 'W' means complete and 'X' means the terminal cannot take a command; other letters are
        // shown as they are.
        trace(value == 'W'   ? QString("STATUS: COMPLETE")
              : value == 'X' ? QString("STATUS: CAN NOT RECEIVE COMMAND")
                             : "STATUS: " + QString(QChar(value)));
        break;
    case TP3XXCode::Keypad:
        trace("INPUT VALUE: " + QString::number(value) + "Bytes(" + QString::fromLatin1(api_.GetInputValue(value)) +
              ")");
        break;
    case TP3XXCode::IssuedCard:
        cardInfo_ = message.CardInfo;
        issuedCardIn(cardInfo_);
        break;
    case TP3XXCode::NeedSetup:
        trace("TERMINAL NEED DOWNLOAD DATA");
        // The settings are stored again; SetInitial itself sends nothing to the terminal.
        setInitial();
        break;
    case TP3XXCode::IssueComplete: {
        trace("CARD ISSUED COMPLETE");
        const TP3XXIssueRec& issue = message.IssueRec;
        // A freshly issued card starts its print lines at 6, right after its six issue lines.
        cardInfo_ = {issue.CardType, issue.IssueCount, issue.CustomerId, 6, issue.Sum};
        if (!issueGono_.isEmpty())
            RaiseIssueCount(std::exchange(issueGono_, QString()));
        EjectTP3700();
        clearFlags();
        break;
    }
    case TP3XXCode::PrintComplete:
        trace("NORMAL CARD PRINT COMPLETE");
        // The driver has already adjusted the line number. With PrintMode 1, a card at 6 prints at
        // 8, then 10, and so on, until a value of 52 or more stops further prints.
        cardInfo_.LineNo = message.PrintRec.LineNo;
        cardInfo_.Sum = message.PrintRec.Sum;
        if (cardInfo_.LineNo >= FullCardLine) {
            Dialogs::ShowMessage(NoLineLeft);
            EjectTP3700();
        } else if (PackageIndex < PackageCount) {
            printNextPackage();
        } else {
            EjectTP3700();
        }
        break;
    default:
        // Any other code is only traced.
        trace("UNKNOWN: " + QString::number(code) + ", " + QString::number(value));
        break;
    }
}
