#include "shell/BackupArchive.h"

#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <exception>
#include <filesystem>

namespace backup {
namespace {

archive::Result failure(const QString& text)
{
    archive::Result r;
    r.error = text;
    return r;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString rollbackJournal() { return db::Database::FileName() + "-journal"; }

// Whether the data folder is at rest: nothing half written by the data module's connection.
QString busyReason(const QString& dataFolder, TDm* dm)
{
    if (dm && dm->Database.InTransaction())
        return "자료를 저장하는 중입니다. 잠시 후에 다시 백업하세요.";
    if (QFile::exists(QDir(dataFolder).filePath(rollbackJournal())))
        return "자료 파일이 완전히 저장되지 않았습니다. 프로그램을 다시 시작한 뒤에 백업하세요.";
    return {};
}

// The connection and everything reading through it, closed so the files can be replaced.
void closeData(TDm* dm)
{
    if (!dm)
        return;
    dm->CloseAllTables();
    for (db::Query* q : {dm->QrAnalyze, dm->QrTotal, dm->QrYeyak, dm->QrYeyakChk, dm->QrSms, dm->QrYeyakTemp1,
                         dm->QrYeyakTemp2, dm->DmQuery})
        q->Close();
    dm->Database.Close();
}

bool reopenData(TDm* dm, QString* error)
{
    if (!dm)
        return true;
    try {
        dm->OpenAllTables();
        return true;
    } catch (const std::exception& e) {
        *error = Dialogs::ErrorText(e);
        return false;
    }
}

// The files a backup of the data folder holds when the data is at rest: the database alone.
bool IsDataFile(const QString& name) { return name == db::Database::FileName(); }

// The name under which SQLite finds an archive entry beside the database, or empty for any other
// entry. What an archive of a folder zipped while its database was written may hold beside it: the
// rollback journal of an unfinished transaction, which undoes it, and the write-ahead log (with its
// index) that holds committed rows; read together they give the database as it stands. On a shop's
// Windows disk SQLite finds them in any letter case, so they are found so here. A folder or link of
// such a name is taken too, so that the extraction refuses it rather than leaving it out.
QString dataFileName(const archive::Entry& entry)
{
    QString name = entry.name;
    if (entry.kind == archive::Entry::Kind::Folder && name.endsWith('/'))
        name.chop(1);
    const QString database = db::Database::FileName();
    if (name == database)
        return database;
    for (const QString& companion : {database + "-journal", database + "-wal", database + "-shm"})
        if (name.compare(companion, Qt::CaseInsensitive) == 0)
            return companion;
    return {};
}

// Why a journal beside the archive's database keeps it out: SQLite would undo its unfinished
// transaction only in part, or not as the journal says. Empty when the journal is whole or absent.
QString journalFault(const QString& journalPath)
{
    const QString name = rollbackJournal();
    const QString unplayable = "저장하다 만 자료를 되돌릴 수 없어 가져오지 않습니다.";
    switch (db::ReadJournal(journalPath)) {
    case db::JournalState::Whole:
        return {};
    case db::JournalState::SuperJournal:
        return QString("백업 파일의 %1 항목은 다른 파일을 가리키고 있어 가져올 수 없습니다.").arg(name);
    case db::JournalState::Unreadable:
        return QString("백업 파일의 %1 항목을 읽을 수 없습니다.").arg(name);
    case db::JournalState::Cut:
        return QString("백업 파일의 %1 항목이 중간에 끊겨 있습니다. %2").arg(name, unplayable);
    case db::JournalState::Damaged:
        return QString("백업 파일의 %1 항목이 손상되었습니다. %2").arg(name, unplayable);
    }
    return {};
}

// The archive's database is whole and has every table of the set, each with every field of its
// declaration in its type and width. Nothing in its schema runs while it is read.
QString checkExtracted(const QString& folder)
{
    if (!QFile::exists(QDir(folder).filePath(db::Database::FileName())))
        return QString("백업 파일에 자료 파일(%1)이 없습니다.").arg(db::Database::FileName());
    if (const QString fault = journalFault(QDir(folder).filePath(rollbackJournal())); !fault.isEmpty())
        return fault;
    try {
        const db::FileFault fault = db::CheckFile(folder, TableSet());
        switch (fault.kind) {
        case db::FileFault::Kind::None:
            return {};
        case db::FileFault::Kind::Damaged:
            return "백업 파일의 자료가 손상되었습니다.";
        case db::FileFault::Kind::MissingTable:
            return QString("백업 파일의 자료에 %1 테이블이 없습니다.").arg(fault.table);
        case db::FileFault::Kind::MissingField:
            return QString("백업 파일의 자료에서 %1 테이블에 %2 필드가 없습니다.").arg(fault.table, fault.field);
        case db::FileFault::Kind::FieldKind:
            return QString("백업 파일의 자료에서 %1 테이블의 %2 필드 형식이 맞지 않습니다.").arg(fault.table, fault.field);
        }
    } catch (const std::exception& e) {
        return QString("백업 파일의 자료를 열 수 없습니다: %1").arg(Dialogs::ErrorText(e));
    }
    return {};
}

// A database made afresh in `folder` with the program's own tables and indexes, holding the rows of
// the checked archive database in `extracted`. On the disk when this returns.
QString copyIntoFresh(const QString& extracted, const QString& folder)
{
    const QString path = QDir(folder).filePath(db::Database::FileName());
    try {
        db::CopyTables(extracted, folder, ShopFileTables());
    } catch (const std::exception& e) {
        return QString("백업 파일의 자료를 옮길 수 없습니다: %1").arg(Dialogs::ErrorText(e));
    }
    errno = 0;
    if (!disk::SyncFile(path) || !disk::SyncFolder(folder))
        return QString("자료 파일을 디스크에 저장할 수 없습니다: %1 (%2)").arg(native(path), disk::ErrorText(errno));
    return {};
}

// Renames like the system's rename: an existing target is replaced in one step.
QString moveFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    if (!ec)
        return {};
    return QString("파일을 옮길 수 없습니다: %1 → %2 (%3)")
        .arg(native(from), native(to), disk::ErrorText(ec.value(), QString::fromLocal8Bit(ec.message().c_str())));
}

// The work folders of a restore lie beside the data folder and begin with its name.
QString workPrefix(const QString& dataFolder) { return QFileInfo(dataFolder).fileName() + ".extract-"; }

// The swap of extracted files into the data folder, recorded in a journal beside the data folder
// before the first rename, so that a crash at any point can be undone at the next start: each file
// that an extracted one replaces waits in the undo folder until the journal is removed.
class Swap {
public:
    struct File {
        QString name;
        bool replaces = false;  // a file of this name was in the data folder
    };

