#include "support/FileFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>

namespace faults {
namespace {
template <typename Fn>
Fn control(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}
}

void Arm(long killAt, const QString& logPath)
{
    if (auto arm = control<void (*)(long, const char*)>("velona_fault_arm"))
        arm(killAt, logPath.toLocal8Bit().constData());
}

void FillDisk(const QString& folder)
{
    if (auto fill = control<void (*)(const char*)>("velona_fault_fill"))
        fill(folder.toLocal8Bit().constData());
}

void WatchPower(const QString& folder, const QString& shadow)
{
    if (auto power = control<void (*)(const char*, const char*)>("velona_fault_power"))
        power(QFile::encodeName(folder).constData(), QFile::encodeName(shadow).constData());
}

long Disarm()
{
    auto disarm = control<long (*)()>("velona_fault_disarm");
    return disarm ? disarm() : 0;
}

void StartChildTest(QProcess& child, const QString& name, const QMap<QString, QString>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", VELONA_FILE_FAULTS);
    // The sanitizers' runtime must otherwise come first among the libraries.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name, "--gtest_also_run_disabled_tests"});
}

ChildRun RunChildTest(const QString& name, const QMap<QString, QString>& environment)
{
    QProcess child;
    StartChildTest(child, name, environment);
    ChildRun run;
    if (!child.waitForStarted(30000) || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = "the child did not finish: " + QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = run.killed ? -1 : child.exitCode();
    return run;
}

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            CopyFolder(entry.filePath(), to + "/" + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + "/" + entry.fileName());
    }
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One change of a name after its folder's last sync.
struct NameChange {
    long call;
    int folder;
    bool made;  // a name made or renamed to; otherwise one removed or renamed from
    QString kind, generation, name;
};

struct Shadow {
    QString watched;
    QMap<int, QString> folders;              // by index, the folder's path
    QMap<int, QList<QStringList>> listings;  // by index: kind ("f" or "d"), kept contents, name
    QList<NameChange> changes;               // in order
    QList<long> forced;                      // calls that a sync of one of their folders forced
    QList<long> unforced;                    // the other calls, in order
};

QString readShadow(const QString& shadow, Shadow* out)
{
    out->watched = QFile::decodeName(readAll(shadow + "/watched"));
    if (!QDir::isAbsolutePath(out->watched))
        return "no watched folder in " + shadow;
    const QDir listings(shadow + "/folders");
    for (const QString& name : listings.entryList(QDir::Files)) {
        QFile f(listings.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return "cannot read " + f.fileName();
        const QStringList lines = QFile::decodeName(f.readAll()).split('\n', Qt::SkipEmptyParts);
        out->folders[name.toInt()] = lines.value(0);
        QList<QStringList>& names = out->listings[name.toInt()];
        for (qsizetype i = 1; i < lines.size(); ++i)
            names << QStringList{lines[i].section(' ', 0, 0), lines[i].section(' ', 1, 1), lines[i].section(' ', 2)};
    }
    const QStringList lines = QFile::decodeName(readAll(shadow + "/names")).split('\n', Qt::SkipEmptyParts);
    QMap<int, qsizetype> lastSync;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("s "))
            lastSync[lines[i].mid(2).toInt()] = i;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith("s "))
            continue;
        const bool made = line.startsWith("a ");
        NameChange c{line.section(' ', 1, 1).toLong(), line.section(' ', 2, 2).toInt(), made, {}, {}, {}};
        if (made) {
            c.kind = line.section(' ', 3, 3);
            c.generation = line.section(' ', 4, 4);
            c.name = line.section(' ', 5);
        } else {
            c.name = line.section(' ', 3);
        }
        // In the listing that its folder's last sync wrote: the whole call is on the disk.
        if (i < lastSync.value(c.folder, -1)) {
            if (!out->forced.contains(c.call))
                out->forced << c.call;
            continue;
        }
        out->changes << c;
    }
    for (const NameChange& c : std::as_const(out->changes))
        if (!out->forced.contains(c.call) && !out->unforced.contains(c.call))
            out->unforced << c.call;
    return {};
}

bool kept(const Shadow& s, long call, const DiskOutcome& outcome)
{
    if (s.forced.contains(call))
        return true;
    const qsizetype i = s.unforced.indexOf(call);
    switch (outcome.names) {
    case DiskOutcome::Names::Synced: return false;
    case DiskOutcome::Names::All: return true;
    case DiskOutcome::Names::AllBut: return i != outcome.call;
    case DiskOutcome::Names::Only: return i == outcome.call;
    }
    return false;
}

constexpr qsizetype Sector = 512;

// The written bytes with the later half of the sectors that differ from the synced ones as synced
// (zeros past the synced end).
QByteArray tornBetween(const QByteArray& synced, const QByteArray& written)
{
    QList<qsizetype> changed;
    for (qsizetype at = 0; at < written.size(); at += Sector)
        if (written.mid(at, Sector) != synced.mid(at, Sector))
            changed << at;
    QByteArray out = written;
    for (qsizetype i = changed.size() / 2; i < changed.size(); ++i) {
        const qsizetype length = std::min(Sector, written.size() - changed[i]);
        QByteArray old = synced.mid(changed[i], length);
        old.append(QByteArray(length - old.size(), '\0'));
        out.replace(changed[i], length, old);
    }
    return out;
}

