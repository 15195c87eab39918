/*
 * Holds the helpers that the downloads share: the host, taken from an environment variable or the
 * build constant; request headers with redirects off; and the speed and remaining-time text. It
 * also imports a downloaded SQLite post-code file. The file is attached and checked, and its
 * layout is taken from the set's Zipcode declaration with the file's String widths. Its rows then
 * replace the Zipcode table inside one transaction. Finally it removes the files of an older
 * post-code table.
 */
#include "shell/Downloads.h"

#include "data/TableSet.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace downloads {

QString DefaultDownloadHost()
{
    const QString host = qEnvironmentVariable("VELONA_MAKER_HOST");
    // An empty or unset variable falls back to the build's host.
    return host.isEmpty() ? QStringLiteral(VELONA_MAKER_HOME) : host;
}

http::Options RequestOptions()
{
    http::Options options;
    options.followRedirects = false;
    options.headers = {{"Accept", "text/html, */*"},
                       {"Content-Type", "text/html"},
                       {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    return options;
}

QString ProgressText(qint64 bytes, qint64 size, double elapsedSeconds, double& speed)
{
    // Speed is in KB/s: for example, 2,048,000 bytes in 10 s gives 2000 KB / 10 = 200. With no
    // elapsed time the previous speed is kept.
    if (elapsedSeconds > 0)
        speed = double(bytes) / 1024 / elapsedSeconds;
    QString remaining;
    // Requiring size >= bytes keeps the remaining time from going negative when more bytes arrive
    // than announced.
    if (speed > 0 && size > 0 && size >= bytes) {
        // For example, a size of 1,024,000 with 512,000 bytes received at 100 KB/s leaves 500 KB /
        // 100 = 5 s, which prints as " 0: 0: 5" because %2d pads with spaces.
        const qint64 seconds = qint64(std::trunc(double(size - bytes) / 1024 / speed));
        remaining = QStringLiteral("남은 시간 : ")
                    + QString::asprintf("%2d:%2d:%2d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    }
    return QString::asprintf("%.2f KB/s", speed) + "; " + remaining;
}

double ElapsedSeconds(const QDateTime& start, const QDateTime& now)
{
    return double(start.msecsTo(now)) / 1000;
}

namespace {

const QString NotATable = QStringLiteral("받은 파일[Zipcode.DB]이 우편번호 자료가 아닙니다.");

// The set's declaration of the post-code table with the String widths that the file declares.
db::TableDef DownloadedLayout(const db::AttachedFile& download)
{
    const db::TableDef* def = FindTableDef("Zipcode");
    db::TableDef layout = *def;
    const QList<db::ColumnInfo> columns = download.Columns("Zipcode");
    for (db::FieldDef& field : layout.fields) {
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const db::ColumnInfo& c) {
            return c.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        // A field the file lacks, or a String field that the file types otherwise, makes the file
        // count as no post-code table. Non-String fields keep the set's declaration.
        if (found == columns.end() || (field.type == db::FieldType::String && found->type != db::FieldType::String))
            throw std::runtime_error(NotATable.toStdString());
        if (field.type == db::FieldType::String)
            field.size = found->size;
    }
    return layout;
}

void CheckDownloaded(const db::AttachedFile& download)
{
    if (!download.IsWhole() || download.Declaration("Zipcode").isNull())
        throw std::runtime_error(NotATable.toStdString());
    if (!download.HasRows("Zipcode"))
        throw std::runtime_error(QStringLiteral("받은 우편번호 자료에 주소가 없습니다.").toStdString());
}

}

void ImportZipcodeTable(db::Database& database, const QString& file)
{
    // A file that SQLite cannot read is as much no post-code table as a text page.
    const auto checked = [](auto&& step) {
        try {
            step();
        } catch (const db::DbError&) {
            throw std::runtime_error(NotATable.toStdString());
        }
    };
    // The attachment is made inside a lambda, so it is held in an optional that outlives it and is
    // still there for CopyRows.
    std::optional<db::AttachedFile> download;
    checked([&] { download.emplace(database, file, "download"); });
    db::TableDef layout;
    checked([&] {
        CheckDownloaded(*download);
        layout = DownloadedLayout(*download);
    });
    QStringList fields;
    for (const db::FieldDef& field : layout.fields)
        fields << field.name;
    // Every check has passed before this transaction begins. The drop, the create and the copy
    // take effect together only at Commit, so a failure in between does not leave the old table
    // dropped.
    db::Transaction tx(database);
    database.Exec("DROP TABLE IF EXISTS main.\"Zipcode\"");
    database.CreateTable(layout);
    download->CopyRows("Zipcode", fields);
    tx.Commit();
}

void RemoveOldPostCodeFiles(const QString& dataFolder)
{
    static const QStringList old{"post.db",    "post.px",     "post.xg0",   "post.yg0",
                                 "zipcode.px", "zipcode.xg0", "zipcode.yg0"};
    const QDir folder(dataFolder);
    // Names are lowercased before the lookup, which makes the match case-insensitive. Hidden files
    // are listed too, so they are also removed.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (old.contains(name.toLower()))
            QFile::remove(folder.filePath(name));
}

}
