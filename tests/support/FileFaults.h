#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// Faults at the file operations of a child process: the test binary runs one of its own tests again
// with tests/support/FileFaults.c preloaded, and that test arms it around the work it wants to break.
namespace faults {

// In the child: from now on count the operations that change the disk, log each to logPath when it is
// not empty, and end the process with SIGKILL right before operation number killAt (none for 0).
// Does nothing when the library is not preloaded.
void Arm(long killAt = 0, const QString& logPath = {});
// In the child: writes to files under folder fail with ENOSPC while armed.
void FillDisk(const QString& folder);
// In the child, before Arm(): keep under `shadow` what a disk may hold of `folder` (an absolute path)
// if the power went at any moment: each file as of its last fsync and as written, each folder's names
// before its first change, and every change of a name and every sync of a folder in order.
void WatchPower(const QString& folder, const QString& shadow);
// In the child: stops, giving the number of operations counted since Arm().
long Disarm();

// One disk that the power may leave: its folders and files by path under the watched folder.
struct Disk {
    QStringList folders;
    QMap<QString, QByteArray> files;
    // Makes `folder` (a new one) hold this disk; the error, or empty.
    QString make(const QString& folder) const;
};

// In the test, once the watching child has ended (killed or not): what its shadow says a disk may
// hold. The name changes that syncs forced (a move between two folders once both were synced) are
// kept; of the others every prefix in the order they were made, all but one and one alone; each file
// as synced, as written, torn (its earlier or its later changed sectors written) or as written at
// its synced length, all files alike, and each unsynced one beside each other choice for the rest
// with none and with all of those name changes.
class PowerLoss {
public:
    explicit PowerLoss(const QString& shadow);
    ~PowerLoss();
    // Why the shadow could not be read; empty when it was.
    QString error() const;
    // Each different disk, once, with a description of the first outcome that leaves it.
    QList<QPair<QString, Disk>> disks() const;

private:
    struct Shadow;
    std::unique_ptr<Shadow> s_;
};

// A plain copy of a folder with everything in it; false when something could not be copied.
bool CopyFolder(const QString& from, const QString& to);

struct ChildRun {
    bool killed = false;  // ended by SIGKILL
    int exitCode = -1;    // when it ended by itself
    QString output;
};
// Runs the (disabled) test `name` of this binary in a child process with the library preloaded and
// the extra environment.
ChildRun RunChildTest(const QString& name, const QMap<QString, QString>& environment = {});
// The same, started and left running, for tests that run several children at once.
void StartChildTest(QProcess& child, const QString& name, const QMap<QString, QString>& environment = {});

}
