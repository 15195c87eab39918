#include "common/Johab.h"
#include "common/SellerInfo.h"
#include "data/uDm.h"
#include "devices/CardHandover.h"
#include "devices/TP3700Workflow.h"
#include "platform/Cp949.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/PtyDevice.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"

#include <QCoreApplication>
#include <QHash>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected bytes go through the same CP949 encoding the workflow sends, so a Korean literal
// compares byte for byte with the lines under test.
QByteArray ko(const QString& text)
{
    return cp949::encode(text);
}

}

TEST(TP3700Lines, IssueLinesHoldTheNumberNameTitleAndHead)
{
    const auto lines = TP3700IssueLines(42, 12, "김하나", "고운피부 관리실");
    EXPECT_EQ(lines[0], ko("회원번호: 00042" + QString(23, ' ') + "( 12 )"));
    EXPECT_EQ(lines[1], ko("회원성명: 김하나"));
    EXPECT_EQ(lines[2], ko("고운피부 관리실"));
    EXPECT_EQ(lines[3], QByteArray(49, '='));
    EXPECT_EQ(lines[4], ko(" 월 일       금 액       적 립     누계/잔여"));
    EXPECT_EQ(lines[5], QByteArray(49, '='));
    // An id wider than five digits is not cut: 1234567 shows whole, and an empty name and title
    // still give a header line.
    EXPECT_EQ(TP3700IssueLines(1234567, 0, "", "")[0], ko("회원번호: 1234567" + QString(23, ' ') + "( 0 )"));
    // A title of 64 characters fits its 50 bytes on a whole character.
    const QString title = QString("가").repeated(32);
    // Thirty-two syllables are 64 bytes, so the title is cut to 25 syllables (50 bytes). A leading
    // 'a' leaves room for only 24 more, since a 25th would end at byte 51, and that syllable is
    // dropped whole.
    EXPECT_EQ(TP3700IssueLines(1, 1, "", title)[2], ko(QString("가").repeated(25)));
    EXPECT_EQ(TP3700IssueLines(1, 1, "", "a" + title)[2], ko("a" + QString("가").repeated(24)));
}

