#include "platform/DiskFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace disk {
namespace {

bool sync(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// A full disk, or a used-up quota.
bool isFull(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

}

bool SyncFile(const QString& path) { return sync(path, 0); }

bool SyncFile(const QFileDevice& openFile) { return openFile.handle() >= 0 && ::fsync(openFile.handle()) == 0; }

bool SyncFolder(const QString& path) { return sync(path, O_DIRECTORY); }

QString ErrorText(int errorNumber, const QString& detail)
{
    if (isFull(errorNumber))
        return QString::fromUtf8("디스크 공간이 부족합니다.");
    if (!detail.isEmpty())
        return detail;
    if (errorNumber == 0)
        return QString::fromUtf8("알 수 없는 오류입니다.");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

}
