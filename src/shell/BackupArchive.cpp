#include "shell/BackupArchive.h"

#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace backup {
namespace {

archive::Result failure(const QString& text)
{
    archive::Result r;
    r.error = text;
    return r;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether the data folder is at rest: nothing half written by the data module's connection.
QString busyReason(const QString& dataFolder, TDm* dm)
{
    if (dm && dm->Database.InTransaction())
        return "자료를 저장하는 중입니다. 잠시 후에 다시 백업하세요.";
    if (QFile::exists(QDir(dataFolder).filePath(db::Database::FileName() + "-journal")))
        return "자료 파일이 완전히 저장되지 않았습니다. 프로그램을 다시 시작한 뒤에 백업하세요.";
    return {};
}

// The connection and everything reading through it, closed so the files can be replaced.
void closeData(TDm* dm)
{
    dm->CloseAllTables();
    for (db::Query* q : {dm->QrAnalyze, dm->QrTotal, dm->QrYeyak, dm->QrYeyakChk, dm->QrSms, dm->QrYeyakTemp1,
                         dm->QrYeyakTemp2, dm->DmQuery})
        q->Close();
    dm->Database.Close();
}

bool reopenData(TDm* dm, QString* error)
{
    try {
        dm->OpenAllTables();
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

// The extracted folder holds a database that opens and has every table of the set.
QString checkExtracted(const QString& folder)
{
    if (!QFile::exists(QDir(folder).filePath(db::Database::FileName())))
        return QString("백업 파일에 자료 파일(%1)이 없습니다.").arg(db::Database::FileName());
    try {
        db::Database database;
        database.Open(folder);
        for (const db::TableDef& def : TableSet())
            if (!database.TableExists(def.name))
                return QString("백업 파일의 자료에 %1 테이블이 없습니다.").arg(def.name);
    } catch (const std::exception& e) {
        return QString("백업 파일의 자료를 열 수 없습니다: %1").arg(QString::fromUtf8(e.what()));
    }
    return {};
}

// Moves the extracted files over the data folder; the files they replace wait in `undo` until all moved.
class Swap {
public:
    Swap(const QString& from, const QString& to, const QString& undo) : from_(from), to_(to), undo_(undo) {}

    QString run()
    {
        if (!QDir().mkpath(undo_))
            return QString("임시 폴더를 만들 수 없습니다: %1").arg(native(undo_));
        for (const QString& name : QDir(from_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString target = QDir(to_).filePath(name);
            if (QFile::exists(target)) {
                if (!QFile::rename(target, QDir(undo_).filePath(name)))
                    return QString("파일을 바꿀 수 없습니다: %1").arg(native(target));
                replaced_ << name;
            }
            if (!QFile::rename(QDir(from_).filePath(name), target))
                return QString("파일을 바꿀 수 없습니다: %1").arg(native(target));
            added_ << name;
        }
        return {};
    }
    // Puts the data folder back as it was before run().
    void undo()
    {
        for (const QString& name : added_)
            QFile::remove(QDir(to_).filePath(name));
        for (const QString& name : replaced_)
            QFile::rename(QDir(undo_).filePath(name), QDir(to_).filePath(name));
        added_.clear();
        replaced_.clear();
    }
    void finish() { QDir(undo_).removeRecursively(); }

private:
    QString from_, to_, undo_;
    QStringList replaced_, added_;
};

}

QString BackupFolder(const QString& setupBackupPath)
{
    return setupBackupPath.trimmed().isEmpty() ? ProgramFile("Backup") : setupBackupPath;
}

QString BackupFolderOf(TDm* dm)
{
    db::Table* setup = dm ? dm->DbSetup : nullptr;
    if (!setup || !setup->Active() || setup->IsEmpty())
        return BackupFolder({});
    setup->First();
    return BackupFolder(setup->FieldByName("BackupPath").AsString());
}

QString ArchiveName(const QDateTime& when, const QString& prefix)
{
    return prefix + when.toString("yyMMd_HHmmss") + ".zip";
}

QString ZippedMessage(int count) { return QString::number(count) + " 개의 파일을 압축하였습니다."; }

QString RestoreFailedMessage()
{
    return "복구한 자료에 문제가 있거나, 프로그램 버전과 맞지 않습니다.\r\r구입처에 문의하세요";
}

archive::Result WriteBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when,
                            const QString& prefix, TDm* dm, QString* archivePath,
                            const archive::ProgressFn& progress)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return failure(QString("자료 폴더를 찾을 수 없습니다: %1").arg(native(dataFolder)));
    if (const QString reason = busyReason(dataFolder, dm); !reason.isEmpty())
        return failure(reason);
    if (!QDir().mkpath(backupFolder))
        return failure(QString("백업 폴더를 만들 수 없습니다: %1").arg(native(backupFolder)));
    const QString path = QDir(backupFolder).filePath(ArchiveName(when, prefix));
    if (archivePath)
        *archivePath = path;
    // An earlier archive of this name stays recoverable; when the wastebasket refuses, the new one
    // still replaces it only once complete.
    if (QFile::exists(path))
        Shell::MoveToTrash(path);
    return archive::ZipFolder(dataFolder, path, progress);
}

archive::Result RestoreBackup(const QString& archivePath, const QString& dataFolder, TDm* dm,
                              const archive::ProgressFn& progress)
{
    if (!QDir().mkpath(dataFolder))
        return failure(QString("자료 폴더를 만들 수 없습니다: %1").arg(native(dataFolder)));
    QString extracted;
    archive::Result r = archive::ExtractToTempFolderBeside(archivePath, dataFolder, &extracted, progress);
    if (!r.ok)
        return r;
    const auto cleanUp = [&] { QDir(extracted).removeRecursively(); };
    if (const QString bad = checkExtracted(extracted); !bad.isEmpty()) {
        cleanUp();
        return failure(bad);
    }
    if (dm)
        closeData(dm);
    Swap swap(extracted, dataFolder, extracted + ".undo");
    QString error = swap.run();
    if (error.isEmpty() && dm && !reopenData(dm, &error))
        closeData(dm);
    if (!error.isEmpty()) {
        swap.undo();
        QString ignored;
        if (dm)
            reopenData(dm, &ignored);
        r = failure(error);
    }
    swap.finish();
    cleanUp();
    return r;
}

}
