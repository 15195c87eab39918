/*
 * Tests the SMS text helpers as plain functions with no fixture: result texts for both services,
 * code page 949 byte limits in the message box, date texts for the grid, personalised Surem
 * queueing and the symbol palettes. ScriptedDialogs records the messages that would have been
 * shown so they can be compared.
 */
#include "messaging/Emoticons.h"
#include "messaging/SmsTexts.h"
#include "messaging/SuremSend.h"
#include "platform/Cp949.h"
#include "support/ScriptedDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

TEST(SmsTexts, ResultTextsOfBothServices)
{
    EXPECT_EQ(SuremResultText(-1), "접속 실패");
    EXPECT_EQ(SuremResultText(0), "전화번호 중복");
    EXPECT_EQ(SuremResultText(82), "\"700\",\"800\" 금지업체");
    EXPECT_EQ(SuremResultText(88), "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류");
    EXPECT_EQ(SuremResultText(1), "알수 없는 오류");
    // Codes with no text of their own, such as 1 and 99, share one fallback text.
    EXPECT_EQ(SuremResultText(99), "알수 없는 오류");
    EXPECT_EQ(XroshotCallText(1), "FUNCTION CALL : 성공");
    EXPECT_EQ(XroshotCallText(153), "FUNCTION CALL : 기타 에러");
    EXPECT_EQ(XroshotCallText(10), "FUNCTION CALL : 알수 없는 에러");
    EXPECT_EQ(XroshotResultText(7), "XROSHOT RESULT : 크로샷 머니 부족");
    EXPECT_EQ(XroshotResultText(21), "XROSHOT RESULT : 알수 없는 에러");
}

// The message box of every SMS form: bytes of code page 949, a cut at a whole character, and
// characters the code page lacks taken out.
TEST(SmsTexts, MessageBoxCountsBytesAndStopsAtTheLimit)
{
    // The dialogs are recorded instead of shown, so the test never blocks.
    ScriptedDialogs dialogs;
    QPlainTextEdit memo;
    QLabel counter;
    const auto type = [&](const QString& text) {
        memo.setPlainText(text);
        LimitMessageBytes(&memo, &counter, 80, "/80");
    };
    type("안녕하세요 고객님");
    // Eight Hangul syllables at two bytes each, plus one space, make 17 bytes.
    EXPECT_EQ(counter.text(), "17/80");
    type(QString(79, 'a') + "가");  // 81 bytes: the syllable does not fit half
    EXPECT_EQ(memo.toPlainText(), QString(79, 'a'));
    EXPECT_EQ(counter.text(), "79/80");
    EXPECT_EQ(dialogs.last(), "더 이상 입력 할 수 없습니다.");
    // The cursor is left at the end of the kept text.
    EXPECT_EQ(memo.textCursor().position(), 79);
    dialogs.clear();
    type(QString::fromUtf8("감사😀합니다"));
    EXPECT_EQ(memo.toPlainText(), "감사합니다");
    // Removing the emoji leaves five syllables, which is 10 bytes.
    EXPECT_EQ(counter.text(), "10/80");
    EXPECT_EQ(dialogs.texts(), QStringList{"문자로 보낼 수 없는 글자는 넣을 수 없습니다."});

    QString message(78, 'a');
    // 78 bytes plus a two-byte star makes exactly 80, so the first append fits. The second would
    // make 82 and is refused, leaving the message at 80 bytes.
    EXPECT_FALSE(AppendWithinBytes(message, "★", 80) && AppendWithinBytes(message, "★", 80));
    EXPECT_EQ(cp949::byteLength(message), 80);
}

TEST(SmsTexts, ListDatesAsTheGridShowsThem)
{
    // Month and day are zero-padded, and the time is appended only when the flag is set.
    EXPECT_EQ(SuremDateText("2026-05-12", "14:30", true), "05월12일 14:30");
    EXPECT_EQ(SuremDateText("2026-05-12", {}, false), "05월12일");
    // Spaces around the dashes are tolerated.
    EXPECT_EQ(SuremDateText("2026 - 05 - 02", {}, false), "05월02일");
    EXPECT_EQ(SuremDateText("", {}, false), "");
    // An impossible date gives empty text, as do an empty date and a partial one.
    EXPECT_EQ(SuremDateText("2026-02-30", {}, false), "");
    EXPECT_EQ(SuremDateText("05/12", "10:00", true), "");
}

