/*
 * Maps a customer number to its photo file and renames that file when the number changes.
 * PhotoRename records the rename as a small JSON journal beside the data folder in Begin, renames
 * the file and deletes the journal in Finish, or only deletes it in Drop. RecoverPhotoRename reads
 * a journal left by a crash and asks the Gomast table whether the new number was committed before
 * finishing or dropping it. Names from a number or a journal are checked to be plain file names,
 * without separators, colons, "." or "..".
 */
#include "data/PhotoFiles.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>

namespace {

bool isPlainName(const QString& name)
{
    // Rejects empty names, the two dot names and any name holding a slash, backslash or colon.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
        && !name.contains(':');
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}

QString PhotoPath(const QString& fileName) { return isPlainName(fileName) ? ImagesPath + fileName : QString(); }

QString PhotoFileName(const QString& gono)
{
    const QString name = gono + ".jpg";
    // Example: gono "A..1" gives "A..1.jpg", which passes the plain-name check but is refused by
    // the ".." test; an empty number is refused as well.
    return gono.isEmpty() || PhotoPath(name).isEmpty() || gono.contains("..") ? QString() : name;
}

PhotoRename::PhotoRename(const QString& dataFolder, const QString& from, const QString& to, const QString& newGono)
    : dataFolder_(QFileInfo(dataFolder).absoluteFilePath()), from_(from), to_(to), gono_(newGono)
{
}

QString PhotoRename::journalPath() const
{
    const QFileInfo data(dataFolder_);
    // For data folder "C:/Shop/Data" the journal is "C:/Shop/Data.photo", a sibling of the folder
    // rather than a file inside it.
    return QDir(data.absolutePath()).filePath(data.fileName() + ".photo");
}

QString PhotoRename::Begin()
{
    const QByteArray bytes = QJsonDocument(QJsonObject{{"from", from_}, {"to", to_}, {"gono", gono_}}).toJson();
    QSaveFile journal(journalPath());
    // errno is cleared so that a value left by earlier calls is not reported as this write's
    // cause.
    errno = 0;
    // The journal counts as recorded only once the file is committed and its folder synced, so a
    // crash after an empty return still finds it.
    if (!journal.open(QIODevice::WriteOnly) || journal.write(bytes) != bytes.size() || !journal.commit()
        || !disk::SyncFolder(QFileInfo(journalPath()).absolutePath()))
        return QString("사진 이름 변경 기록을 쓸 수 없습니다: %1 (%2)")
            .arg(native(journalPath()), disk::ErrorText(errno, journal.errorString()));
    return {};
}

QString PhotoRename::Finish()
{
    const QDir images(ImagesPathOf(dataFolder_));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(images.filePath(from_).toStdU16String()),
                            std::filesystem::path(images.filePath(to_).toStdU16String()), ec);
    // The rename's error code is passed on through errno for the message.
    errno = ec.value();
    if (ec || !disk::SyncFolder(images.path()))
        return QString("사진 파일의 이름을 바꿀 수 없습니다: %1 → %2 (%3)")
            .arg(native(images.filePath(from_)), to_, disk::ErrorText(errno, QString::fromLocal8Bit(ec.message().c_str())));
    // The journal goes only after the images folder is synced; on any failure above it stays for
    // the next start.
    Drop();
    return {};
}

void PhotoRename::Drop()
{
    if (QFile::remove(journalPath()))
        disk::SyncFolder(QFileInfo(journalPath()).absolutePath());
}

QString RecoverPhotoRename(const QString& dataFolder)
{
    PhotoRename rename(dataFolder, {}, {}, {});
    QFile file(rename.journalPath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QString("사진 이름 변경 기록을 읽을 수 없습니다: %1 (%2)").arg(native(file.fileName()), file.errorString());
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    rename.from_ = o.value("from").toString();
    rename.to_ = o.value("to").toString();
    rename.gono_ = o.value("gono").toString();
    bool committed = false;
    // Names that are not plain are never renamed: committed stays false and the journal is dropped
    // below.
    if (isPlainName(rename.from_) && isPlainName(rename.to_)) {
        try {
            db::Database database;
            database.Open(dataFolder);
            db::Statement st(database.Handle(), "SELECT 1 FROM Gomast WHERE Gono = ?1");
            st.Bind(1, rename.gono_);
            // A Gomast row with the new number means the changed rows were committed.
            committed = st.Step();
        } catch (const std::exception& e) {
            return QString("사진 이름 변경을 마치지 못했습니다.\r\r%1").arg(Dialogs::ErrorText(e));
        }
    }
    // Finish runs only when the old file still exists; when the rename had already happened before
    // the crash, only the journal is dropped.
    if (committed && QFileInfo::exists(QDir(ImagesPathOf(rename.dataFolder_)).filePath(rename.from_)))
        return rename.Finish();
    rename.Drop();
    return {};
}
