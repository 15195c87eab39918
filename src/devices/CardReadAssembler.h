#pragma once
#include <QByteArray>
#include <QStringList>

// Turns what a plain magnetic-stripe reader sends into customer numbers. The characters of a read
// gather in CardReadBuffer until a carriage return ends it; the number is then the readEnd characters
// from position readStart (counted from 1). A read shorter than five characters with its carriage
// return is a number padded with zeros to five digits (12 becomes 00012).
//
// Line ends never enter a number, a short read that is not digits is dropped, the buffer is empty
// after every read, and a read that outgrows any card is
// dropped up to its end.
class CardReadAssembler {
public:
    static constexpr int MaxRead = 64;

    // The numbers of the reads these bytes completed, in order.
    static QStringList Feed(const QByteArray& bytes, int readStart, int readEnd);
};
