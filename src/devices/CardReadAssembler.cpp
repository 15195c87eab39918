/*
 * Splits a reader's byte stream into reads at carriage returns. The characters gather in the
 * shared CardReadBuffer, so one read can span several Feed calls. The discarding flag also lasts
 * between calls and drops an over-long read up to its carriage return.
 */
#include "devices/CardReadAssembler.h"

#include "devices/CardHandover.h"

#include <QRegularExpression>

#include <utility>

namespace {

// A read that outgrew every card: what follows up to its end is noise as well.
bool discarding = false;

QString numberOf(const QString& read, int readStart, int readEnd)
{
    static const QRegularExpression digits("^[0-9]+$");
    // A read of up to three characters is zero-padded, so "12" becomes "00012", and an empty read
    // fails the digit test and is dropped. Longer reads use the window instead: readStart 3 with
    // readEnd 5 takes "ABCDEFGH" to "CDEFG".
    if (read.size() + 1 < 5) {
        if (!digits.match(read).hasMatch())
            return {};
        return read.rightJustified(5, '0');
    }
    return read.mid(std::max(0, readStart - 1), std::max(0, readEnd));
}

}

QStringList CardReadAssembler::Feed(const QByteArray& bytes, int readStart, int readEnd)
{
    QStringList numbers;
    for (char b : bytes) {
        if (b == '\n')
            continue;
        if (b != '\r') {
            if (!discarding)
                CardReadBuffer += QChar::fromLatin1(b);
            // Going past MaxRead (64 characters) empties the buffer, and the rest up to the next
            // carriage return is dropped.
            if (CardReadBuffer.size() > MaxRead) {
                CardReadBuffer.clear();
                discarding = true;
            }
            continue;
        }
        // The carriage return that ends a dropped read clears the flag and yields no number.
        if (std::exchange(discarding, false)) {
            CardReadBuffer.clear();
            continue;
        }
        const QString number = numberOf(CardReadBuffer, readStart, readEnd);
        CardReadBuffer.clear();
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}
