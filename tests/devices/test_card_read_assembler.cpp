/*
 * Feeds serial chunks through CardReadAssembler::Feed. For each case it checks the customer
 * numbers returned by the last chunk and what remains in the shared CardReadBuffer.
 */
#include "devices/CardHandover.h"
#include "devices/CardReadAssembler.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* what;
    QList<QByteArray> chunks;
    // The third value works as a length from a 1-based start. Start 2 and 5 on ";00042?" give
    // "00042". Start 4 and 9 on "0004567" stop at the string's end with "4567".
    int readStart, readEnd;
    QStringList numbers;  // after the last chunk
    QString left;         // what stays in the buffer
};

}

TEST(CardReadAssembler, TurnsReadsIntoCustomerNumbers)
{
    const ReadCase cases[] = {
        {"complete", {"00012\r"}, 1, 5, {"00012"}, ""},
        {"short read padded", {"12\r"}, 1, 5, {"00012"}, ""},
        {"four digits are not padded and the CR stays out", {"1234\r"}, 1, 5, {"1234"}, ""},
        {"prefix and range", {";00042?\r"}, 2, 5, {"00042"}, ""},
        {"split over chunks", {";0", "004", "2?\r"}, 2, 5, {"00042"}, ""},
        {"no CR yet", {";00042?"}, 2, 5, {}, ";00042?"},
        {"CR LF", {"00012\r\n"}, 1, 5, {"00012"}, ""},
        {"LF ahead of the next read", {"00012\r", "\n00013\r"}, 1, 5, {"00013"}, ""},
        {"short garbage ignored", {"a?\r"}, 1, 5, {}, ""},
        {"empty read ignored", {"\r"}, 1, 5, {}, ""},
        {"two reads in one chunk", {"00012\r00042\r"}, 1, 5, {"00012", "00042"}, ""},
        {"range past the end", {"0004567\r"}, 4, 9, {"4567"}, ""},
        {"line noise dropped up to its end", {QByteArray(100, 'x'), "00042\r", "00043\r"}, 1, 5, {"00043"}, ""},
    };
    for (const ReadCase& c : cases) {
        // CardReadBuffer is global, so each case starts empty and the buffer is cleared again
        // after the loop for later tests.
        CardReadBuffer.clear();
        QStringList last;
        for (const QByteArray& chunk : c.chunks)
            last = CardReadAssembler::Feed(chunk, c.readStart, c.readEnd);
        EXPECT_EQ(last, c.numbers) << c.what;
        EXPECT_EQ(CardReadBuffer, c.left) << c.what;
    }
    CardReadBuffer.clear();
}
