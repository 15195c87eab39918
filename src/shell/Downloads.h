#pragma once
#include "platform/Http.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace db {
class Database;
}

// What the help, utility and post-code downloads and the program update share: the host, the
// request settings, the progress text and the checks of what arrived.
namespace downloads {

// The maker's web host of the three downloads, a setting of the build; the environment variable
// VELONA_MAKER_HOST names another (a run against a test server).
QString DefaultDownloadHost();
inline QString DownloadHost = DefaultDownloadHost();

// The request settings of every download: the accepted types, content type and user agent that the
// download hosts expect; a redirect is not followed but reported as the answer's status line.
http::Options RequestOptions();

// The text of the status panel while data arrives: the speed in KB/s with two decimals, "; ", and
// the remaining time "남은 시간 : " as "%2d:%2d:%2d" (hours, minutes, seconds). `speed` keeps its last
// value while no time has passed; the remaining time is left out while the speed is 0 or the size
// is unknown (0).
QString ProgressText(qint64 bytes, qint64 size, double elapsedSeconds, double& speed);
// Seconds from start to now, milliseconds included.
double ElapsedSeconds(const QDateTime& start, const QDateTime& now);

// The downloaded post-code table: an SQLite file holding a Zipcode table with every field of the
// set. Its rows replace those of the database's Zipcode table in one transaction, the table taking
// the field widths of the file. Throws (a Korean text) when the file is no such table or holds no row;
// the database is then unchanged.
void ImportZipcodeTable(db::Database& database, const QString& file);

// Removes the files of an older post-code table and its indexes from the data folder, matching
// their names without regard to case ("post.db", "post.px", …, "zipcode.yg0").
void RemoveOldPostCodeFiles(const QString& dataFolder);

}