    Swap(const QString& dataFolder, const QString& extracted)
        : data_(QFileInfo(dataFolder).absoluteFilePath()), parent_(QFileInfo(data_).absolutePath()),
          extracted_(QFileInfo(extracted).fileName()), undo_(extracted_ + ".undo")
    {
    }

    static QString JournalPath(const QString& dataFolder)
    {
        const QFileInfo data(QFileInfo(dataFolder).absoluteFilePath());
        return QDir(data.absolutePath()).filePath(data.fileName() + ".restore");
    }

    // The swap that the journal records; false with *error when the journal cannot be trusted.
    static bool Read(const QString& dataFolder, Swap* swap, QString* error)
    {
        QFile file(JournalPath(dataFolder));
        const auto bad = [&](const QString& why) {
            *error = QString("자료 복구 기록을 읽을 수 없습니다: %1 (%2)").arg(native(file.fileName()), why);
            return false;
        };
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            return bad(disk::ErrorText(errno, file.errorString()));
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        *swap = Swap(dataFolder, o.value("extracted").toString());
        const QString prefix = workPrefix(dataFolder);
        if (!swap->extracted_.startsWith(prefix) || swap->extracted_.contains('/') || o.value("undo").toString() != swap->undo_)
            return bad("폴더 이름");
        for (const QJsonValue& v : o.value("files").toArray()) {
            const File f{v.toObject().value("name").toString(), v.toObject().value("replaces").toBool()};
            if (!IsDataFile(f.name))
                return bad(f.name);
            swap->files_ << f;
        }
        return true;
    }

    QString undoFolder() const { return path(undo_); }

    // Records what will move; nothing in the data folder has changed when this fails. The journal
    // names the work folders, so their names are on the disk before it is written (syncing the
    // undo folder's parent puts the extracted folder's name there too).
    QString begin(const QStringList& names)
    {
        if (!disk::MakeFolder(path(undo_)))
            return QString("임시 폴더를 만들 수 없습니다: %1").arg(native(path(undo_)));
        QJsonArray files;
        for (const QString& name : names) {
            files_ << File{name, QFileInfo::exists(QDir(data_).filePath(name))};
            files.append(QJsonObject{{"name", name}, {"replaces", files_.last().replaces}});
        }
        const QByteArray bytes =
            QJsonDocument(QJsonObject{{"extracted", extracted_}, {"undo", undo_}, {"files", files}}).toJson();
        QSaveFile journal(JournalPath(data_));
        errno = 0;
        if (!journal.open(QIODevice::WriteOnly) || journal.write(bytes) != bytes.size() || !journal.commit()
            || !disk::SyncFolder(parent_))
            return QString("자료 복구 기록을 쓸 수 없습니다: %1 (%2)")
                .arg(native(journal.fileName()), disk::ErrorText(errno, journal.errorString()));
        return {};
    }

