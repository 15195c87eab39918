/*
 * Checks the TW2000 frame builders, the error-code table and the reply collector from the tw2000
 * namespace. Each command frame is compared byte for byte. Each card line is compared with
 * frameOf, which wraps a command and its parameters between STX, ETX and a check byte the same way
 * a builder does. The collector tests feed chunks as a serial port would deliver them, and expect
 * a whole reply unit back only once its last byte has arrived.
 */
#include "devices/uTw2000.h"
#include "platform/Cp949.h"

#include <gtest/gtest.h>

using namespace tw2000;

namespace {

// Lets control bytes and characters be mixed in one literal list; each value is kept only as its
// low byte through char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// One US byte followed by a single marker byte, the form every field marker takes in the card
// lines below.
QByteArray us(char a) { return QByteArray(1, US) + a; }

// The frame a line builder makes, from STX to the check byte, for its parameters.
QByteArray frameOf(const QByteArray& command, const QByteArray& parameters)
{
    // The check byte covers the body from 'C' through ETX but not STX, matching the mid(1, 17)
    // slice taken for the write-track frame.
    const QByteArray body = "C" + command + parameters + ETX;
    return STX + body + Tw2000Bcc(body);
}

}

TEST(Tw2000Frames, CommandsHaveTheirBytes)
{
    // Each expected check byte equals the XOR of the body bytes; for Reset, 0x43 ^ 0x30 ^ 0x30 ^
    // 0x03 gives 0x40.
    EXPECT_EQ(Tw2000Reset(), bytes({0x02, 'C', '0', '0', 0x03, 0x40}));
    EXPECT_EQ(Tw2000Begin(), bytes({0x02, 'C', '2', '0', 0x03, 0x42}));
    EXPECT_EQ(Tw2000Eject(), bytes({0x02, 'C', '3', '0', 0x03, 0x43}));
    EXPECT_EQ(Tw2000ReadTrack(), bytes({0x02, 'C', '6', '1', 0x03, 0x47}));
    // The 13 parameter bytes are "5731", "00042", then 1 and 5 as two digits each (5731 00042 01
    // 05), so the frame is 19 bytes with ETX at 17 and the check byte at 18.
    const QByteArray track = Tw2000WriteTrack("5731", "00042", 1, 5);
    EXPECT_EQ(track.mid(0, 4), "\x02" "C70");
    EXPECT_EQ(track.mid(4, 13), "5731000420105");
    EXPECT_EQ(track.at(17), ETX);
    EXPECT_EQ(track.at(18), Tw2000Bcc(track.mid(1, 17)).at(0));
}

TEST(Tw2000Frames, CardLinesHaveTheirBytes)
{
    // Korean text reaches the device as CP949, so expected parameters are encoded the same way.
    const auto k = [](const char* s) { return cp949::encode(QString::fromUtf8(s)); };
    // Lines use command 90, and the last line of a batch uses 91; parameters start with the
    // two-digit line number. A package name is padded to 23 characters and the count is
    // right-aligned in three, so a 2-character name gets 21 spaces and a 4-character one gets 19,
    // while a 25-character name is cut to its first 23. Amounts take 8 columns each with thousands
    // separators, and a wider value such as 123,456,789 is kept whole and pushes the rest right.
    const struct {
        const char* what;
        QByteArray frame, command, parameters;
    } cases[] = {
        {"number", Tw2000LineNumber("00042", 1), "90",
         "00" + us('2') + k("회원번호:") + us('3') + "00042" + us('2') + "          (01)"},
        {"name", Tw2000LineName("김하나"), "90", "01" + us('2') + k("회원이름:") + us('3') + k("김하나")},
        {"title", Tw2000LineTitle("고운피부"), "90", "02" + us('2') + k("고운피부")},
        {"rule", Tw2000LineRule(), "90", "03" + us('2') + QByteArray(31, '-')},
        {"header", Tw2000LineHeader(), "90", "04" + us('2') + k(" 월 일     금 액     적 립     누 계 잔여")},
        {"thanks", Tw2000LineThanks(), "91",
         "05" + us('2') + "    " + us('4') + "004" + us('2') + k(" 첫거래에 깊은 감사를 드립니다. ") + us('4') + "004"},
        {"amount", Tw2000LineAmount("0101", 8, 35000, 1750, 120000), "90",
         "08" + us('2') + "0101  35,000   1,750 120,000"},
        {"amount too wide", Tw2000LastLineAmount("0101", 9, 123456789, 0, -5000), "91",
         "09" + us('2') + "0101123,456,789       0  -5,000"},
        {"package", Tw2000LinePackage("0101", "필링", 5, 9), "90", "09" + k("0101 필링") + QByteArray(21, ' ') + "  5"},
        {"package, two digits", Tw2000LastLinePackage("0101", "얼굴관리", 12, 10), "91",
         "10" + k("0101 얼굴관리") + QByteArray(19, ' ') + " 12"},
        {"package, long name cut at 23 characters", Tw2000LinePackage("0101", "가나다라마바사아자차카타파하가나다라마바사아자차", 1, 11),
         "90", "11" + k("0101 가나다라마바사아자차카타파하가나다라마바사아자") + "  1"},
    };
    // Each builder's output must equal the generic frame for its command and parameters, and the
    // case name shows which one differed.
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, frameOf(c.command, c.parameters)) << c.what;
}

