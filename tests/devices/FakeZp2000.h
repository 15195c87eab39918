#pragma once
#include "devices/uTw2000.h"
#include "support/PtyDevice.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

// A ZP2000 on the far side of a pseudo-terminal: it checks every frame the program sends, answers it
// with ACK, answers ENQ with the reply of the pending command, and keeps a card (its track and its
// printed lines). A card put in the tray goes in when the one inside is given back.
class FakeZp2000 : public QObject {
public:
    static QByteArray blankTrack() { return "0000000000000"; }

    FakeZp2000()
    {
        connect(&pty, &PtyDevice::bytesFromProgram, this, &FakeZp2000::take);
    }

    void insert(const QByteArray& track)
    {
        this->track = track;
        lines.clear();
        inserted = true;
    }
    // Fails the next command with this number by the error code: with "N" after the ENQ, or with a
    // failure frame in place of the ACK.
    void failNext(const QByteArray& command, const QByteArray& code, bool inPlaceOfAck = false)
    {
        failCommand = command;
        failCode = code;
        failInPlaceOfAck = inPlaceOfAck;
    }
    static QByteArray reply(const QByteArray& content)
    {
        const QByteArray body = content + tw2000::ETX;
        return tw2000::STX + body + Tw2000Bcc(body);
    }

    PtyDevice pty;
    QStringList commands;  // every command received in order: "C20", "C70" with the track, "C90" with the line
    QByteArray track;
    QMap<int, QByteArray> lines;
    QList<QByteArray> tray;  // cards waiting to go in
    bool inserted = false;

private:
    void take(const QByteArray& bytes)
    {
        for (char b : bytes) {
            if (buffer_.isEmpty() && b == tw2000::ENQ) {
                pty.send(pending_);
                continue;
            }
            buffer_ += b;
            if (buffer_.size() >= 2 && buffer_.at(buffer_.size() - 2) == tw2000::ETX) {
                frame(buffer_);
                buffer_.clear();
            }
        }
    }

    void frame(const QByteArray& f)
    {
        ASSERT_EQ(f.at(0), tw2000::STX);
        ASSERT_EQ(f.right(1), Tw2000Bcc(f.mid(1, f.size() - 2))) << "check byte of " << f.toHex().toStdString();
        const QByteArray command = f.mid(1, 3);
        const QByteArray parameters = f.mid(4, f.size() - 6);
        const bool line = command == "C90" || command == "C91";
        commands << QString::fromLatin1(command + (command == "C70" ? parameters : line ? parameters.left(2) : ""));
        if (command.mid(1) == failCommand) {
            failCommand.clear();
            const QByteArray failure = reply("N00" + failCode);
            if (failInPlaceOfAck) {
                pty.send(failure);
                return;
            }
            pending_ = failure;
        } else {
            pending_ = carryOut(command, parameters);
        }
        pty.send(QByteArray(1, tw2000::ACK));
    }

    QByteArray carryOut(const QByteArray& command, const QByteArray& parameters)
    {
        if (command == "C30") {
            inserted = false;
            if (!tray.isEmpty())
                insert(tray.takeFirst());
        } else if (command == "C61") {
            return inserted ? reply("P6100" + track) : reply("N0004");
        } else if (command == "C70") {
            track = parameters;
        } else if (command == "C90" || command == "C91") {
            const int n = parameters.left(2).toInt();
            if (n > tw2000::LastCardLine)
                return reply("N0031");
            lines[n] = parameters.mid(2);
        }
        return reply("P" + command.mid(1) + "00");
    }

    QByteArray buffer_;
    QByteArray pending_;
    QByteArray failCommand, failCode;
    bool failInPlaceOfAck = false;
};