TEST(TP3700Lines, AmountAndPackageLinesKeepTheirColumns)
{
    // Balance 12345.4 is rounded to 12,345. Amounts get thousands separators, and negative points
    // and balances keep their minus sign.
    EXPECT_EQ(TP3700AmountLine("0302", 30000, 300, 12345.4), " 0302       30,000         300       12,345");
    EXPECT_EQ(TP3700AmountLine("1231", 0, -500, -3000), " 1231            0        -500       -3,000");
    EXPECT_EQ(TP3700AmountLine("0101", 123456789, 0, 0), " 0101   123,456,789           0            0");
    // The name is fitted after the date into 33 bytes and the remaining count is right-aligned in
    // three places. 33 letters plus 'b' lose the 'b', a syllable that would start at byte 33 is
    // dropped, and 31 letters plus one syllable fill exactly 33.
    struct Case {
        QString name;
        int left;
        QByteArray line;
    } cases[] = {
        {"관리", 3, " 0302  " + ko("관리") + QByteArray(29, ' ') + "  3"},
        {"", 10, " 0302  " + QByteArray(33, ' ') + " 10"},
        {QString(33, 'a') + "b", 0, " 0302  " + QByteArray(33, 'a') + "  0"},
        {QString(32, 'a') + "가", 1, " 0302  " + QByteArray(32, 'a') + "  1"},
        {QString(31, 'a') + "가", 1, " 0302  " + QByteArray(31, 'a') + ko("가") + "  1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TP3700PackageLine("0302", c.name, c.left), c.line) << c.name.toStdString();
}

TEST(TP3700Lines, CardSumIsTheWholeBalanceNeverBelowZero)
{
    // Halves round up (12345.5 gives 12346), a negative balance gives 0, and a value past the
    // unsigned 32-bit range is held at 4294967295.
    EXPECT_EQ(TP3700CardSum(12345.4), 12345u);
    EXPECT_EQ(TP3700CardSum(12345.5), 12346u);
    EXPECT_EQ(TP3700CardSum(-3000), 0u);
    EXPECT_EQ(TP3700CardSum(0), 0u);
    EXPECT_EQ(TP3700CardSum(1e12), 4294967295u);
}

TEST(TP3700Lines, ResultAndErrorTexts)
{
    // Each known driver result has its own text; the code 'W', which has no entry here, comes out
    // as its character after the arrow, as 'z' does for errors.
    const QHash<int, QString> results{{0, "-> OK!!"}, {-1, "-> FAILED!!"}, {66, "-> CUSTOMER ID RANGE( 7 or 9 )"},
                                      {72, "-> RESERVED FOR USE CARDTYPE( MARK CARD )"}, {75, "-> PORT RANGE( 1 ~ )"},
                                      {'W', "-> W"}};
    for (auto it = results.begin(); it != results.end(); ++it)
        EXPECT_EQ(TP3XXResultText(it.key()), it.value());
    const QHash<int, QString> errors{{'F', "ERROR: 데이터 길이 오류"}, {'d', "ERROR: 카드 걸림"},
                                     {'f', "ERROR: WRONG TEMPERATURE[이상 기온]"}, {'v', "ERROR: 비밀번호 틀림"},
                                     {'z', "ERROR: z"}};
    for (auto it = errors.begin(); it != errors.end(); ++it)
        EXPECT_EQ(TP3XXErrorText(it.key()), it.value());
}

namespace {

// Stands in for the driver: records every command the workflow gives, answers with the results the
// test sets, and numbers print lines as print mode 1 does.
class RecordingTerminal : public TP3XXApi {
public:
    // Calls with arguments record their full text but look up their result under the bare name, so
    // a test can fail PortOpen without naming the port.
    int PortOpen(QObject*, int port) override { return add(QString("PortOpen %1").arg(port), "PortOpen"); }
    // The workflow shows this text under its own message when the port does not open.
    QString PortErrorText() const override { return "COM3 포트(/dev/ttyS2)를 열 수 없습니다."; }
    int PortClose() override { return add("PortClose"); }
    bool PortIsOpen() const override { return portOpen; }
    // Keeps the init record and records IdMode, PrintMode and DownloadId in that order, which is
    // what "SetInitial 0 1 1" in the scenarios spells.
    int SetInitial(const TP3XXInitRec& init) override
    {
        init_ = init;
        return add(QString("SetInitial %1 %2 %3").arg(init.IdMode).arg(init.PrintMode).arg(init.DownloadId));
    }
    int CheckTerminal() override { return add("CheckTerminal"); }
    int Eject() override { return add("Eject"); }
    int Buzzer(int count) override { return add(QString("Buzzer %1").arg(count), "Buzzer"); }
    int ShowLCD(const QByteArray& line1, const QByteArray& line2) override
    {
        lcd = {line1, line2};
        return add("ShowLCD");
    }
    int IssueCard(const TP3XXIssueRec& r) override
    {
        issued = r;
        return add(QString("IssueCard %1 %2 %3 %4").arg(r.CardType).arg(r.IssueCount).arg(r.CustomerId).arg(r.Sum),
                   "IssueCard");
    }
    // Records the pending print record as the workflow filled it. On success with type 1 it
    // advances LineNo by two, so a following print goes two lines down, as in the 10-then-12
    // package scenario. A refused print leaves the line where it was.
    int PrintCard(int type) override
    {
        const int result = add(QString("PrintCard %1 %2 %3").arg(print_.LineNo).arg(print_.Sum).arg(cp949::decode(print_.Text)),
                               "PrintCard");
        if (result == 0 && type == 1)
            print_.LineNo += 2;
        return result;
    }
    // Keypad input is always the leading digits of 1234567890, so a keypad event of 4 traces 1234.
    QByteArray GetInputValue(int count) override { return QByteArray("1234567890").left(count); }
    void ClearIssueLines() override {}
    void ClearPrintLine() override { print_.Text.clear(); }
    TP3XXPrintRec& PrintRec() override { return print_; }

    QStringList calls;
    QHash<QString, int> results;  // by call name; 0 when not set
    // Returned by PortIsOpen; setting it false makes btnInitClick open the port again.
    bool portOpen = true;
    QPair<QByteArray, QByteArray> lcd;
    TP3XXIssueRec issued;

private:
    // An empty name makes the recorded call text the lookup key, so unnamed calls can be failed
    // only by their exact text.
    int add(const QString& call, const QString& name = {})
    {
        calls << call;
        return results.value(name.isEmpty() ? call : name);
    }

    TP3XXInitRec init_;
    TP3XXPrintRec print_;
};

// The front desk with the terminal: the data folder emptied and given four customers, and the
// workflow on a recording terminal, its trace box visible.
class Desk {
public:
    // The database is opened in its own scope so that its handle is released before TDm opens the
    // same path.
    explicit Desk(const QString& dataPath)
    {
        {
            db::Database database;
            database.Open(dataPath);
            database.Exec("DELETE FROM Gomast");
            database.Exec("DELETE FROM Setup");
        }
        dm = std::make_unique<TDm>(dataPath);
        Dm = dm.get();
        AddRow(Dm->DbSetup, {{"Title", "고운피부"}, {"Reader", "TP3700"}});
        // 00042 has issue count 12 and a fractional balance to show rounding. 00043 is in debt,
        // and A0044 has a customer number that is not numeric.
        addCustomer("00041", "김하나", 0, 5000);
        addCustomer("00042", "이두리", 12, 12345.4);
        addCustomer("00043", "박세나", 1, -3000);
        addCustomer("A0044", "최네모", 0, 0);
        // These globals outlive each Desk, so every scenario starts from zero. A download id of 1
        // matches what SetInitial sends, and a terminal reporting another id then refuses cards.
        ReadFlag = IssueBusy = InpayFlag = 0;
        CardNumber.clear();
        LastVisitDate = "0302";
        LastVisitTotal = LastVisitPoints = 0;
        PackageCount = PackageIndex = 0;
        flow.TerminalDownloadId = 1;
        // Every scenario starts on 00041, which is why refused cards leave it current.
        goTo("00041");
    }
    // Dm is a global pointer into the TDm this Desk owns; it is cleared in the destructor body,
    // which runs before dm is destroyed.
    ~Desk() { Dm = nullptr; }

    static void addCustomer(const QString& gono, const QString& name, int issueCnt, double balance)
    {
        AddRow(Dm->DbGomast, {{"Gono", gono}, {"Name", name}, {"IssueCnt", issueCnt}, {"BonusJanPay", balance}});
    }

    static void goTo(const QString& gono)
    {
        // FindKey searches the current index, so IGONO is selected first; ASSERT_TRUE ends the
        // test if the number is absent.
        Dm->DbGomast->SetIndexName("IGONO");
        ASSERT_TRUE(Dm->DbGomast->FindKey({gono}));
    }

    static QString current() { return Dm->DbGomast->FieldByName("Gono").AsString(); }

    // Moves to gono to read its count and returns to the record that was current, so the check
    // does not change which customer the workflow sees.
    static int issueCntOf(const QString& gono)
    {
        db::Table& c = *Dm->DbGomast;
        const QString was = current();
        goTo(gono);
        const int count = c.FieldByName("IssueCnt").AsInteger();
        goTo(was);
        return count;
    }

    static void packages(const QList<QPair<QString, int>>& rows)
    {
        // Each pair is one package used in the visit, stored in MemTable as name and remaining
        // count; the workflow prints one line for each.
        for (const auto& [name, left] : rows)
            AddRow(Dm->MemTable, {{"clinicname", name}, {"jancnt", left}});
    }

    void event(int code, int value = 0) { flow.WMTP3XXEvent(TP3XXMessage(code, value)); }

    void cardIn(std::uint32_t id, int issueCount, int line = 8)
    {
        TP3XXMessage m(TP3XXCode::IssuedCard);
        m.CardInfo = {1, issueCount, id, line, 500};
        flow.WMTP3XXEvent(m);
    }

    // Completion messages carry the records the recording terminal holds, so PrintComplete reports
    // the line number already advanced by PrintCard.
    void printed()
    {
        TP3XXMessage m(TP3XXCode::PrintComplete);
        m.PrintRec = terminal.PrintRec();
        flow.WMTP3XXEvent(m);
    }

    void issued()
    {
        TP3XXMessage m(TP3XXCode::IssueComplete);
        m.IssueRec = terminal.issued;
        flow.WMTP3XXEvent(m);
    }

    std::unique_ptr<TDm> dm;
    ScriptedDialogs dialogs;
    RecordingClock clock;
    RecordingTerminal terminal;
    QStringList traced;
    bool traceVisible = true;
    bool dialogOpen = false;
    int foreground = 0;
    // Declared last so that terminal and the fields the callbacks read exist before the workflow
    // is built. The callbacks, in order, answer whether the trace box shows, take a trace line,
    // bring the window forward and answer whether a dialog is open.
    TP3700Workflow flow{terminal, {[this] { return traceVisible; }, [this](const QString& line) { traced << line; },
                                   [this] { ++foreground; }, [this] { return dialogOpen; }}};
};

}

TEST(TerminalWorkflow, Scenarios)
{
    const QString negative = " 0302            0           0       -3,000";
    // Each scenario gives the driver calls and dialog texts it must produce exactly, the customer
    // current afterwards and the three flags at the end. An empty customer skips the check, as for
    // an unknown card.
    struct Scenario {
        const char* what;
        std::function<void(Desk&)> steps;
        QStringList calls;
        QStringList messages;
        QString customer;  // current afterwards
        int readFlag, issueBusy, inpayFlag;
    } scenarios[] = {
        {"a known card comes in", [](Desk& t) { t.cardIn(42, 2); }, {}, {}, "00042", 1, 0, 0},
        {"an issue count of 12 takes the card of count 2; count 1 is refused",
         [](Desk& t) { t.cardIn(42, 1); },
         {"Eject"},
         {"재 발급되어 사용이 중지된 카드입니다."},
         "00042", 1, 0, 0},
        {"an unknown card", [](Desk& t) { t.cardIn(77, 0); }, {"Eject"}, {"고객번호[00077]을 찾을 수 없습니다."}, "",
         1, 0, 0},
        {"a terminal of another download id refuses every card",
         [](Desk& t) {
             // 1002 is terminal 01 with download id 002 against the configured 1, so both the read
             // card and the blank card are ejected with the same message.
             t.event(TP3XXCode::TerminalIds, 1002);
             t.cardIn(42, 2);
             t.event(TP3XXCode::BlankCard);
         },
         {"Eject", "Eject"},
         {"단말기 ID[2] 와 설정된 ID[1]가 다릅니다.", "단말기 ID[2] 와 설정된 ID[1]가 다릅니다."},
         "00041", 0, 0, 0},
        {"a blank card is issued and its count raised once the terminal confirms",
         [](Desk& t) {
             // The issue sends (12 + 1) mod 10 = 3 as the card's count. The stored count rises to
             // 13 only when IssueComplete arrives, and the new header shows 13.
             t.event(TP3XXCode::BlankCard);
             t.goTo("00042");
             t.flow.btnIssueClick();
             EXPECT_EQ(t.issueCntOf("00042"), 12) << "not before the terminal confirms";
             t.issued();
             EXPECT_EQ(t.issueCntOf("00042"), 13);
             EXPECT_EQ(t.terminal.issued.Lines[0], ko("회원번호: 00042" + QString(23, ' ') + "( 13 )"));
             EXPECT_EQ(t.terminal.issued.Lines[2], ko("고운피부"));
         },
         {"IssueCard 1 3 42 12345", "Eject"},
         {},
         "00042", 0, 0, 0},
        {"a failed issue keeps the count",
         [](Desk& t) {
             t.event(TP3XXCode::BlankCard);
             t.goTo("00042");
             t.flow.btnIssueClick();
             // Error 'k' between the issue and its completion beeps twice, so the later completion
             // leaves the count at 12.
             t.event(TP3XXCode::Error, 'k');
             t.issued();
             EXPECT_EQ(t.issueCntOf("00042"), 12);
         },
         {"IssueCard 1 3 42 12345", "Buzzer 2", "Eject"},
         {"ERROR: 발행 오류"},
         "00042", 0, 0, 0},
        {"an issue the driver refuses says why",
         [](Desk& t) {
             // A refused issue keeps ReadFlag and IssueBusy set and shows the driver's reason
             // under the workflow's own message.
             t.terminal.results["IssueCard"] = TP3XXResult::CustomerIdRange;
             t.event(TP3XXCode::BlankCard);
             t.flow.btnIssueClick();
         },
         {"IssueCard 1 1 41 5000"},
         {"카드를 발급하지 못했습니다.\r\r고객번호가 카드의 7자리를 넘습니다."},
         "00041", 1, 1, 0},
        {"a negative balance is issued as its size",
         [](Desk& t) {
             // The balance of -3000 is sent as sum 3000 with count 2, one above this customer's 1.
             t.event(TP3XXCode::BlankCard);
             t.goTo("00043");
             t.flow.btnIssueClick();
         },
         {"IssueCard 1 2 43 3000"},
         {},
         "00043", 1, 1, 0},
        {"issue without a blank card", [](Desk& t) { t.flow.btnIssueClick(); }, {}, {"새로운 카드를 단말기에 넣고 발급하세요. "},
         "00041", 0, 0, 0},
        {"a customer number that is no number is not issued",
         [](Desk& t) {
             // A customer number that does not parse as a number stops before IssueCard.
             t.event(TP3XXCode::BlankCard);
             t.goTo("A0044");
             t.flow.btnIssueClick();
         },
         {},
         {"고객번호[A0044]가 숫자가 아니어서 카드를 발급할 수 없습니다."},
         "A0044", 1, 1, 0},
        {"a visit prints its amount, then the card comes back",
         [](Desk& t) {
             t.cardIn(42, 2);
             InpayFlag = 1;
             LastVisitTotal = 30000;
             LastVisitPoints = 300;
             t.flow.UpdateTP3700Card();
             t.printed();
         },
         {"PrintCard 8 12345  0302       30,000         300       12,345", "Eject"},
         {},
         "00042", 0, 0, 0},
        {"a visit that used two packages prints one line each, one after the other's completion",
         [](Desk& t) {
             t.packages({{"등관리", 4}, {"얼굴 마사지", 0}});
             t.cardIn(42, 2, 10);
             InpayFlag = 1;
             t.flow.UpdateTP3700Card();
             EXPECT_EQ(t.terminal.calls.size(), 1) << "the second line waits for the first's completion";
             t.printed();
             t.printed();
         },
         {"PrintCard 10 0  0302  등관리" + QString(27, ' ') + "  4",
          "PrintCard 12 0  0302  얼굴 마사지" + QString(22, ' ') + "  0", "Eject"},
         {},
         "00042", 0, 0, 0},
        {"an amount line and then the package",
         [](Desk& t) {
             t.packages({{"등관리", 4}});
             t.cardIn(42, 2);
             InpayFlag = 1;
             LastVisitPoints = 100;
             t.flow.UpdateTP3700Card();
             t.printed();
             t.printed();
         },
         {"PrintCard 8 12345  0302            0         100       12,345",
          "PrintCard 10 12345  0302  등관리" + QString(27, ' ') + "  4", "Eject"},
         {},
         "00042", 0, 0, 0},
        {"a payment of a customer in debt prints the negative balance and sum 0",
         [](Desk& t) {
             // For a customer in debt the card sum is 0 while the line shows -3,000. With no
             // completion sent, the card is not ejected.
             t.cardIn(43, 1);
             InpayFlag = 1;
             LastVisitTotal = 1;
             t.flow.UpdateTP3700Card();
         },
         {"PrintCard 8 0  0302            1           0       -3,000"},
         {},
         "00043", 0, 0, 0},
        {"a sale without packages or amount gives the card back",
         [](Desk& t) {
             t.cardIn(42, 2);
             InpayFlag = 1;
             t.flow.UpdateTP3700Card();
         },
         {"Eject"},
         {},
         "00042", 0, 0, 0},
        {"a card of another customer",
         [](Desk& t) {
             // The card read was 42, but the current customer is moved to 00041 before the sale,
             // so nothing prints.
             t.cardIn(42, 2);
             t.goTo("00041");
             InpayFlag = 1;
             LastVisitTotal = 100;
             t.flow.UpdateTP3700Card();
         },
         {"Eject"},
         {"카드번호가 다릅니다."},
         "00041", 0, 0, 0},
        {"no sale: the card comes back",
         [](Desk& t) {
             t.cardIn(42, 2);
             t.flow.UpdateTP3700Card();
         },
         {"Eject"},
         {},
         "00042", 0, 0, 0},
        {"a blank card waits for its issue",
         [](Desk& t) {
             // A blank card cannot take a sale line, and all three flags stay set until it is
             // issued.
             t.event(TP3XXCode::BlankCard);
             InpayFlag = 1;
             t.flow.UpdateTP3700Card();
         },
         {},
         {"카드를 발급후 사용하세요"},
         "00041", 1, 1, 1},
        {"a print the driver refuses says why and gives the card back",
         [](Desk& t) {
             // The refusal comes back from the call, so the print is still recorded; the reason is
             // shown and the card ejected.
             t.terminal.results["PrintCard"] = TP3XXResult::SumRange;
             t.cardIn(42, 2);
             InpayFlag = 1;
             LastVisitTotal = 100;
             t.flow.UpdateTP3700Card();
         },
         {"PrintCard 8 12345  0302          100           0       12,345", "Eject"},
         {"카드에 인쇄하지 못했습니다.\r\r적립금이 카드에 쓸 수 있는 99,999,999를 넘습니다."},
         "00042", 0, 0, 0},
        {"the last line of the card",
         [](Desk& t) {
             t.packages({{"등관리", 4}});
             t.cardIn(42, 2, 50);
             InpayFlag = 1;
             LastVisitTotal = 100;
             t.flow.UpdateTP3700Card();
             t.printed();
         },
         {"PrintCard 50 12345  0302          100           0       12,345", "Eject"},
         {"인쇄할 라인이 없습니다. 새 카드로 교체하세요"},
         "00042", 0, 0, 0},
        {"a card with no line left", [](Desk& t) { t.event(TP3XXCode::CardData); }, {"Eject"},
         {"인쇄할 라인이 없습니다. 새 카드로 교체하세요"}, "00041", 0, 0, 0},
        {"a terminal error beeps twice", [](Desk& t) { t.event(TP3XXCode::Error, 'd'); }, {"Buzzer 2"},
         {"ERROR: 카드 걸림"}, "00041", 0, 0, 0},
        {"the terminal asks for its set-up", [](Desk& t) { t.event(TP3XXCode::NeedSetup); }, {"SetInitial 0 1 1"}, {},
         "00041", 0, 0, 0},
        {"초기화 and 읽기",
         [](Desk& t) {
             // On an open port btnInitClick only ejects; btnReadClick sends CheckTerminal.
             t.flow.btnInitClick();
             t.flow.btnReadClick();
         },
         {"Eject", "CheckTerminal"},
         {},
         "00041", 0, 0, 0},
    };
    // One data folder serves all scenarios, and each Desk empties and refills it, so no scenario
    // sees another's rows.
    const TestDataFolder folder;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        Desk desk(folder.dataPath());
        s.steps(desk);
        EXPECT_EQ(desk.terminal.calls, s.calls);
        EXPECT_EQ(desk.dialogs.texts(), s.messages);
        if (!s.customer.isEmpty()) {
            EXPECT_EQ(Desk::current(), s.customer);
        }
        EXPECT_EQ(ReadFlag, s.readFlag);
        EXPECT_EQ(IssueBusy, s.issueBusy);
        EXPECT_EQ(InpayFlag, s.inpayFlag);
    }
}

TEST(TerminalWorkflow, OpeningSetsTheTerminalUpAndItsIdsShowTheDealersPhone)
{
    const TestDataFolder folder;
    Desk desk(folder.dataPath());
    // SellerInfo.Tel is the phone number the terminal display shows once the ids arrive.
    SellerInfo.Tel = "02-555-0100";
    EXPECT_TRUE(desk.flow.OpenTP3700(3));
    EXPECT_EQ(desk.terminal.calls, (QStringList{"PortOpen 3", "SetInitial 0 1 1", "CheckTerminal"}));
    EXPECT_EQ(desk.traced, (QStringList{"PortOpen-> OK!!", "SetInitial-> OK!!", "CheckTerminal-> OK!!"}));

    // Reset to 0 to show that the TerminalIds event sets the download id from its value: 1001
    // gives 1.
    desk.flow.TerminalDownloadId = 0;
    desk.event(TP3XXCode::TerminalIds, 1001);
    EXPECT_EQ(desk.flow.TerminalDownloadId, 1);
    EXPECT_EQ(desk.traced.last(), "USER ID: TERMINAL ID(01), DOWNLOAD ID(001)");
    // The display text is not sent within the event, so the test waits until ShowLCD is the fourth
    // call.
    ASSERT_TRUE(PtyDevice::waitUntil([&] { return desk.terminal.calls.size() == 4; }));
    EXPECT_EQ(desk.terminal.calls.last(), "ShowLCD");
    // The first display line goes out converted from CP949 to Johab; the phone number is plain
    // ASCII after a space.
    EXPECT_EQ(desk.terminal.lcd.first, WansungToJohab(ko("  판매자 전화")));
    EXPECT_EQ(desk.terminal.lcd.second, " 02-555-0100");
    EXPECT_TRUE(desk.dialogs.texts().isEmpty());
}

TEST(TerminalWorkflow, APortThatDoesNotOpenSaysSoAndStops)
{
    const TestDataFolder folder;
    Desk desk(folder.dataPath());
    // Opening stops after the failed PortOpen: no set-up or check is sent, and the dialog joins
    // the workflow's text with the driver's port error.
    desk.terminal.results["PortOpen"] = TP3XXResult::PortFailed;
    EXPECT_FALSE(desk.flow.OpenTP3700(3));
    EXPECT_EQ(desk.terminal.calls, QStringList{"PortOpen 3"});
    EXPECT_EQ(desk.dialogs.texts(), QStringList{"카드 단말기를 열 수 없습니다.\r\rCOM3 포트(/dev/ttyS2)를 열 수 없습니다."});
}

TEST(TerminalWorkflow, InitTakesUpATerminalThatWentAwayOnItsPortAgain)
{
    const TestDataFolder folder;
    Desk desk(folder.dataPath());
    ASSERT_TRUE(desk.flow.OpenTP3700(3));
    desk.terminal.calls.clear();
    desk.flow.btnInitClick();
    EXPECT_EQ(desk.terminal.calls, QStringList{"Eject"});

    desk.terminal.calls.clear();
    // With the port closed, init reopens it on the port given to OpenTP3700 and repeats the set-up
    // before ejecting.
    desk.terminal.portOpen = false;
    desk.flow.btnInitClick();
    EXPECT_EQ(desk.terminal.calls, (QStringList{"PortOpen 3", "SetInitial 0 1 1", "CheckTerminal", "Eject"}));
}

TEST(TerminalWorkflow, TraceLinesOnlyWhileTheBoxShows)
{
    const TestDataFolder folder;
    Desk desk(folder.dataPath());
    // While the box is hidden, the read click and the status are not traced, but a line from the
    // driver's trace sink is.
    desk.traceVisible = false;
    desk.flow.btnReadClick();
    desk.event(TP3XXCode::Status, 'X');
    desk.terminal.TraceSink("mData : oX");
    EXPECT_EQ(desk.traced, QStringList{"mData : oX"}) << "the driver's frames go in whether the box shows or not";
    desk.traceVisible = true;
    desk.event(TP3XXCode::Status, 'X');
    desk.event(TP3XXCode::Status, 'W');
    desk.event(TP3XXCode::Status, 'C');
    desk.event(TP3XXCode::Keypad, 4);
    // A code the workflow does not know is traced with its code and value.
    desk.event(999, 7);
    EXPECT_EQ(desk.traced.mid(1), (QStringList{"STATUS: CAN NOT RECEIVE COMMAND", "STATUS: COMPLETE", "STATUS: C",
                                                "INPUT VALUE: 4Bytes(1234)", "UNKNOWN: 999, 7"}));
}

TEST(TerminalWorkflow, ACardInsertedUnderAnOpenDialogWaitsForItToClose)
{
    const TestDataFolder folder;
    Desk desk(folder.dataPath());
    // While a dialog is open the card is held, and one round of events still leaves 00041 and
    // ReadFlag 0. After the dialog closes the card is taken, the customer moves to 00042 and the
    // window is brought forward once.
    desk.dialogOpen = true;
    desk.cardIn(42, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(Desk::current(), "00041");
    EXPECT_EQ(ReadFlag, 0);
    desk.dialogOpen = false;
    ASSERT_TRUE(PtyDevice::waitUntil([] { return ReadFlag == 1; }));
    EXPECT_EQ(Desk::current(), "00042");
    EXPECT_EQ(desk.foreground, 1);
}
