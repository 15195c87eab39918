/*
 * Checks the TP3XX protocol layer as plain functions over a TP3XXState. The tests cover framing
 * and check bytes, the checks that refuse a command before anything is sent, and the fitting of
 * CP949 text into fixed byte fields. They also cover the issue and print frame layouts and the
 * receiver that rebuilds frames from arbitrary chunks. TP3XXSendCommand reads the records in the
 * state; when it sends, it sets LastOp and clears RxBuffer, and a refused command leaves the state
 * as it was. TP3XXReceiveData buffers incoming bytes in the state, answers each complete frame
 * with ACK and turns the frame into messages whose code depends on the reply letter and, for
 * completions, on LastOp.
 */
#include "devices/TP3XXProcess.h"
#include "platform/Cp949.h"

#include "devices/JohabOracle.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray ko(const char* utf8)
{
    return cp949::encode(QString::fromUtf8(utf8));
}

// A state as the customer screen sets the terminal up.
TP3XXState initialised(int printMode = 1, int idMode = 0)
{
    TP3XXState s;
    // The fields are IdMode, PrintMode and download id 1; print mode 1 and id mode 0 are what most
    // tests assume.
    s.InitRec = {idMode, printMode, 1, {}};
    return s;
}

TP3XXIssueRec issue(std::uint32_t id, std::uint32_t sum = 0, int count = 3, int type = 1)
{
    TP3XXIssueRec r;
    r.CardType = type;
    r.IssueCount = count;
    r.CustomerId = id;
    r.Sum = sum;
    return r;
}

TP3XXPrintRec print(int line, const QByteArray& text = "A", std::uint32_t sum = 0)
{
    return {line, sum, text};
}

}

TEST(TP3XXFrame, ChecksTheExclusiveOrFromStxThroughEtx)
{
    TP3XXState s = initialised();
    // A frame is STX, the letter, any payload, ETX and an exclusive-or check. For 'F' with buzzer
    // count 2 the payload is '2', and 0x02 ^ 0x46 ^ 0x32 ^ 0x03 gives 0x75.
    EXPECT_EQ(TP3XXSendCommand(s, 'X').Frame, hex("02580359"));
    EXPECT_EQ(TP3XXSendCommand(s, 'O').Frame, hex("024F034E"));
    s.BuzzerCount = 2;
    EXPECT_EQ(TP3XXSendCommand(s, 'F').Frame, hex("0246320375"));
}

TEST(TP3XXFrame, RejectedCallsSendNothingAndSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(TP3XXState&)> set;
        char command;
        int result;
    } cases[] = {
        {"buzzer 0", [](TP3XXState& s) { s.BuzzerCount = 0; }, 'F', TP3XXResult::BuzzerRange},
        {"buzzer 10", [](TP3XXState& s) { s.BuzzerCount = 10; }, 'F', TP3XXResult::BuzzerRange},
        {"id of 8 digits, mode 0", [](TP3XXState& s) { s.IssueRec = issue(12'345'678); }, 'I',
         TP3XXResult::CustomerIdRange},
        {"id of 10 digits, mode 1",
         [](TP3XXState& s) {
             s.InitRec.IdMode = 1;
             s.IssueRec = issue(1'000'000'000);
         },
         'I', TP3XXResult::CustomerIdRange},
        {"issue sum", [](TP3XXState& s) { s.IssueRec = issue(42, TP3XXMaxSum + 1); }, 'I', TP3XXResult::SumRange},
        {"card type 2", [](TP3XXState& s) { s.IssueRec = issue(42, 0, 3, 2); }, 'I', TP3XXResult::UnknownCardType},
        {"mark card", [](TP3XXState& s) { s.IssueRec = issue(42, 0, 3, 3); }, 'I', TP3XXResult::MarkCard},
        {"issue count 10", [](TP3XXState& s) { s.IssueRec = issue(42, 0, 10); }, 'I', TP3XXResult::IssueCountRange},
        {"print mode 0", [](TP3XXState& s) { s.InitRec.PrintMode = 0; s.PrintRec = print(6); }, 'P',
         TP3XXResult::NotInitialized},
        {"print line 5", [](TP3XXState& s) { s.PrintRec = print(5); }, 'P', TP3XXResult::PrintLineNo},
        {"print sum", [](TP3XXState& s) { s.PrintRec = print(6, "A", TP3XXMaxSum + 1); }, 'P', TP3XXResult::SumRange},
    };
    // Each case starts with a partial reply buffered, to show that a refused command keeps it.
    for (const Case& c : cases) {
        TP3XXState s = initialised();
        s.RxBuffer = "\x02r12";
        c.set(s);
        const int line = s.PrintRec.LineNo;
        const TP3XXCommand built = TP3XXSendCommand(s, c.command);
        EXPECT_EQ(built.Result, c.result) << c.what;
        EXPECT_TRUE(built.Frame.isEmpty()) << c.what;
        EXPECT_EQ(s.RxBuffer, "\x02r12") << c.what << ": a partial frame stays when nothing is sent";
        EXPECT_EQ(s.PrintRec.LineNo, line) << c.what << ": the line number is not adjusted";
        EXPECT_TRUE(s.LastOp.isEmpty()) << c.what;
    }
}