// Each file's contents by the number the child kept them under; as last written, where a file that
// still has a name is found by its inode.
class Contents {
public:
    Contents(const QString& shadow, const QString& watched) : shadow_(shadow)
    {
        QHash<QPair<quint64, quint64>, QString> latest;
        for (const QString& line : QString::fromLatin1(readAll(shadow + "/inodes")).split('\n', Qt::SkipEmptyParts))
            latest[{line.section(' ', 1, 1).toULongLong(), line.section(' ', 2, 2).toULongLong()}] = line.section(' ', 0, 0);
        QDirIterator it(watched, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st;
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
                if (const QString g = latest.value({quint64(st.st_dev), quint64(st.st_ino)}); !g.isEmpty())
                    paths_[g] = path;
        }
    }
    QByteArray of(const QString& generation, DiskOutcome::Data data) const
    {
        const QByteArray synced = readAll(shadow_ + "/files/" + generation);
        if (data == DiskOutcome::Data::Synced)
            return synced;
        const QString gone = shadow_ + "/files/" + generation + ".now";
        const QByteArray written = QFile::exists(gone)                ? readAll(gone)
                                   : paths_.contains(generation) ? readAll(paths_[generation])
                                                                 : synced;
        return data == DiskOutcome::Data::Written ? written : tornBetween(synced, written);
    }

private:
    QString shadow_;
    QHash<QString, QString> paths_;
};

}

QList<DiskOutcome> Outcomes(const QString& shadow)
{
    Shadow s;
    readShadow(shadow, &s);
    const int calls = int(s.unforced.size());
    QList<DiskOutcome> outcomes;
    for (const DiskOutcome::Data data : {DiskOutcome::Data::Synced, DiskOutcome::Data::Written, DiskOutcome::Data::Torn}) {
        outcomes << DiskOutcome{DiskOutcome::Names::Synced, 0, data};
        if (calls > 0)
            outcomes << DiskOutcome{DiskOutcome::Names::All, 0, data};
        for (int i = 0; calls > 1 && i < calls; ++i)
            outcomes << DiskOutcome{DiskOutcome::Names::AllBut, i, data} << DiskOutcome{DiskOutcome::Names::Only, i, data};
    }
    return outcomes;
}

QString Describe(const QString& shadow, const DiskOutcome& outcome)
{
    Shadow s;
    readShadow(shadow, &s);
    QStringList call;
    for (const NameChange& c : std::as_const(s.changes))
        if (c.call == s.unforced.value(outcome.call))
            call << (c.made ? "+" : "-") + s.folders.value(c.folder) + "/" + c.name;
    const QString data = QStringList{"as synced", "as written", "torn"}.value(int(outcome.data));
    switch (outcome.names) {
    case DiskOutcome::Names::Synced: return "synced names, data " + data;
    case DiskOutcome::Names::All: return "every name change, data " + data;
    case DiskOutcome::Names::AllBut: return QString("every name change but %1, data %2").arg(call.join(' '), data);
    case DiskOutcome::Names::Only: return QString("only the name change %1, data %2").arg(call.join(' '), data);
    }
    return {};
}

QString CutPower(const QString& shadow, const QString& copy, const DiskOutcome& outcome)
{
    Shadow s;
    if (const QString error = readShadow(shadow, &s); !error.isEmpty())
        return error;
    CopyFolder(s.watched, copy);
    const Contents contents(shadow, s.watched);
    QList<int> order = s.folders.keys();
    // Outer folders first: a folder whose name did not reach the disk is gone with it.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return s.folders[a].size() < s.folders[b].size(); });
    for (const int index : std::as_const(order)) {
        QDir dir(copy + s.folders[index].mid(s.watched.size()));
        if (!dir.exists())
            continue;
        QList<QStringList> names = s.listings[index];
        for (const NameChange& c : std::as_const(s.changes)) {
            if (c.folder != index || !kept(s, c.call, outcome))
                continue;
            names.removeIf([&](const QStringList& n) { return n[2] == c.name; });
            if (c.made)
                names << QStringList{c.kind, c.generation, c.name};
        }
        QStringList durable;
        for (const QStringList& n : std::as_const(names))
            durable << n[2];
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (durable.contains(name))
                continue;
            const QString path = dir.filePath(name);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? !QDir(path).removeRecursively() : !QFile::remove(path))
                return "cannot remove " + path;
        }
        for (const QStringList& n : std::as_const(names)) {
            const QString path = dir.filePath(n[2]);
            if (n[0] == "d") {
                if (!QFileInfo(path).isDir() && (QFile::remove(path), !dir.mkpath(n[2])))
                    return "cannot make " + path;
                continue;
            }
            if (n[1] == "0")
                continue;  // not a file the child met
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents.of(n[1], outcome.data)) < 0)
                return "cannot write " + path;
        }
    }
    return {};
}

}
