#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

// Where the time is asked for. The host is a setting of the build; tests point it at loopback.
struct TimeServer {
    QString host = QStringLiteral(VELONA_TIME_SERVER);
    quint16 port = 123;
    // How long the answer is awaited once the request has gone out.
    int timeoutMs = 500;
};

// Asks the time server for the current time (UTC). Only a reply to this very request from the
// server asked counts: a server reply (mode 4) echoing our transmit time, stratum 1 to 15, a
// transmit time set and no alarm. Anything else, or nothing in time, is no answer. The windows
// keep painting while it waits.
std::optional<QDateTime> SntpTime(const TimeServer& server = {});

// Sets Clock() to the time server's time; false when no answer came or the clock was not set.
bool SetClockFromTimeServer(const TimeServer& server = {});