TEST(TP3XXFitText, PadsOrCutsToTheWidthWithoutSplittingACharacter)
{
    const QByteArray ga = ko("가");
    struct Case {
        const char* what;
        QByteArray text;
        int width;
        QByteArray fitted;
    } cases[] = {
        {"empty", "", 5, "     "},
        {"shorter", "ab", 5, "ab   "},
        {"exact", "abcde", 5, "abcde"},
        {"longer, single bytes", "abcdefg", 5, "abcde"},
        {"a whole syllable ends at the width", "abc" + ga + "de", 5, "abc" + ga},
        {"a syllable starts at the width", "abcd" + ga, 5, "abcd>"},
        {"syllables only, odd width", ga + ga + ga, 5, ga + ga + ">"},
        {"a syllable of bytes >= 0x81 in both halves", ko("힝힝힝"), 4, ko("힝힝")},
    };
    // Text is padded with spaces or cut to the width in bytes. When a two-byte syllable would
    // straddle the width, its first byte becomes '>'. The last case checks that a trail byte of
    // 0x81 or more is not taken for a lead byte.
    for (const Case& c : cases)
        EXPECT_EQ(TP3XXFitText(c.text, c.width), c.fitted) << c.what;

    // Sixty bytes whose 50th byte starts a syllable: 49 bytes and ">".
    const QByteArray sixty = QByteArray(49, 'x') + ga + QByteArray(9, 'y');
    EXPECT_EQ(TP3XXFitText(sixty, 50), QByteArray(49, 'x') + ">");
}

TEST(TP3XXLcdText, PutsTheLinesInTheDisplaysHalves)
{
    // The display text is 30 bytes in two halves of 15; with both lines empty a fixed banner is
    // shown instead.
    EXPECT_EQ(TP3XXLcdText("", ""), "  M E L D O R  T A L L Y B O X");
    EXPECT_EQ(TP3XXLcdText("TEL", "02-555-0100"), "TEL            02-555-0100    ");
    EXPECT_EQ(TP3XXLcdText("", "02"), "               02             ");
    // Lines longer than their half are cut there, so line 2 keeps its place.
    EXPECT_EQ(TP3XXLcdText("0123456789ABCDEFG", "0123456789abcdefg"), "0123456789ABCDE0123456789abcde");
    TP3XXState s = initialised();
    s.LcdText = TP3XXLcdText("AB", "CD");
    // The 'C' command sends LcdText unchanged as its payload.
    EXPECT_EQ(TP3XXSendCommand(s, 'C').Frame, TP3XXFrame('C', "AB             CD             "));
}

