#pragma once
#include <QString>

class QFileDevice;

// What makes written files last: their data and their names on the disk before the program reports
// them done, and a full disk named as such.
namespace disk {

// Flushes a file's data to the disk; false when that fails.
bool SyncFile(const QString& path);
bool SyncFile(const QFileDevice& openFile);
// Flushes a folder's entries, so that the names renames and new files put there survive a power cut.
bool SyncFolder(const QString& path);
// Makes the folder with the missing folders above it, each new one's name put on the disk (its
// parent synced) before anything is made in it; true when the folder is there. errno tells a failure.
bool MakeFolder(const QString& path);

// A full disk, or a used-up quota.
bool IsFull(int errorNumber);

// The user's text for a failed file operation, in Korean: "디스크 공간이 부족합니다." for a full disk,
// the meaning of the other common error numbers, otherwise `detail` (the library's own text) or,
// when that is empty, the error number. An error number of 0 with no detail gives "알 수 없는 오류입니다.".
QString ErrorText(int errorNumber, const QString& detail = {});

}
