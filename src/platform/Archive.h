#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Flat zip archives of one folder: the folder's own files under their bare names, each with its own
// modification time, compressed with deflate. Readable by any zip tool; names are stored in UTF-8.
namespace archive {

struct Progress {
    enum class Phase {
        FileBegins,  // a file is about to be taken (zip) or written (extract)
        Bytes,       // a chunk of the current file went through
        Saving,      // every file is in; the archive is being finished and moved to its name
    };
    Phase phase = Phase::FileBegins;
    QString fileName;
    int filesDone = 0;  // files completed before the current one
    int filesTotal = 0;
    qint64 fileBytesDone = 0;
    qint64 fileBytesTotal = 0;
    qint64 bytesDone = 0;  // of every file together
    qint64 bytesTotal = 0;
};
// Called on the caller's thread; a form repaints from it (and processes pending events).
using ProgressFn = std::function<void(const Progress&)>;

struct Result {
    bool ok = false;
    int fileCount = 0;  // files archived or extracted
    QString error;      // a Korean text for the user when !ok
    QString notice;     // a Korean remark for the user beside a success, or empty
    QStringList skipped;  // entries an extraction left out, by name
};

struct Entry {
    enum class Kind { File, Folder, Link };
    QString name;  // as stored: a folder entry ends with "/"
    Kind kind = Kind::File;
    qint64 size = 0;
    qint64 compressedSize = 0;
    QDateTime modified;
};

// Archives every file lying directly in folder (hidden ones too; subfolders are left out) into
// archivePath, replacing an archive of that name, at deflate's normal level. The archive is assembled
// in a temporary file "<archivePath>.XXXXXX" beside it, synced, and only then moved to its name, so a
// power cut leaves no archive or a whole one under that name; it is on the disk when this reports
// success. A failure leaves neither a half archive nor the temporary file, and an earlier archive of
// that name stays as it was.
Result ZipFolder(const QString& folder, const QString& archivePath, const ProgressFn& progress = {});

// The archive's entries in archive order; false with *error when it can't be read.
bool ListEntries(const QString& archivePath, QList<Entry>* entries, QString* error);

// Which entries to take and under what file name: the name, or empty to leave the entry out.
using TakeAs = std::function<QString(const Entry& entry)>;

// Extracts the archive's entries that `take` names (all of them under their own names without it)
// into a new folder created beside folder (in its parent folder) and gives its path in *tempFolder;
// each file is on the disk when this returns. The entries left out are never written and are listed
// in the result. The archive is refused before anything is written when an entry to take is a folder
// or a symbolic link, when the name it is to be written under is not a bare file name (a "/" or "\",
// "." or "..", a drive letter, a device name), when two entries to take would make the same file, or
// when the sizes it declares do not fit the disk or pass what deflate makes of any real file (a zip
// bomb). An entry is never written beyond its declared size, and a damaged entry (truncated, bad CRC,
// sizes unlike those declared) is refused as it is read. On any failure the new folder is removed
// again and folder itself is never touched.
Result ExtractToTempFolderBeside(const QString& archivePath, const QString& folder, QString* tempFolder,
                                 const ProgressFn& progress = {}, const TakeAs& take = {});

// Extracts the archive over folder (created when missing): its files replace the files of the same
// name, other files of folder stay. Nothing in folder changes unless the whole archive extracted
// cleanly beside it first; the files are on the disk under their names when this reports success.
Result ExtractInto(const QString& archivePath, const QString& folder, const ProgressFn& progress = {});

}