TEST(TP3XXIssue, SendsTheFieldsAndTheSixLinesInJohab)
{
    TP3XXState s = initialised();
    s.IssueRec = issue(42, 12345, 3);
    s.IssueRec.Lines = {ko("회원번호: 00042"), ko("회원성명: 김하나"), ko("고운피부"), QByteArray(49, '='), "", ""};
    s.RxBuffer = "\x02r12";
    const TP3XXCommand built = TP3XXSendCommand(s, 'I');
    ASSERT_EQ(built.Result, TP3XXResult::Done);
    const QByteArray& f = built.Frame;
    // The frame holds STX, the letter, the card type and issue count, three digits, the 7-digit id
    // of id mode 0, two digits, the 8-digit sum, six lines of 50 bytes, then ETX and the check.
    ASSERT_EQ(f.size(), 1 + 1 + 1 + 1 + 3 + 7 + 2 + 8 + 300 + 2);
    EXPECT_EQ(f.mid(1, 23), "I1300100000420600012345");
    const QByteArray block = f.mid(24, 300);
    // Each line is fitted to 50 bytes and then converted to Johab, so a line with four syllables
    // reads back as 46 characters.
    EXPECT_EQ(FromJohab(block.mid(0, 50)), QString("회원번호: 00042").leftJustified(50 - 4));
    EXPECT_EQ(FromJohab(block.mid(50, 50)), QString("회원성명: 김하나").leftJustified(50 - 7));
    EXPECT_EQ(FromJohab(block.mid(100, 50)), QString("고운피부").leftJustified(50 - 4));
    EXPECT_EQ(block.mid(150, 50), QByteArray(49, '=') + ' ');
    EXPECT_EQ(block.mid(200), QByteArray(100, ' '));
    EXPECT_EQ(f.right(1), TP3XXFrame('I', f.mid(2, f.size() - 4)).right(1));
    EXPECT_EQ(s.LastOp, "ISSUE");
    // Sending records the operation in LastOp, which later decides between issue and print
    // completion, and drops any half-received reply.
    EXPECT_TRUE(s.RxBuffer.isEmpty());

    // Nine-digit ids in id mode 1; a line longer than its 50 bytes is cut on a whole character.
    TP3XXState nine = initialised(1, 1);
    nine.IssueRec = issue(123'456'789, 0, 0);
    nine.IssueRec.Lines[0] = QByteArray(49, 'a') + ko("가") + "tail";
    const QByteArray g = TP3XXSendCommand(nine, 'I').Frame;
    // In id mode 1 the id field is nine digits, and issue count 0 is accepted.
    EXPECT_EQ(g.mid(1, 25), "I100011234567890600000000");
    // The syllable that would cross byte 50 becomes a space here, not the '>' that TP3XXFitText
    // puts, and the second line starts with spaces.
    EXPECT_EQ(g.mid(26, 51), QByteArray(50, ' ').replace(0, 49, QByteArray(49, 'a')) + ' ');
}

TEST(TP3XXPrint, NumbersAndLaysOutTheLineByThePrintMode)
{
    struct Case {
        int mode;
        int line;
        const char* sent;  // the adjusted line number
        bool rightHalf;
    } cases[] = {
        {1, 6, "08", false}, {1, 7, "09", false}, {1, 50, "52", false},
        {2, 6, "08", false}, {2, 7, "08", false}, {2, 8, "09", true}, {2, 9, "10", false}, {2, 10, "11", true},
    };
    // Mode 1 sends line + 2 across all 50 bytes. Mode 2 sends 6 and 7 both as 08 in the left half,
    // then 8 as 09 right, 9 as 10 left and 10 as 11 right, each half 25 bytes wide. The number
    // sent is written back to PrintRec.LineNo.
    for (const Case& c : cases) {
        TP3XXState s = initialised(c.mode);
        s.PrintRec = print(c.line, ko("1205 관리"), 30000);
        const TP3XXCommand built = TP3XXSendCommand(s, 'P');
        ASSERT_EQ(built.Result, TP3XXResult::Done);
        const QByteArray& f = built.Frame;
        EXPECT_EQ(f.mid(1, 11), QByteArray("P") + c.sent + "00030000") << c.mode << "/" << c.line;
        EXPECT_EQ(s.PrintRec.LineNo, QByteArray(c.sent).toInt()) << "written back";
        EXPECT_EQ(s.LastOp, "NORMALPRINT");
        const QByteArray text = f.mid(12, f.size() - 14);
        ASSERT_EQ(text.size(), 50);
        const QString shown = FromJohab(text);
        if (c.mode == 1)
            EXPECT_EQ(shown, QString("1205 관리").leftJustified(48));
        else if (c.rightHalf)
            EXPECT_EQ(shown, QString(25, ' ') + QString("1205 관리").leftJustified(25 - 2));
        else
            EXPECT_EQ(shown, QString("1205 관리").leftJustified(25 - 2) + QString(25, ' '));
    }
}