    // Puts every extracted file in place; the replaced ones go to the undo folder first, and each
    // move is on the disk before the next one takes its name. A move between two folders is on the
    // disk only once both are synced.
    QString run()
    {
        for (const File& f : std::as_const(files_)) {
            if (f.replaces) {
                if (const QString error = moveFile(QDir(data_).filePath(f.name), QDir(path(undo_)).filePath(f.name));
                    !error.isEmpty())
                    return error;
                if (const QString error = syncFolders({path(undo_), data_}); !error.isEmpty())
                    return error;
            }
            if (const QString error = moveFile(QDir(path(extracted_)).filePath(f.name), QDir(data_).filePath(f.name));
                !error.isEmpty())
                return error;
        }
        return syncFolders({path(extracted_), data_});
    }

    // Puts the data folder back as it was before run(), from wherever run() stopped; it may be
    // repeated. An error leaves the journal and the undo folder where they are.
    QString undo()
    {
        // The folders whose names changed; none when the swap never began.
        QStringList changed;
        for (const File& f : std::as_const(files_)) {
            const QString target = QDir(data_).filePath(f.name);
            const QString original = QDir(path(undo_)).filePath(f.name);
            if (f.replaces && QFileInfo::exists(original)) {
                if (const QString error = moveFile(original, target); !error.isEmpty())
                    return error;
                changed << path(undo_) << data_;
            } else if (!f.replaces && !QFileInfo::exists(QDir(path(extracted_)).filePath(f.name))
                       && QFileInfo::exists(target)) {
                if (!QFile::remove(target))
                    return QString("파일을 지울 수 없습니다: %1").arg(native(target));
                changed << data_;
            }
        }
        changed.removeDuplicates();
        return syncFolders(changed);
    }

    // The swap is over (done or undone): the journal goes first, then the work folders.
    void finish()
    {
        if (QFile::remove(JournalPath(data_)))
            disk::SyncFolder(parent_);
        QDir(path(extracted_)).removeRecursively();
        QDir(path(undo_)).removeRecursively();
    }

private:
    QString path(const QString& name) const { return QDir(parent_).filePath(name); }

    static QString syncFolders(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            errno = 0;
            if (!disk::SyncFolder(folder))
                return QString("자료 폴더를 디스크에 저장할 수 없습니다: %1 (%2)").arg(native(folder), disk::ErrorText(errno));
        }
        return {};
    }

