/*
 * Tests the SNTP client against a local responder that answers with a chosen server time or with
 * one of several faulty replies. A refused port must end the wait at once, and the clock, through
 * a recorder of what it is asked to set, must be set only from a good answer.
 */
#include "platform/Sntp.h"
#include "support/RecordingClock.h"
#include "support/SntpResponder.h"

#include <QElapsedTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A fixed server time for the responder to give.
const QDateTime ServerTime(QDate(2031, 5, 17), QTime(8, 30, 15, 250), Qt::UTC);

TimeServer At(const SntpResponder& responder, const QString& host = "127.0.0.1")
{
    // Every test uses a wait of 500 ms, so the Late reply, sent after 600 ms, counts as no answer.
    return {host, responder.port(), 500};
}

}

TEST(Sntp, TakesAGoodReply)
{
    // By address and by name; the second time lies in the NTP era that begins in 2036.
    const std::pair<QString, QDateTime> cases[] = {
        {"127.0.0.1", ServerTime},
        {"localhost", QDateTime(QDate(2040, 2, 29), QTime(23, 59, 59, 900), Qt::UTC)},
    };
    // Each case uses its own responder with its own server time.
    for (const auto& [host, serverTime] : cases) {
        SntpResponder responder(SntpResponder::Reply::Good, serverTime);
        const std::optional<QDateTime> time = SntpTime(At(responder, host));
        ASSERT_TRUE(time.has_value()) << host.toStdString();
        EXPECT_EQ(time->timeSpec(), Qt::UTC);
        // Within 250 ms of the responder's time, allowing for the round trip.
        EXPECT_LE(qAbs(time->msecsTo(serverTime)), 250) << time->toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(Sntp, AnythingButAGoodReplyInTimeIsNoAnswer)
{
    using R = SntpResponder::Reply;
    const std::pair<R, const char*> cases[] = {
        {R::WrongOriginate, "wrong originate"}, {R::WrongMode, "wrong mode"}, {R::KissOfDeath, "kiss of death"},
        {R::Alarm, "leap alarm"}, {R::NoTransmitTime, "no transmit time"}, {R::OtherPort, "other port"},
        {R::Late, "after 600 ms"}, {R::Silent, "no reply"},
    };
    for (auto [reply, name] : cases) {
        SntpResponder responder(reply, ServerTime);
        EXPECT_FALSE(SntpTime(At(responder)).has_value()) << name;
        // Exactly one request per case: a bad reply is not retried.
        EXPECT_EQ(responder.requests(), 1) << name;
    }
}

TEST(Sntp, AHostWithNothingOnThePortIsNoAnswerAtOnce)
{
    QUdpSocket gone;
    ASSERT_TRUE(gone.bind(QHostAddress::LocalHost, 0));
    const quint16 port = gone.localPort();
    gone.close();
    QElapsedTimer waited;
    waited.start();
    // A 60-second wait on a port where nothing listens.
    EXPECT_FALSE(SntpTime({"127.0.0.1", port, 60000}).has_value());
    // The refusal ends the wait, not the timeout.
    EXPECT_LT(waited.elapsed(), 30000);
}

TEST(Sntp, SetsTheClockOnlyFromAnAnswer)
{
    RecordingClock clock;
    {
        SntpResponder silent(SntpResponder::Reply::Silent, ServerTime);
        EXPECT_FALSE(SetClockFromTimeServer(At(silent)));
        EXPECT_TRUE(clock.setTo.isEmpty());
    }
    SntpResponder good(SntpResponder::Reply::Good, ServerTime);
    EXPECT_TRUE(SetClockFromTimeServer(At(good)));
    ASSERT_EQ(clock.setTo.size(), 1);
    EXPECT_LE(qAbs(clock.setTo[0].msecsTo(ServerTime)), 250);

    clock.refuse = true;
    EXPECT_FALSE(SetClockFromTimeServer(At(good)));
    // A clock that refuses is still asked and recorded, but the call reports failure.
    EXPECT_EQ(clock.setTo.size(), 2);
}