// The terminal shows what it receives through its Johab set: every common syllable, the digits and
// the symbols come out as they were typed.
TEST(TP3XXPrint, EveryCommonSyllableDigitAndSymbolReachesTheCardAsTyped)
{
    // CP949 rows 0xB0 to 0xC8 by columns 0xA1 to 0xFE are the 2350 common KS X 1001 syllables.
    // Twenty-five of them fill one 50-byte print line, and spaces are removed on both sides before
    // comparing.
    QString all;
    for (int row = 0xB0; row <= 0xC8; ++row)
        for (int column = 0xA1; column <= 0xFE; ++column)
            all += cp949::decode(QByteArray(1, char(row)) + char(column));
    ASSERT_EQ(all.size(), 2350);
    all += "0123456789 !\"#$%&'()*+,-./:;<=>?@[]^_`{|}~ABCxyz";
    TP3XXState s = initialised();
    QString received;
    for (int i = 0; i < all.size(); i += 25) {
        s.PrintRec = print(6, cp949::encode(all.mid(i, 25)));
        const QByteArray f = TP3XXSendCommand(s, 'P').Frame;
        received += FromJohab(f.mid(12, f.size() - 14)).trimmed();
    }
    received.remove(' ');
    QString expected = all;
    EXPECT_EQ(received, expected.remove(' '));
}

namespace {

struct Fed {
    QList<QByteArray> sent;
    QList<QPair<int, int>> messages;
};

// Feeds each chunk in turn into one TP3XXReceived and returns what was sent back, plus each
// message as its code and value.
Fed feed(TP3XXState& s, const QList<QByteArray>& chunks)
{
    TP3XXReceived out;
    for (const QByteArray& chunk : chunks)
        TP3XXReceiveData(s, chunk, out);
    Fed fed{out.Sent, {}};
    for (const TP3XXMessage& m : out.Messages)
        fed.messages.append({m.WParam, m.LParam});
    return fed;
}

QList<QByteArray> byteByByte(const QByteArray& bytes)
{
    QList<QByteArray> chunks;
    for (char c : bytes)
        chunks.append(QByteArray(1, c));
    return chunks;
}

// The receiver sends an ACK for each complete frame; it sends Eject unasked when it refuses card
// data.
const QByteArray Ack(1, TP3XX::ACK);
const QByteArray Eject = TP3XXFrame('X', {});
// An issued card of customer 42 with issue count 2, line value 12 and sum 12345.
const QByteArray Card = "1200000000004212" "00012345";

}

