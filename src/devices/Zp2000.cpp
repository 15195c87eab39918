/*
 * Drives the card reader-printer through a machine steered by the device's replies: each command
 * frame is answered by a lone ACK, the host answers that with ENQ, and a result frame follows
 * whose second byte is 'P' for done or 'N' for failure. HandshakePhase tells which of the two is
 * expected, and ReaderState says what a 'P' means: 1 issue start, 2 issue printing, 3 issue read,
 * 4 sale read, 5 sale printing, 6 full card ejected. Timer2 watches the DSR line for an inserted
 * card and starts a sale read; Timer3 then waits for that card to leave before the poll resumes.
 * Units from the collector are handled one at a time, so a 'P' advances the current job by one
 * frame: a track write, a printed line or an eject.
 */
#include "devices/Zp2000.h"

#include "data/uDm.h"
#include "devices/CardHandover.h"
#include "devices/CardCustomer.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"
#include "platform/SystemClock.h"

#include <QTimer>

#include <cmath>

using namespace tw2000;

namespace {

QString today() { return Clock().Now().date().toString("MMdd"); }

// Renders a unit for the trace: STX, ETX, ENQ and ACK by name, other control bytes and DEL as two
// upper-case hex digits in angle brackets (0x1B gives "<1B>"), everything else as Latin-1
// characters.
QString printable(const QByteArray& unit)
{
    static const char* const names[] = {"", "", "<STX>", "<ETX>", "", "<ENQ>", "<ACK>"};
    QString s;
    for (char b : unit) {
        const auto u = static_cast<unsigned char>(b);
        // Entries with an empty name (bytes 0, 1 and 4) fall through to the hex form.
        if (u < 7 && *names[u])
            s += names[u];
        else if (u < 0x20 || u == 0x7F)
            s += QString("<%1>").arg(u, 2, 16, QChar('0')).toUpper();
        else
            s += QChar::fromLatin1(b);
    }
    return s;
}

// Where a failure stood, as the error message says: a frame in place of the ACK, or "N".
QString placeNumber(int state, bool inPlaceOfAck)
{
    // Each ReaderState owns two adjacent codes, the first when the ACK was awaited and the next
    // for an 'N' frame: a failure in state 4 gives "07" in place of the ACK and "08" as an 'N'
    // frame.
    static const int first[] = {1, 3, 9, 5, 7, 11, 13};
    return QString::number(first[state] + (inPlaceOfAck ? 0 : 1)).rightJustified(2, '0');
}

}

Zp2000::Zp2000(Host host, QObject* parent)
    : QObject(parent), ApdComPort1(new SerialPort(this)), Timer2(new QTimer(this)), Timer3(new QTimer(this)),
      host_(std::move(host))
{
    // Both polls tick once a second; Timer3 runs only between a sale read and the card's removal.
    Timer2->setInterval(1000);
    Timer3->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Zp2000::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &Zp2000::Timer3Timer);
    connect(ApdComPort1, &SerialPort::Received, this, &Zp2000::ApdComPort1TriggerAvail);
    CardPresent = [this] { return ApdComPort1->Dsr(); };
}

void Zp2000::Close()
{
    Timer2->stop();
    Timer3->stop();
    ApdComPort1->Close();
}

void Zp2000::Start()
{
    Timer2->start();
    ReaderState = 0;
    HandshakePhase = 1;
    send(Tw2000Begin());
}

void Zp2000::send(const QByteArray& frame) { ApdComPort1->Write(frame); }

void Zp2000::trace(const QString& line) const { host_.trace(line); }

void Zp2000::restart()
{
    // Dropping the partial unit and the queued units keeps a reply of the abandoned job from being
    // taken as the first reply of the new one.
    collector_.Reset();
    pending_.clear();
    ReaderState = 0;
    HandshakePhase = 1;
    TrackBuffer.clear();
}

void Zp2000::btnReadClick()
{
    restart();
    send(Tw2000Begin());
}

void Zp2000::btnIssueClick()
{
    if (!HasCustomer())
        return;
    // The track has room for five characters of the number; any other length would shift the rest.
    if (CurrentGono().size() != 5) {
        Dialogs::Warning("카드에는 다섯 자리 고객번호만 기록할 수 있습니다.");
        return;
    }
    // Both polls stop so an inserted card is not taken for a sale read while the issue runs; the
    // issue's end starts the card poll again.
    Timer2->stop();
    Timer3->stop();
    IssueBusy = 1;
    // State 1: the first 'P' asks for a blank card and reads its track (see onDone).
    ReaderState = 1;
    HandshakePhase = 1;
    TrackBuffer.clear();
    send(Tw2000Begin());
}

