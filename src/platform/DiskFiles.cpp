/*
 * Wraps POSIX open, fsync and mkdir so that written data and new names reach the disk, and maps
 * errno values to Korean texts for the user. sync opens a path read-only (a folder with
 * O_DIRECTORY) and fsyncs it. MakeFolder creates the missing levels from the top down, syncing
 * each one's parent after it is made. ErrorText tries a full disk first, then the known error
 * numbers, then the caller's detail, then the bare number.
 */
#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace disk {
namespace {

bool sync(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // errno is saved across close so the caller sees the error from fsync, not one from close.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// The system's own texts are English.
QString meaning(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return "파일이나 폴더가 없습니다.";
    case EACCES:
    case EPERM: return "접근 권한이 없습니다.";
    case EROFS: return "읽기 전용 디스크입니다.";
    case EIO: return "디스크를 읽거나 쓰는 중에 오류가 났습니다.";
    case EEXIST: return "같은 이름의 파일이나 폴더가 이미 있습니다.";
    case EISDIR: return "파일이 아니라 폴더입니다.";
    case ENOTDIR: return "경로 중간에 폴더가 아닌 것이 있습니다.";
    case ENOTEMPTY: return "폴더가 비어 있지 않습니다.";
    case EBUSY:
    case ETXTBSY: return "다른 프로그램이 사용하고 있습니다.";
    case EMFILE:
    case ENFILE: return "열린 파일이 너무 많습니다.";
    case ENAMETOOLONG: return "이름이 너무 깁니다.";
    case EFBIG: return "파일이 너무 큽니다.";
    case ENOMEM: return "메모리가 부족합니다.";
    case EXDEV: return "다른 디스크로는 이름을 바꿔 옮길 수 없습니다.";
    }
    // An empty text for unlisted numbers lets ErrorText fall through to detail.
    return {};
}

}

bool IsFull(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool SyncFile(const QString& path) { return sync(path, 0); }

// An unopened device has handle -1 and gives false without calling fsync.
bool SyncFile(const QFileDevice& openFile) { return openFile.handle() >= 0 && ::fsync(openFile.handle()) == 0; }

bool SyncFolder(const QString& path) { return sync(path, O_DIRECTORY); }

bool MakeFolder(const QString& path)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    QStringList missing;
    // Walks up from the cleaned absolute path until an existing folder or the root, prepending
    // each level. For /a/b/c with only /a existing, missing is [/a/b, /a/b/c].
    for (QString level = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo(level).isDir();
         level = QFileInfo(level).absolutePath()) {
        if (QFileInfo(level).isRoot())
            break;
        missing.prepend(level);
    }
    for (const QString& level : std::as_const(missing)) {
        // EEXIST is accepted only when a folder now stands there; a file of that name fails, with
        // errno from mkdir.
        if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(level).isDir()))
            return false;
        // Syncing the parent puts the new folder's name on disk before anything is made inside it.
        if (!SyncFolder(QFileInfo(level).absolutePath()))
            return false;
    }
    return true;
}

QString ErrorText(int errorNumber, const QString& detail)
{
    if (IsFull(errorNumber))
        return "디스크 공간이 부족합니다.";
    if (const QString known = meaning(errorNumber); !known.isEmpty())
        return known;
    if (!detail.isEmpty())
        return detail;
    if (errorNumber == 0)
        return "알 수 없는 오류입니다.";
    return QString("시스템 오류 %1번입니다.").arg(errorNumber);
}

}