TEST(TP3XXReceive, CollectsFramesFromAnyChunkingAndAcknowledgesEach)
{
    // These payloads make the check byte equal ETX, STX or ACK, so the cases below show that the
    // byte after ETX is read as the check whatever its value.
    ASSERT_EQ(TP3XXFrame('q', "s").back(), TP3XX::ETX);
    ASSERT_EQ(TP3XXFrame('q', "r").back(), TP3XX::STX);
    ASSERT_EQ(TP3XXFrame('q', "v").back(), TP3XX::ACK);
    const QByteArray ids = TP3XXFrame('i', "01001");
    const QByteArray blank = TP3XXFrame('j', {});
    // Leading ACKs, an SI byte and noise before STX are skipped, and a frame may arrive in any
    // pieces. One ACK is sent per complete frame, and none for half a frame.
    struct Case {
        const char* what;
        QList<QByteArray> chunks;
        QList<QPair<int, int>> messages;
    } cases[] = {
        {"one frame", {ids}, {{105, 1001}}},
        {"an ACK before it", {Ack + ids}, {{105, 1001}}},
        {"an SI before it", {"\x0F" + ids}, {{105, 1001}}},
        {"a lone ACK, then the frame", {Ack, ids}, {{105, 1001}}},
        {"byte by byte", byteByByte(ids), {{105, 1001}}},
        {"two frames in one chunk", {ids + blank}, {{105, 1001}, {106, 0}}},
        {"split across the two frames", {ids.left(4), ids.mid(4) + blank.left(1), blank.mid(1)}, {{105, 1001}, {106, 0}}},
        {"noise before a frame", {QByteArray("\x00\xFF\x41", 3) + ids}, {{105, 1001}}},
        {"a check byte equal to ETX", {TP3XXFrame('q', "s")}, {{113, 1}}},
        {"a check byte equal to STX", {TP3XXFrame('q', "r")}, {{113, 1}}},
        {"a check byte equal to ACK", {TP3XXFrame('q', "v"), ids}, {{113, 1}, {105, 1001}}},
        {"half a frame", {ids.left(5)}, {}},
    };
    for (const Case& c : cases) {
        TP3XXState s = initialised();
        const Fed fed = feed(s, c.chunks);
        EXPECT_EQ(fed.messages, c.messages) << c.what;
        EXPECT_EQ(fed.sent, QList<QByteArray>(c.messages.size(), Ack)) << c.what;
    }
}

TEST(TP3XXReceive, ALongRunOfNoiseNeverBlocksTheNextFrame)
{
    TP3XXState s = initialised();
    // Bytes after an STX that never ends do not stop the next frame from being read.
    const Fed fed = feed(s, {"\x02" + QByteArray(2000, 'z'), TP3XXFrame('j', {})});
    EXPECT_EQ(fed.messages, (QList<QPair<int, int>>{{106, 0}}));
}

TEST(TP3XXReceive, DispatchesEachReplyByItsLetter)
{
    // The message codes seen here are 101 error, 103 card data with no line left, 105 terminal
    // ids, 106 blank card, 111 status, 113 keypad, 114 issued card, 115 set-up wanted, 116 issue
    // complete and 117 print complete. Letters with no known meaning give no message but are still
    // acknowledged.
    struct Case {
        const char* what;
        QByteArray reply;
        QString lastOp;
        QList<QPair<int, int>> messages;
        bool ejects = false;
        QString lastOpAfter = {};
    } cases[] = {
        {"error d", "ed", "ISSUE", {{101, 'd'}}},
        {"error v", "ev", "", {{101, 'v'}}},
        {"error of no known letter", "ez", "ISSUE", {}},
        {"card data, no line left", "g" + Card, "", {{103, 0}}},
        {"issued card", "r" + Card, "", {{114, 0}}},
        {"card data of 23", "r" + Card.left(23), "", {{101, 'F'}}, true},
        {"card data of 25", "r" + Card + "0", "", {{101, 'F'}}, true},
        {"card type 2", "r2" + Card.mid(1), "", {{101, 'G'}}, true},
        {"terminal ids", "i01001", "NORMALPRINT", {{105, 1001}}},
        {"terminal ids, more characters", "i020027", "", {{105, 2002}}},
        {"blank card", "j", "ISSUE", {{106, 0}}, false, "ISSUE"},
        {"status C", "oC", "ISSUE", {{111, 'C'}}, false, "ISSUE"},
        {"status X", "oX", "", {{111, 'X'}}},
        {"complete after an issue", "oW", "ISSUE", {{116, 0}}},
        {"complete after a print", "oW", "NORMALPRINT", {{117, 0}}},
        {"complete, nothing pending", "oW", "", {{111, 'W'}}},
        {"status of no known letter", "oZ", "ISSUE", {}, false, "ISSUE"},
        {"keypad", "q 12 3 ", "", {{113, 3}}},
        {"set-up wanted", "s", "", {{115, 0}}},
        {"unknown letter", "z12", "ISSUE", {}, false, "ISSUE"},
    };
    // Most replies clear LastOp. A blank card, status C, an unknown status and an unknown letter
    // leave it for a later completion. Card data of the wrong length or of card type 2 gives error
    // 'F' or 'G', and an Eject frame follows the ACK.
    for (const Case& c : cases) {
        TP3XXState s = initialised();
        s.LastOp = c.lastOp;
        const Fed fed = feed(s, {TP3XXFrame(c.reply[0], c.reply.mid(1))});
        EXPECT_EQ(fed.messages, c.messages) << c.what;
        const QList<QByteArray> sent = c.ejects ? QList<QByteArray>{Ack, Eject} : QList<QByteArray>{Ack};
        EXPECT_EQ(fed.sent, sent) << c.what;
        EXPECT_EQ(s.LastOp, c.lastOpAfter) << c.what;
    }
}