void Zp2000::btnInitClick()
{
    // A device that went away is taken up again on the line it had.
    if (!ApdComPort1->IsOpen() && !ApdComPort1->PortName().isEmpty()
        && !ApdComPort1->Open(ApdComPort1->PortName(), ApdComPort1->Settings())) {
        Dialogs::Error(ApdComPort1->ErrorText());
        return;
    }
    restart();
    send(Tw2000Reset());
}

void Zp2000::Timer2Timer()
{
    // A card read moves the current customer: never under a dialog, which may be writing to it.
    if (!CardPresent() || IssueBusy != 0 || host_.dialogOpen())
        return;
    // The card poll pauses and the removal poll waits for this card to leave, so the same card is
    // not read again at the next tick.
    Timer2->stop();
    Timer3->start();
    trace("Read Sale Mode : Mode_Read_Sales");
    TrackBuffer.clear();
    ReaderState = 4;
    HandshakePhase = 1;
    send(Tw2000ReadTrack());
}

void Zp2000::Timer3Timer()
{
    if (CardPresent())
        return;
    Timer2->start();
    Timer3->stop();
}

void Zp2000::ApdComPort1TriggerAvail(const QByteArray& bytes)
{
    pending_ += collector_.Feed(bytes);
    // A message box shown while a unit is handled runs the event loop, which may bring more bytes:
    // they wait their turn.
    if (handling_)
        return;
    // Units queued by a nested call are drained by this loop, in arrival order.
    handling_ = true;
    while (!pending_.isEmpty()) {
        const QByteArray unit = pending_.takeFirst();
        trace(printable(unit));
        handleUnit(unit);
    }
    handling_ = false;
}

void Zp2000::handleUnit(const QByteArray& unit)
{
    // Phase 1 waits for a lone ACK; phase 2 waits for the result frame, whose second byte is 'P'
    // or 'N'.
    const bool ack = unit.size() == 1 && unit[0] == ACK;
    if (HandshakePhase == 1) {
        if (!ack) {
            deviceError(unit);
            return;
        }
        if (ReaderState == 4)
            trace("Read Sale Mode : ENQ");
        HandshakePhase = 2;
        // ENQ asks the device for the command's result.
        ApdComPort1->Write(QByteArray(1, ENQ));
        return;
    }
    // Phase 2 drops stray ACKs, one-byte units and frames whose letter is neither 'N' nor 'P'.
    if (ack || unit.size() < 2)
        return;
    if (unit[1] == 'N')
        deviceError(unit);
    else if (unit[1] == 'P') {
        // The phase returns to 1 before onDone, whose next frame again begins with an ACK.
        HandshakePhase = 1;
        onDone(unit);
    }
}

void Zp2000::deviceError(const QByteArray& unit)
{
    // The device's error code is the two bytes at offsets 4 and 5 of the unit.
    DeviceErrorCode = unit.mid(4, 2);
    // The place is computed before the state is reset, since it depends on both ReaderState and
    // HandshakePhase.
    const QString place = placeNumber(ReaderState, HandshakePhase == 1);
    ReaderState = 0;
    HandshakePhase = 1;
    // An issue that fails ends there: the card poll goes on.
    if (IssueBusy)
        endIssue();
    Dialogs::Error(Tw2000ErrorText(DeviceErrorCode) + place);
    // The reset goes out after the dialog closes; bytes arriving meanwhile wait in the queue.
    send(Tw2000Reset());
}

void Zp2000::endIssue()
{
    IssueBusy = 0;
    issueWritten_ = false;
    Timer2->start();
}

void Zp2000::onDone(const QByteArray& frame)
{
    switch (ReaderState) {
    case 1:
        // The state becomes 3 before the dialog, so the read's 'P' reaches issueRead; a cancel
        // ends the issue and resumes the poll.
        ReaderState = 3;
        if (Dialogs::Confirm("새 카드를 삽입하세요"))
            send(Tw2000ReadTrack());
        else
            endIssue();
        break;
    case 2: issuePrint(); break;
    case 3: issueRead(frame); break;
    case 4: saleRead(frame); break;
    case 5: salePrint(); break;
    // State 6 follows the eject of a full card: a re-issue starts at once, with today as the last
    // visit date.
    case 6:
        LastVisitDate = today();
        btnIssueClick();
        break;
    default: break;
    }
}

void Zp2000::takePackages()
{
    packages_.clear();
    db::Table& rows = *Dm->DbRegistry;
    if (rows.Active()) {
        // Each registry row gives a name and a remaining count; the table is left on its first
        // row, and PackageIndex starts at 1 because package() reads index PackageIndex - 1.
        for (rows.First(); !rows.Eof(); rows.Next())
            packages_.push_back({rows.FieldByName("ClinicName").AsString(), rows.FieldByName("JanCnt").AsInteger()});
        rows.First();
    }
    PackageCount = int(packages_.size());
    PackageIndex = 1;
}

