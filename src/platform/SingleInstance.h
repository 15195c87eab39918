#pragma once
#include <QString>

#include <memory>

class QLockFile;

// Holds the program's named lock for its lifetime; a second process learns at once that it is second.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock (it is the first instance).
    bool IsFirst() const { return first_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

// Holds an exclusive lock on a folder itself for its lifetime, whatever session or user asks, without
// adding a file to it. The system lets the lock go when the holder ends, also in a crash.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when this object holds the lock; false when another holder has it (or the folder is missing).
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
