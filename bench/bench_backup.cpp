// Backup and restore of the large shop's data folder, beside Info-ZIP's zip and unzip of the same
// folder. Both sides do the same work: deflate at the normal level, and the archive (or the restored
// file) with its folder on the disk before the measure ends.
#include "platform/DiskFiles.h"
#include "shell/BackupArchive.h"
#include "support/LargeShop.h"
#include "support/PairTable.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    const QString target = work().filePath("Plain");
    for (auto _ : state) {
        runTool(state, "unzip", {"-qo", archivePath(), "-d", target});
        syncAll({QDir(target).filePath("Beauty.sqlite")}, target);
    }
}
BENCHMARK(RestorePlain)->Name("restore the large shop's data folder/plain")->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { large(); });
}