void Zp2000::issueRead(const QByteArray& frame)
{
    TrackBuffer += frame;
    // Byte 6 of the frame is the track's first character; anything but "0" there is refused as a
    // card already written.
    if (TrackBuffer.mid(6, 1) != "0") {
        TrackBuffer.clear();
        ReaderState = 0;
        ReadFlag = 0;
        IssueBusy = 0;
        Timer2->start();
        Dialogs::Warning("새로운 카드가 아닙니다.");
        send(Tw2000Eject());
        return;
    }
    // State 2 makes each following 'P', starting with the track write's, one print step of
    // issuePrint.
    ReaderState = 2;
    PrintStep = 1;
    TrackPrefix = tw2000::TrackPrefix;
    TrackBuffer.clear();
    db::Table& c = *Dm->DbGomast;
    CardNumber = CurrentGono();
    CardName = c.FieldByName("Name").AsString();
    CardTitle = Dm->DbSetup->IsEmpty() ? QString() : Dm->DbSetup->FieldByName("Title").AsString();
    CardBalance = c.FieldByName("BonusJanPay").AsFloat();
    takePackages();
    // The line number on the track is the last line a full print uses: the amount line is 5 and
    // packages follow from 6, so two packages give 7.
    CardLineNo = PackageCount + 5;
    // The new count is one above the stored one, its sign dropped: a stored 3 gives 4; a count of
    // 1 marks a first card, printed without amount and package lines.
    issueCount_ = int(std::abs(c.FieldByName("IssueCnt").AsFloat())) + 1;
    issueWritten_ = true;
    send(Tw2000WriteTrack(TrackPrefix, CardNumber, issueCount_, CardLineNo));
}

void Zp2000::issuePrint()
{
    if (!IssueBusy)
        return;  // the state a good sale read leaves standing
    if (issueWritten_) {
        // The device has the new track: from now on the older cards are refused.
        issueWritten_ = false;
        RaiseIssueCount(CardNumber);
    }
    const bool firstCard = issueCount_ == 1;
    if (!firstCard)
        LastVisitDate = today();
    // PrintStep is the line this 'P' calls for and is advanced at once; the package steps set it
    // again to stay on 7 or move to 8.
    const int step = PrintStep++;
    switch (step) {
    case 1: send(Tw2000LineNumber(CardNumber, issueCount_)); return;
    case 2: send(Tw2000LineName(CardName)); return;
    case 3: send(Tw2000LineTitle(CardTitle)); return;
    case 4: send(Tw2000LineRule()); return;
    case 5: send(Tw2000LineHeader()); return;
    default: break;
    }
    // A first card ends after the thanks: step 6 prints it and resumes the poll, step 7 ends the
    // issue.
    if (firstCard) {
        if (step == 6) {
            Timer2->start();
            send(Tw2000LineThanks());
        } else {
            IssueBusy = 0;
        }
        return;
    }
    if (step == 6) {
        if (PackageCount == 0) {
            Timer2->start();
            PrintStep = 8;
            send(Tw2000LastLineAmount(LastVisitDate, 5, 0, 0, CardBalance));
        } else {
            PrintStep = 7;
            send(Tw2000LineAmount(LastVisitDate, 5, 0, 0, CardBalance));
        }
    } else if (step == 7) {
        PackageName = package().name;
        PackageLeft = package().left;
        if (PackageIndex < PackageCount) {
            PrintStep = 7;
            send(Tw2000LinePackage(LastVisitDate, PackageName, PackageLeft, PackageIndex + 5));
            ++PackageIndex;
        } else {
            PrintStep = 8;
            send(Tw2000LastLinePackage(LastVisitDate, PackageName, PackageLeft, PackageIndex + 5));
        }
    } else {
        Timer2->start();
        IssueBusy = 0;
    }
}