TEST(Tw2000Frames, ErrorCodesReadAsTheirTexts)
{
    EXPECT_EQ(Tw2000ErrorText("04"), "장비내 카드가 없는 상태에서 명령 실행");
    // Codes 11 and 12 share one text.
    EXPECT_EQ(Tw2000ErrorText("12"), Tw2000ErrorText("11"));
    EXPECT_EQ(Tw2000ErrorText("35"), "MARK 번호 이상");
    // Unlisted codes, an empty code and a one-character code all read as an empty string.
    for (const char* none : {"08", "99", "", "4"})
        EXPECT_EQ(Tw2000ErrorText(none), QString()) << none;
}

TEST(Tw2000Collector, GathersEachReplyUnitOnceItIsComplete)
{
    // Replies whose check byte is one of the control bytes.
    const QByteArray bccAck = bytes({0x02, 'P', 0x05, 0x03, 0x06});
    // These replies end in a check byte equal to ACK, STX or ETX, so the byte after ETX must be
    // taken as the check byte whatever its value.
    const QByteArray bccStx = bytes({0x02, 'N', '0', '0', '0', '4', 0x03, 0x02});
    const QByteArray bccEtx = bytes({0x02, 'P', '1', '2', 0x03, 0x03});
    const QByteArray ack(1, ACK);
    const struct {
        const char* what;
        QList<QByteArray> chunks;
        QList<QByteArray> units;
    } cases[] = {
        {"ack", {ack}, {ack}},
        {"ack and frame in one chunk", {ack + bccStx}, {ack, bccStx}},
        {"check byte equal to ACK", {bccAck}, {bccAck}},
        {"check byte equal to ETX", {bccEtx}, {bccEtx}},
        {"two replies in one chunk", {bccEtx + bccAck}, {bccEtx, bccAck}},
        {"an ACK after a reply cut short is an ACK", {bytes({0x02, 'P', '1'}), ack}, {ack}},
        {"a frame cut short and then a whole reply", {bytes({0x02, 'N', '0', 0x06}) + bccStx}, {ack, bccStx}},
        {"an STX starts the frame again", {bytes({0x02, 'P', 0x02, 'N', 'x', 0x03, 0x7F})},
         {bytes({0x02, 'N', 'x', 0x03, 0x7F})}},
        {"noise between units", {"zz" + ack + "q"}, {ack}},
    };
    // Each case uses a fresh collector so no partial frame carries over. The cases show three
    // rules: an ACK that arrives before an unfinished frame's ETX is returned as an ACK and the
    // frame is dropped, a second STX restarts the frame, and stray bytes outside a frame are
    // skipped.
    for (const auto& c : cases) {
        Tw2000ReplyCollector collector;
        QList<QByteArray> units;
        for (const QByteArray& chunk : c.chunks)
            units += collector.Feed(chunk);
        EXPECT_EQ(units, c.units) << c.what;
    }

    // Byte by byte: nothing until the check byte.
    Tw2000ReplyCollector collector;
    // Every byte but the last yields nothing, so a unit appears only when its check byte arrives.
    for (int i = 0; i + 1 < bccStx.size(); ++i)
        EXPECT_TRUE(collector.Feed(bccStx.mid(i, 1)).isEmpty()) << i;
    EXPECT_EQ(collector.Feed(bccStx.right(1)), QList<QByteArray>{bccStx});
}
