#pragma once
#include <QList>
#include <QMap>
#include <QString>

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
// In the child, before Arm(): keep under `shadow` what a disk would hold of `folder` (an absolute
// path) if the power went at any moment: files as of their last fsync, names as of their folder's.
void WatchPower(const QString& folder, const QString& shadow);
// In the child: stops, giving the number of operations counted since Arm().
long Disarm();

// What a disk may hold after the power went: the synced state and a subset of what no sync forced.
struct DiskOutcome {
    enum class Names {
        Synced,  // no name change that no sync forced
        All,     // every one
        AllBut,  // every one but the call numbered `call`
        Only,    // the call numbered `call` alone
    };
    enum class Data {
        Synced,   // each file as of its last sync
        Written,  // each file as last written
        Torn,     // the first half of each file's changed sectors as written, the rest as synced
    };
    Names names = Names::Synced;
    int call = 0;  // counted from 0 over the calls that changed names unforced
    Data data = Data::Synced;
};
// Every outcome tried for one cut: each choice of names with each choice of data.
QList<DiskOutcome> Outcomes(const QString& shadow);
QString Describe(const QString& shadow, const DiskOutcome& outcome);

// In the test, once the watching child has ended (killed or not): makes `copy` (a new folder) hold
// what the disk would hold of the watched folder under `outcome`. Empty, or what could not be made.
QString CutPower(const QString& shadow, const QString& copy, const DiskOutcome& outcome = {});

// A plain copy of a folder with everything in it.
void CopyFolder(const QString& from, const QString& to);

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
