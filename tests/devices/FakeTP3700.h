#pragma once
#include "devices/TP3XXProcess.h"
#include "support/PtyDevice.h"

#include <QByteArray>
#include <QList>

// A card terminal on the device side of a pseudo-terminal. It keeps every command frame the program
// sends (letter and parameters, its check byte verified), answers each with an ACK and then: "O" with
// its ids, "I" and "P" with the completion "oW". It counts the ACKs the program owes for its frames.
class FakeTP3700 : public QObject {
public:
    explicit FakeTP3700(PtyDevice& line, QByteArray ids = "01001") : line_(line), ids_(std::move(ids))
    {
        connect(&line_, &PtyDevice::bytesFromProgram, this, &FakeTP3700::take);
    }

    // Sends a frame of the terminal: a card in, a blank card, an error.
    void send(char letter, const QByteArray& rest = {})
    {
        unacknowledged_ += 1;
        line_.send(TP3XXFrame(letter, rest));
    }

    // The command frames received, without STX, ETX and check byte.
    QList<QByteArray> frames;
    int badChecks = 0;
    // Frames of this terminal not yet acknowledged.
    int unacknowledged() const { return unacknowledged_; }
    // Answers "I" and "P" with their completion.
    bool completes = true;

private:
    void take(const QByteArray& bytes)
    {
        for (char c : bytes) {
            if (buffer_.isEmpty() && c == TP3XX::ACK) {
                unacknowledged_ -= 1;
                continue;
            }
            if (buffer_.isEmpty() && c != TP3XX::STX)
                continue;
            buffer_ += c;
            // Command texts are digits and Johab, which never holds an ETX byte.
            if (buffer_.size() < 3 || buffer_[buffer_.size() - 2] != TP3XX::ETX)
                continue;
            const QByteArray frame = std::exchange(buffer_, QByteArray());
            const QByteArray body = frame.mid(1, frame.size() - 3);
            if (TP3XXFrame(body[0], body.mid(1)) != frame)
                ++badChecks;
            frames.append(body);
            answer(body[0]);
        }
    }

    void answer(char command)
    {
        line_.send(QByteArray(1, TP3XX::ACK));
        if (command == 'O')
            send('i', ids_);
        else if ((command == 'I' || command == 'P') && completes)
            send('o', "W");
    }

    PtyDevice& line_;
    QByteArray ids_;
    QByteArray buffer_;
    int unacknowledged_ = 0;
};
