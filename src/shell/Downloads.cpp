#include "shell/Downloads.h"

#include "data/TableSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace downloads {

QString DefaultDownloadHost()
{
    const QString host = qEnvironmentVariable("VELONA_MAKER_HOST");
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
    if (elapsedSeconds > 0)
        speed = double(bytes) / 1024 / elapsedSeconds;
    QString remaining;
    if (speed > 0 && size > 0 && size >= bytes) {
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
db::TableDef DownloadedLayout(db::Database& database)
{
    const db::TableDef* def = FindTableDef("Zipcode");
    db::TableDef layout = *def;
    QList<db::ColumnInfo> columns;
    db::Statement info(database.Handle(), "SELECT name, type FROM pragma_table_info('Zipcode', 'download')");
    while (info.step())
        columns << db::ColumnFromDecl(info.column(0).toString(), info.column(1).toString());
    for (db::FieldDef& field : layout.fields) {
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const db::ColumnInfo& c) {
            return c.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (found == columns.end() || (field.type == db::FieldType::String && found->type != db::FieldType::String))
            throw std::runtime_error(NotATable.toStdString());
        if (field.type == db::FieldType::String)
            field.size = found->size;
    }
    return layout;
}

void CheckDownloaded(db::Database& database)
{
    db::Statement check(database.Handle(), "PRAGMA download.quick_check");
    if (!check.step() || check.column(0).toString() != "ok")
        throw std::runtime_error(NotATable.toStdString());
    db::Statement table(database.Handle(),
                        "SELECT 1 FROM download.sqlite_master WHERE type = 'table' AND name = 'Zipcode' COLLATE NOCASE");
    if (!table.step())
        throw std::runtime_error(NotATable.toStdString());
    db::Statement rows(database.Handle(), "SELECT 1 FROM download.\"Zipcode\" LIMIT 1");
    if (!rows.step())
        throw std::runtime_error(QStringLiteral("받은 우편번호 자료에 주소가 없습니다.").toStdString());
}

}

void ImportZipcodeTable(db::Database& database, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16))
        throw std::runtime_error(NotATable.toStdString());
    f.close();
    // A file that SQLite cannot read is as much no post-code table as a text page.
    const auto checked = [](auto&& step) {
        try {
            step();
        } catch (const db::DbError&) {
            throw std::runtime_error(NotATable.toStdString());
        }
    };
    checked([&] { database.Exec("ATTACH DATABASE ? AS download", {QDir::toNativeSeparators(file)}); });
    struct Detach {
        db::Database& database;
        ~Detach()
        {
            try {
                database.Exec("DETACH DATABASE download");
            } catch (const std::exception&) {
                // The connection lets it go when it closes.
            }
        }
    } detach{database};
    db::TableDef layout;
    checked([&] {
        CheckDownloaded(database);
        layout = DownloadedLayout(database);
    });
    QStringList fields;
    for (const db::FieldDef& field : layout.fields)
        fields << db::QuoteName(field.name);
    db::Transaction tx(database);
    database.Exec("DROP TABLE IF EXISTS main.\"Zipcode\"");
    database.CreateTable(layout);
    database.Exec(QString("INSERT INTO main.\"Zipcode\" (%1) SELECT %1 FROM download.\"Zipcode\"").arg(fields.join(", ")));
    tx.Commit();
}

void RemoveOldPostCodeFiles(const QString& dataFolder)
{
    static const QStringList old{"post.db",    "post.px",     "post.xg0",   "post.yg0",
                                 "zipcode.px", "zipcode.xg0", "zipcode.yg0"};
    const QDir folder(dataFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (old.contains(name.toLower()))
            QFile::remove(folder.filePath(name));
}

}