TEST(TP3XXReceive, CardDataAndRecordsTravelWithTheMessages)
{
    // Card data becomes CardInfo with type, issue count, id, line and sum, and line value 12 comes
    // out as LineNo 8. The trace gets the frame's data and then the card data.
    TP3XXState s = initialised();
    TP3XXReceived out;
    TP3XXReceiveData(s, TP3XXFrame('r', Card), out);
    ASSERT_EQ(out.Messages.size(), 1);
    const TP3XXCardInfo& card = out.Messages[0].CardInfo;
    EXPECT_EQ(card.CardType, 1);
    EXPECT_EQ(card.IssueCount, 2);
    EXPECT_EQ(card.CustomerId, 42u);
    EXPECT_EQ(card.LineNo, 8);
    EXPECT_EQ(card.Sum, 12345u);
    EXPECT_EQ(out.Trace, (QStringList{"mData : r" + QString(Card), "mData : " + QString(Card)}));

    // Nine-digit ids in id mode 1 make card data of 26.
    TP3XXState nine = initialised(1, 1);
    // In id mode 1 the card data is 26 characters; here line value 20 comes out as LineNo 16.
    TP3XXReceived out9;
    TP3XXReceiveData(nine, TP3XXFrame('g', "3100000123456789" "20" "00000001"), out9);
    ASSERT_EQ(out9.Messages.size(), 1);
    EXPECT_EQ(out9.Messages[0].CardInfo.CardType, 3);
    EXPECT_EQ(out9.Messages[0].CardInfo.CustomerId, 123456789u);
    EXPECT_EQ(out9.Messages[0].CardInfo.LineNo, 16);

    // The print completion carries PrintRec, so the workflow learns the line and sum just printed.
    s.LastOp = "NORMALPRINT";
    s.PrintRec = {10, 500, "x"};
    TP3XXReceived done;
    TP3XXReceiveData(s, TP3XXFrame('o', "W"), done);
    ASSERT_EQ(done.Messages.size(), 1);
    EXPECT_EQ(done.Messages[0].PrintRec.LineNo, 10);
    EXPECT_EQ(done.Messages[0].PrintRec.Sum, 500u);

    TP3XXReceived keys;
    // Spaces between keypad digits are removed and 17 digits are cut to 15; the message value is
    // the digit count.
    TP3XXReceiveData(s, TP3XXFrame('q', "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7"), keys);
    EXPECT_EQ(s.KeypadValue, "123456789012345");
    EXPECT_EQ(keys.Messages[0].LParam, 15);
}
