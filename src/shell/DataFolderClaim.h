#pragma once
#include <QString>

#include <memory>

class FolderLock;

// The start-up's hold on the data folder, taken once the folder is known and before any table is
// touched: the folder's own lock, so that one program works on a data folder whatever session or user
// starts another, then the recovery of a restore or a photo rename that a crash left half done.
// Kept for the run.
class DataFolderClaim {
public:
    DataFolderClaim();
    ~DataFolderClaim();

    // False when the program must end; the reason has been shown.
    bool Take(const QString& dataFolder);

private:
    std::unique_ptr<FolderLock> lock_;
};
