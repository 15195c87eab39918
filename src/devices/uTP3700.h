#pragma once
#include "devices/TP3XXCommon.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// The rewritable-card terminal as the customer screen calls it. Each call returns the driver's result
// code (TP3XXResult); nothing is sent unless it is Done. The terminal's frames reach the window given
// to PortOpen as posted TP3XXEvents.
class TP3XXApi {
public:
    virtual ~TP3XXApi() = default;

    // Port n is "COMn"; 0 gives PortRange, an open port Done.
    virtual int PortOpen(QObject* eventWindow, int port) = 0;
    // Why the port did not open, in Korean.
    virtual QString PortErrorText() const = 0;
    virtual int PortClose() = 0;
    // False before the port was opened and once its device went away.
    virtual bool PortIsOpen() const = 0;
    // Keeps the settings; sends nothing.
    virtual int SetInitial(const TP3XXInitRec& init) = 0;
    // The terminal answers with its ids.
    virtual int CheckTerminal() = 0;
    // The terminal gives the card back.
    virtual int Eject() = 0;
    virtual int Buzzer(int count) = 0;
    // Lines of code page 949 bytes, the caller's Hangul already in Johab.
    virtual int ShowLCD(const QByteArray& line1, const QByteArray& line2) = 0;
    virtual int IssueCard(const TP3XXIssueRec& issue) = 0;
    // Prints PrintRec(), which the caller fills first; card type 1 (3, the mark card, is refused).
    virtual int PrintCard(int cardType) = 0;
    // The first count bytes of the last keypad input.
    virtual QByteArray GetInputValue(int count) = 0;
    virtual void ClearIssueLines() = 0;
    virtual void ClearPrintLine() = 0;
    virtual TP3XXPrintRec& PrintRec() = 0;

    // Where the driver writes each frame it receives, for the trace box.
    std::function<void(const QString&)> TraceSink;
};

// The program's one driver: created once by the customer screen's device set-up (later calls do
// nothing) and freed, its port closed, when the screen goes.
bool CreateTP3XXDriver(QObject* owner);
void FreeTP3XXDriver();
// The driver, or null when none was created.
TP3XXApi* TP3XXDriver();
