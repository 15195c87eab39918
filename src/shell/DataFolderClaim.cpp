/*
 * Claims the data folder in a fixed order: first the folder lock, then the undoing of a half-done
 * restore, then the recovery of a photo rename. The lock is kept for the run only when both the
 * lock and the restore recovery succeed.
 */
#include "shell/DataFolderClaim.h"

#include "data/PhotoFiles.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "shell/BackupArchive.h"

#include <QDir>

DataFolderClaim::DataFolderClaim() = default;
DataFolderClaim::~DataFolderClaim() = default;

bool DataFolderClaim::Take(const QString& dataFolder)
{
    // The lock stays in a local until the end. A Take that fails destroys it on return, and only
    // success moves it into lock_.
    auto lock = std::make_unique<FolderLock>(dataFolder);
    if (!lock->IsHeld()) {
        Dialogs::Error(QString("다른 고객관리 프로그램이 이 자료 폴더를 사용하고 있습니다.\r%1\r\r"
                               "한 자료 폴더는 한 프로그램에서만 쓸 수 있습니다. 다른 프로그램을 닫은 뒤에 다시 시작하세요.")
                           .arg(QDir::toNativeSeparators(dataFolder)));
        return false;
    }
    // Recovery runs while the lock is held, so no other program can open the folder in its
    // half-restored state.
    if (const archive::Result r = backup::RecoverInterruptedRestore(dataFolder); !r.ok) {
        Dialogs::Error(r.error);
        return false;
    }
    // A photo left under its old name only; the shop can work on.
    if (const QString error = RecoverPhotoRename(dataFolder); !error.isEmpty())
        Dialogs::Warning(error);
    lock_ = std::move(lock);
    return true;
}
