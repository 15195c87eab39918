// Backup and restore of the large shop's data folder, beside Info-ZIP's zip and unzip of the same
// folder. Both sides do the same work: deflate at the normal level, and the archive (or the restored
// file) with its folder on the disk before the measure ends. A restore checks the archive's file and
// copies its rows into a database made afresh with the same tables and indexes; the plain side does
// that with SQLite's shell statements after unzip.
#include "platform/DiskFiles.h"
#include "shell/BackupArchive.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"
#include "support/Plain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

LargeShop& large()
{
    static LargeShop shop;
    return shop;
}

QTemporaryDir& work()
{
    static QTemporaryDir dir;
    return dir;
}

QString archivePath() { return work().filePath("shop.zip"); }

void runTool(benchmark::State& state, const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError(qPrintable(program + " failed"));
}

void syncAll(const QStringList& files, const QString& folder)
{
    for (const QString& f : files)
        disk::SyncFile(f);
    disk::SyncFolder(folder);
}

void Backup(benchmark::State& state)
{
    const QString folder = work().filePath("Backups");
    QDateTime when(QDate(2025, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) {
        // A new name each time, so no earlier archive has to make way.
        when = when.addSecs(1);
        if (!backup::WriteBackup(large().dataPath(), folder, when, {}, nullptr, nullptr).ok)
            state.SkipWithError("backup failed");
    }
    QDir(folder).removeRecursively();
}
BENCHMARK(Backup)->Name("back up the large shop's data folder/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void BackupPlain(benchmark::State& state)
{
    for (auto _ : state) {
        QFile::remove(archivePath());
        runTool(state, "zip", {"-qrj", archivePath(), large().dataPath()});
        syncAll({archivePath()}, work().path());
    }
}
BENCHMARK(BackupPlain)->Name("back up the large shop's data folder/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

void Restore(benchmark::State& state)
{
    const QString target = work().filePath("Data");
    for (auto _ : state) {
        if (!backup::RestoreBackup(archivePath(), target, nullptr).ok)
            state.SkipWithError("restore failed");
    }
}
BENCHMARK(Restore)->Name("restore the large shop's data folder/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void RestorePlain(benchmark::State& state)
{
    const QString extracted = work().filePath("PlainArchive");
    const QString target = work().filePath("Plain");
    const QString path = QDir(target).filePath("Beauty.sqlite");
    for (auto _ : state) {
        runTool(state, "unzip", {"-qo", archivePath(), "-d", extracted});
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        sqlite3* h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        {
            PlainStatement(h, "PRAGMA synchronous=OFF").exec();
            PlainStatement(h, "ATTACH DATABASE ?1 AS archive").exec({QDir(extracted).filePath("Beauty.sqlite")});
            if (PlainStatement(h, "PRAGMA archive.quick_check(1)").rows().front()[0].toString() != "ok")
                state.SkipWithError("damaged archive");
            PlainStatement(h, "BEGIN").exec();
            const std::vector<QVariantList> schema =
                PlainStatement(h, "SELECT type, name, sql FROM archive.sqlite_master WHERE sql IS NOT NULL "
                                  "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'index'").rows();
            for (const QVariantList& object : schema) {
                PlainStatement(h, object[2].toString()).exec();
                if (object[0] == "table")
                    PlainStatement(h, QString("INSERT INTO main.\"%1\" SELECT * FROM archive.\"%1\"").arg(object[1].toString()))
                        .exec();
            }
            PlainStatement(h, "COMMIT").exec();
            PlainStatement(h, "DETACH DATABASE archive").exec();
        }
        sqlite3_close(h);
        syncAll({path}, target);
        QDir(extracted).removeRecursively();
    }
}
BENCHMARK(RestorePlain)->Name("restore the large shop's data folder/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { large(); });
}
