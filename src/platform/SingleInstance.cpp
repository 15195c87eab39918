/*
 * Provides two exclusive locks: a named lock file in the runtime or temp folder for one program
 * instance, and a flock on a folder's own descriptor that is released when the descriptor closes.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    lock_ = std::make_unique<QLockFile>(QDir(dir).filePath(name + ".lock"));
    // A lock left by a crashed process is taken over; a live holder keeps it.
    lock_->setStaleLockTime(0);
    // A zero wait lets a second process learn at once; the outcome is fixed at construction.
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

FolderLock::FolderLock(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // LOCK_NB fails at once when another holder has the lock; on success the descriptor stays
    // open, since closing it releases the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