void Zp2000::saleRead(const QByteArray& frame)
{
    TrackBuffer += frame;
    const QByteArray track = TrackBuffer.mid(6);
    trace("Read Sale Mode : ETX");
    trace("Read Sale Mode : ReadData[7] : " + QString::fromLatin1(track.left(1)));
    const auto refuse = [this](const QString& message) {
        TrackBuffer.clear();
        ReaderState = 0;
        ReadFlag = 0;
        send(Tw2000Eject());
        if (!message.isEmpty())
            Dialogs::Warning(message);
    };
    // Only a track this program wrote: the whole prefix, then the number, the count and the line.
    if (track.size() < 13 || track.left(4) != tw2000::TrackPrefix) {
        refuse("사용 할 수 없는 카드입니다.");
        return;
    }
    if (host_.dialogOpen()) {
        trace("Read Sale Mode : Dialog Open, Card Returned");
        refuse(QString());
        return;
    }
    // A good read leaves state 2 standing; issuePrint ignores a 'P' in it while no issue runs.
    ReaderState = 2;
    TrackPrefix = tw2000::TrackPrefix;
    CardNumber = QString::fromLatin1(track.mid(4, 5));
    // CardLineNo is the next free line: a track ending in "07" gives 8.
    CardLineNo = track.mid(11, 2).toInt() + 1;
    const int cardIssueCount = track.mid(9, 2).toInt();
    TrackBuffer.clear();
    if (!LocateCustomer(CardNumber)) {
        refuse("등록되어 있지 않은 번호 입니다.");
        return;
    }
    // A card with no free line is ejected in state 6, whose 'P' starts a re-issue; the poll stays
    // off meanwhile.
    if (CardLineNo > LastCardLine) {
        trace("ReadFlag : False < 26");
        ReadFlag = 0;
        ReaderState = 6;
        Timer2->stop();
        send(Tw2000Eject());
    } else if (cardIssueCount < Dm->DbGomast->FieldByName("IssueCnt").AsInteger()) {
        trace("ReadFlag : False < IssueCnt");
        refuse("사용할 수 없는 카드 입니다.");
    } else {
        // ReadFlag 1 keeps the card in the device for UpdateZP2000Card.
        ReadFlag = 1;
        trace("ReadFlag : True  ReadOk");
    }
}

void Zp2000::salePrint()
{
    // Lines begin at CardLineNo, the amount line first unless UpdateZP2000Card chose step 2 for a
    // zero total.
    switch (PrintStep) {
    case 1:
        if (PackageCount == 0) {
            PrintStep = 3;
            send(Tw2000LastLineAmount(LastVisitDate, CardLineNo, LastVisitTotal, LastVisitPoints, CardBalance));
        } else {
            PrintStep = 2;
            send(Tw2000LineAmount(LastVisitDate, CardLineNo, LastVisitTotal, LastVisitPoints, CardBalance));
            ++CardLineNo;
        }
        return;
    case 2:
        // Running out of lines mid-print ejects the card in state 6, which a re-issue follows.
        if (CardLineNo > LastCardLine) {
            ReadFlag = 0;
            ReaderState = 6;
            Timer2->stop();
            send(Tw2000Eject());
            return;
        }
        PackageName = package().name;
        PackageLeft = package().left;
        if (PackageIndex < PackageCount) {
            send(Tw2000LinePackage(LastVisitDate, PackageName, PackageLeft, CardLineNo));
            ++CardLineNo;
            ++PackageIndex;
        } else {
            PrintStep = 3;
            send(Tw2000LastLinePackage(LastVisitDate, PackageName, PackageLeft, CardLineNo));
        }
        return;
    case 3:
        PrintStep = 0;
        host_.moveUsedRegistry();
        IssueBusy = 0;
        return;
    default: return;
    }
}

void Zp2000::UpdateZP2000Card()
{
    // Only a card held by a good sale read is written; otherwise nothing is sent.
    if (ReadFlag != 1)
        return;
    // The card must belong to the customer now current; another card is given back.
    if (CardNumber != CurrentGono()) {
        Dialogs::Warning("카드번호가 다릅니다.");
        ReaderState = 0;
        HandshakePhase = 1;
        ReadFlag = 0;
        send(Tw2000Eject());
        return;
    }
    HandshakePhase = 1;
    ReaderState = 5;
    TrackPrefix = tw2000::TrackPrefix;
    // The lines print from the rows as they are now, whatever moves them meanwhile.
    takePackages();
    CardBalance = Dm->DbGomast->FieldByName("BonusJanPay").AsFloat();
    const int issueCount = Dm->DbGomast->FieldByName("IssueCnt").AsInteger();
    // The track's last line counts the lines this print uses: from CardLineNo 8 with two packages,
    // a nonzero total prints 8, 9, 10 and writes 10; a zero total skips the amount, prints 8 and 9
    // and writes 9.
    if (LastVisitTotal != 0) {
        trace("OutPay > 0 : OK");
        PrintStep = 1;
        send(Tw2000WriteTrack(TrackPrefix, CardNumber, issueCount, CardLineNo + PackageCount));
    } else if (PackageCount == 0) {
        trace("OutPay < 0 : OK");
        ReaderState = 0;
        ReadFlag = 0;
        send(Tw2000Eject());
    } else {
        trace("OutPay < 0 : OK");
        PrintStep = 2;
        send(Tw2000WriteTrack(TrackPrefix, CardNumber, issueCount, CardLineNo + PackageCount - 1));
    }
}

void Zp2000::EjectCard()
{
    ReaderState = 0;
    HandshakePhase = 1;
    TrackBuffer.clear();
    ReadFlag = 0;
    send(Tw2000Eject());
}
