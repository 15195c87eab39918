#pragma once
#include "platform/Archive.h"

#include <QDateTime>
#include <QString>

class TDm;

// The archive work of the backup and restore forms, callable without a window.
namespace backup {

// The settings' backup folder, or the program's folder followed by "Backup" when it is empty.
QString BackupFolder(const QString& setupBackupPath);
// The backup folder that the settings row of the data module names (empty row: the default).
QString BackupFolderOf(TDm* dm);

// "YYMMD_hhmmss.zip": two-digit year and month, the day without a leading zero, then the time.
QString ArchiveName(const QDateTime& when, const QString& prefix = {});

// Zips every file of dataFolder into a new archive in backupFolder (created when missing), named from
// `when`; an archive of the same name goes to the wastebasket first, or when none can be had, stays
// in the backup folder under a new name (told in the result's notice). What a killed backup left in
// the folder is removed. Refused while the data module's database has a transaction open or a
// rollback journal lies in the data folder, so an archive always holds a complete database.
// *archivePath gets the path as soon as it is known.
archive::Result WriteBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when,
                            const QString& prefix, TDm* dm, QString* archivePath,
                            const archive::ProgressFn& progress = {});

// How a restore ended.
enum class RestoreEnd {
    Restored,
    Refused,      // the archive was not taken: the data folder and its open tables are as they were
    RestoredNotOpened,  // the restored tables could not be opened (the originals are back where they could be)
    Stuck,        // the originals could not be put back or opened again: the tables stay closed
};
struct RestoreResult : archive::Result {
    RestoreEnd end = RestoreEnd::Refused;
};

// Brings the archive back over dataFolder: its database file is extracted beside the folder with the
// rollback journal or write-ahead log that lies beside it in the archive, in any letter case (every
// other entry is left unwritten and named in the result's notice), read as SQLite reads it (an
// unfinished transaction undone, committed rows of the log brought in; a journal that SQLite would
// play only in part is refused), checked to be whole and to hold every table of the set with every
// field, and its rows copied into a database made afresh with the program's own tables and indexes,
// so that nothing else of its schema comes along. That one is swapped in while the data module's
// connection is closed, and the tables reopened. The swap is recorded beside the data folder before
// its first rename, so a crash at any point is undone at the next start (RecoverInterruptedRestore).
// Any failure puts the data folder back as it was and reopens the tables on it; when the originals
// cannot be moved back, the tables stay closed and the error says where the originals wait.
RestoreResult RestoreBackup(const QString& archivePath, const QString& dataFolder, TDm* dm,
                            const archive::ProgressFn& progress = {});

// At start-up, before the table set is checked: undoes a restore that a crash left half done, and
// removes the work folders of earlier restores. False with the reason when the originals cannot be
// put back; the data folder must then not be used.
archive::Result RecoverInterruptedRestore(const QString& dataFolder);

// The messages the forms show.
QString ZippedMessage(int count);      // "<n> 개의 파일을 압축하였습니다."
QString RestoreFailedMessage();   // the restored tables could not be opened
QString RestoreRefusedMessage();  // the archive was not taken

}