TEST(SuremQueue, PersonalisesEachTickedRowOnce)
{
    const QList<SuremGridRow> customers{
        {true, "김민지", "010", "1234", "5678", "05월12일", "10월01일"},
        {false, "이서연", "010", "2222", "3333", "", ""},
        {true, "박지훈", "011", "555", "6666", "", ""},
        {true, "김민지2", "010", "1234", "5678", "", ""},  // the first row's number
        {true, "최", "0130", "123", "4567", "", ""},
    };
    QList<SuremQueued> queue;
    int overLong = 0;
    // Three rows are queued: the second row is unticked, and the fourth repeats the first row's
    // number. The reservation placeholder stays as written because the flag is false.
    ASSERT_EQ(QueueSuremMessages("{{성명}}님 생일 {{생일}} 기념 {{기념}} {{예약일시분}}", customers, false, &queue, &overLong), 3);
    EXPECT_EQ(queue[0].Num, 1);
    EXPECT_EQ(cp949::decode(queue[0].SMESSAGE), "김민지님 생일 05월12일 기념 10월01일 {{예약일시분}}");
    EXPECT_EQ(cp949::decode(queue[1].SMESSAGE), "박지훈님 생일  기념  {{예약일시분}}");
    // Num is the 1-based position of the row in the grid.
    EXPECT_EQ(queue[1].Num, 3);
    EXPECT_EQ(queue[2].HP1, "0130");  // four bytes: the 013 area code stays whole
    EXPECT_EQ(queue[2].Phone, "01301234567");

    const QList<SuremGridRow> reservations{{true, "김민지", "010", "1234", "5678", "05월12일 14:30", ""}};
    // With the flag set, the reservation placeholder is filled and the birthday placeholder is
    // left as written.
    ASSERT_EQ(QueueSuremMessages("{{성명}} {{예약일시분}} {{생일}}", reservations, true, &queue, &overLong), 1);
    EXPECT_EQ(cp949::decode(queue[0].SMESSAGE), "김민지 05월12일 14:30 {{생일}}");

    // A name that brings row 3 past 80 bytes stops everything.
    const QString longName = QString(10, QChar(0xAC00));  // 20 bytes
    QList<SuremGridRow> rows{{true, "가", "010", "1", "2", "", ""},
                             {true, "나", "010", "3", "4", "", ""},
                             {true, longName, "010", "5", "6", "", ""}};
    const QString message = "{{성명}}" + QString(62, 'x');  // 70 bytes as typed
    // Row 3 adds 62 bytes to its 20-byte name, giving 82. That returns -1, reports the 1-based row
    // and queues nothing, not even rows 1 and 2.
    EXPECT_EQ(QueueSuremMessages(message, rows, false, &queue, &overLong), -1);
    EXPECT_EQ(overLong, 3);
    EXPECT_TRUE(queue.isEmpty());

    // The name given to the service is cut to ten bytes at a whole character.
    rows = {{true, "A" + longName, "010", "1", "2", "", ""}};
    ASSERT_EQ(QueueSuremMessages("hi", rows, false, &queue, &overLong), 1);
    // "A" plus ten syllables is 21 bytes. Cut to ten at a whole character, it keeps A and four
    // syllables, which is 9 bytes.
    EXPECT_EQ(queue[0].CUSTNAME.size(), 9);
}

TEST(SmsPalettes, CellsAndPlaceholders)
{
    // The two palettes have transposed shapes: 11 rows of 5 and 5 rows of 11.
    ASSERT_EQ(XroshotSymbols().size(), 11u);
    for (const QStringList& row : XroshotSymbols())
        EXPECT_EQ(row.size(), 5);
    ASSERT_EQ(SuremSymbols().size(), 5u);
    for (const QStringList& row : SuremSymbols())
        EXPECT_EQ(row.size(), 11);
    // Each cell must survive a round trip through code page 949, or it could not be sent.
    for (const auto* palette : {&XroshotSymbols(), &SuremSymbols()})
        for (const QStringList& row : *palette)
            for (const QString& cell : row)
                EXPECT_EQ(cp949::decode(cp949::encode(cell)), cell) << cell.toStdString();
    // Full-width characters count two bytes and ASCII characters one.
    EXPECT_EQ(cp949::byteLength("＼(`0`ㆀ)"), 9);
    EXPECT_EQ(SuremSymbols()[4][6], XroshotSymbols()[5][1]);

    const struct {
        int row, column, gridColumns;
        const char* text;
    } cases[] = {
        {0, 0, 9, "{{성명}}"}, {0, 0, 8, "{{성명}}"}, {0, 1, 9, "{{생일}}"}, {0, 1, 8, ""},
        {0, 2, 9, "{{기념}}"}, {0, 3, 9, ""},         {0, 3, 8, "{{예약일시분}}"}, {0, 4, 8, "『"},
        {3, 10, 9, "`_`"},     {4, 10, 9, "(*^ㅡ^*)"}, {5, 0, 9, ""},
    };
    // With 9 grid columns, row 0 gives the name, birthday and anniversary placeholders. With 8
    // columns, the reservation placeholder moves to column 3 and column 1 is empty. Row 5 gives
    // empty text.
    for (const auto& c : cases)
        EXPECT_EQ(SuremSymbolText(c.row, c.column, c.gridColumns), c.text) << c.row << "," << c.column;
}