    QString data_, parent_, extracted_, undo_;
    QList<File> files_;
};

// An undo that could not move the originals back: they wait in the undo folder, and the next start
// tries again.
QString undoFailedMessage(const Swap& swap, const QString& error)
{
    return QString("원래 자료를 제자리로 되돌리지 못했습니다. 원래 자료는 %1 폴더에 있습니다.\r"
                   "프로그램을 다시 시작하면 다시 되돌립니다.\r\r%2")
        .arg(native(swap.undoFolder()), error);
}

// An archive is assembled in "<name>.XXXXXX" beside it, which libzip writes through "<name>.XXXXXX.XXXXXX";
// a killed backup leaves them behind.
void removeUnfinishedArchives(const QString& backupFolder)
{
    static const QRegularExpression unfinished("^(Auto_)?\\d{5,6}_\\d{6}\\.zip(\\.[A-Za-z0-9]{6}){1,2}$");
    const QDir dir(backupFolder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (unfinished.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

// Keeps an archive that the wastebasket refused under a free name of its own in the same folder.
bool keepAside(const QString& path, QString* keptAs)
{
    const QFileInfo info(path);
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = info.dir().filePath(QString("%1 (%2).zip").arg(info.completeBaseName()).arg(n));
        if (!QFileInfo::exists(candidate) && moveFile(path, candidate).isEmpty()) {
            *keptAs = candidate;
            return true;
        }
    }
    return false;
}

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

QString RestoreRefusedMessage() { return "백업 파일을 복구하지 않았습니다. 가게의 자료는 그대로입니다."; }

archive::Result WriteBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when,
                            const QString& prefix, TDm* dm, QString* archivePath,
                            const archive::ProgressFn& progress)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return failure(QString("자료 폴더를 찾을 수 없습니다: %1").arg(native(dataFolder)));
    if (const QString reason = busyReason(dataFolder, dm); !reason.isEmpty())
        return failure(reason);
    if (!disk::MakeFolder(backupFolder))
        return failure(QString("백업 폴더를 만들 수 없습니다: %1").arg(native(backupFolder)));
    removeUnfinishedArchives(backupFolder);
    const QString path = QDir(backupFolder).filePath(ArchiveName(when, prefix));
    if (archivePath)
        *archivePath = path;
    // An earlier archive of this name stays recoverable: in the wastebasket, or when none can be had,
    // beside the new one under a name of its own.
    QString keptAs;
    if (QFile::exists(path) && !Shell::MoveToTrash(path) && !keepAside(path, &keptAs))
        return failure(QString("같은 이름의 이전 백업 파일을 옮길 수 없습니다: %1").arg(native(path)));
    archive::Result r = archive::ZipFolder(dataFolder, path, progress);
    if (!keptAs.isEmpty())
        r.notice = QString("같은 이름의 이전 백업 파일은 휴지통에 넣을 수 없어 %1(으)로 남겨 두었습니다.").arg(native(keptAs));
    return r;
}

RestoreResult RestoreBackup(const QString& archivePath, const QString& dataFolder, TDm* dm,
                            const archive::ProgressFn& progress)
{
    const auto ended = [](RestoreEnd end, const QString& error) {
        RestoreResult r;
        r.end = end;
        r.error = error;
        return r;
    };
    if (!disk::MakeFolder(dataFolder))
        return ended(RestoreEnd::Refused, QString("자료 폴더를 만들 수 없습니다: %1").arg(native(dataFolder)));
    QString archived;
    RestoreResult r;
    static_cast<archive::Result&>(r) =
        archive::ExtractToTempFolderBeside(archivePath, dataFolder, &archived, progress, dataFileName);
    if (!r.ok)
        return r;
    if (!r.skipped.isEmpty()) {
        QStringList named = r.skipped.mid(0, 10);
        if (r.skipped.size() > named.size())
            named << QString("외 %1개").arg(r.skipped.size() - named.size());
        r.notice = QString("백업 파일의 다음 항목은 자료 파일이 아니어서 가져오지 않았습니다: %1").arg(named.join(", "));
    }
    QString bad = checkExtracted(archived);
    const QFileInfo data(QFileInfo(dataFolder).absoluteFilePath());
    errno = 0;
    QTemporaryDir made(QDir(data.absolutePath()).filePath(workPrefix(dataFolder) + "XXXXXX"));
    const int madeError = errno;
    if (bad.isEmpty())
        bad = made.isValid() ? copyIntoFresh(archived, made.path())
                             : QString("임시 폴더를 만들 수 없습니다: %1 (%2)")
                                   .arg(native(data.absolutePath()), disk::ErrorText(madeError, made.errorString()));
    QDir(archived).removeRecursively();
    if (!bad.isEmpty())
        return ended(RestoreEnd::Refused, bad);
    const QString extracted = made.path();
    made.setAutoRemove(false);
    const QStringList names{db::Database::FileName()};
    closeData(dm);
    QString error;
    // A rollback journal beside the database would be played into the restored file when it opens.
    if (QFile::exists(QDir(dataFolder).filePath(rollbackJournal())))
        error = "자료 파일이 완전히 저장되지 않았습니다. 프로그램을 다시 시작한 뒤에 복구하세요.";
    Swap swap(dataFolder, extracted);
    if (error.isEmpty())
        error = swap.begin(names);
    if (!error.isEmpty()) {
        swap.finish();
        QString reopenError;
        return reopenData(dm, &reopenError) ? ended(RestoreEnd::Refused, error)
                                            : ended(RestoreEnd::Stuck, error + "\r" + reopenError);
    }
    error = swap.run();
    const bool notReopened = error.isEmpty() && !reopenData(dm, &error);
    if (notReopened)
        closeData(dm);
    if (!error.isEmpty()) {
        const RestoreEnd failed = notReopened ? RestoreEnd::RestoredNotOpened : RestoreEnd::Stuck;
        if (const QString undoError = swap.undo(); !undoError.isEmpty())
            // The data folder is incomplete: it stays closed, so that nothing makes an empty
            // database in it before the next start has put the originals back.
            return ended(failed, undoFailedMessage(swap, undoError) + "\r" + error);
        swap.finish();
        QString reopenError;
        if (!reopenData(dm, &reopenError))
            return ended(failed, error + "\r" + reopenError);
        return ended(notReopened ? RestoreEnd::RestoredNotOpened : RestoreEnd::Refused, error);
    }
    swap.finish();
    r.end = RestoreEnd::Restored;
    return r;
}

archive::Result RecoverInterruptedRestore(const QString& dataFolder)
{
    if (QFileInfo::exists(Swap::JournalPath(dataFolder))) {
        Swap swap(dataFolder, {});
        QString error;
        if (!Swap::Read(dataFolder, &swap, &error))
            return failure(error);
        if (const QString undoError = swap.undo(); !undoError.isEmpty())
            return failure(undoFailedMessage(swap, undoError));
        swap.finish();
    }
    // Work folders of a restore that ended before its journal was written, or after it was removed.
    const QFileInfo data(QFileInfo(dataFolder).absoluteFilePath());
    const QDir parent(data.absolutePath());
    for (const QString& name : parent.entryList({workPrefix(dataFolder) + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(parent.filePath(name)).removeRecursively();
    archive::Result r;
    r.ok = true;
    return r;
}

}
