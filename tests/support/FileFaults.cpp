#include "support/FileFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QProcess>

#include <algorithm>
#include <functional>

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

bool CopyFolder(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            ok = CopyFolder(entry.filePath(), to + "/" + entry.fileName()) && ok;
        else
            ok = QFile::copy(entry.filePath(), to + "/" + entry.fileName()) && ok;
    }
    return ok;
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A path under the watched folder, relative to it ("" for the folder itself).
QString parentOf(const QString& path) { return path.contains('/') ? path.section('/', 0, -2) : QString(); }
QString under(const QString& folder, const QString& name) { return folder.isEmpty() ? name : folder + "/" + name; }

// One name in a folder: a file ('f', with the number its contents are kept under; 0 for one the
// child never met) or a folder ('d').
struct Name {
    QChar kind;
    long generation = 0;
    QString name;
};

// A line of the shadow's "names": a name made ('a') or taken away ('r') by a call, or a folder synced ('s').
struct Line {
    QChar op;
    long call = 0;
    int folder = 0;
    Name entry;
};

// One choice of what the disk holds: which of the name changes that no sync forced, and which bytes
// of each file.
struct DiskOutcome {
    enum class Names {
        Prefix,  // the first `count` of them, in the order they were made
        AllBut,  // every one but the one numbered `count` (from 0)
        Only,    // the one numbered `count` alone
    };
    enum class Data {
        Synced,     // as of the file's last sync
        Written,    // as last written
        TornEarly,  // the earlier half of the sectors that differ as written, the rest as synced
        TornLate,   // the later half of the sectors that differ as written, the earlier as synced
        OldLength,  // as written, at the length of its last sync
    };
    Names names = Names::Prefix;
    int count = 0;
    Data data = Data::Synced;  // of every file but `file`
    long file = 0;             // the file (by the number the shadow keeps it under) whose data is `fileData`; 0 for none
    Data fileData = Data::Synced;
};

constexpr qsizetype Sector = 512;

// The written bytes with one half of the sectors that differ from the synced ones (the later half
// when the earlier is kept, else the earlier) as synced, zeros past the synced end.
QByteArray tornBetween(const QByteArray& synced, const QByteArray& written, bool earlierKept)
{
    QList<qsizetype> changed;
    for (qsizetype at = 0; at < written.size(); at += Sector)
        if (written.mid(at, Sector) != synced.mid(at, Sector))
            changed << at;
    const qsizetype half = changed.size() / 2;
    QByteArray out = written;
    for (qsizetype i = earlierKept ? half : 0; i < (earlierKept ? changed.size() : half); ++i) {
        const qsizetype length = std::min(Sector, written.size() - changed[i]);
        QByteArray old = synced.mid(changed[i], length);
        old.append(QByteArray(length - old.size(), '\0'));
        out.replace(changed[i], length, old);
    }
    return out;
}

QString dataText(DiskOutcome::Data data)
{
    switch (data) {
    case DiskOutcome::Data::Synced: return "as synced";
    case DiskOutcome::Data::Written: return "as written";
    case DiskOutcome::Data::TornEarly: return "torn (earlier sectors written)";
    case DiskOutcome::Data::TornLate: return "torn (later sectors written)";
    case DiskOutcome::Data::OldLength: return "as written at the synced length";
    }
    return {};
}

constexpr DiskOutcome::Data AllData[] = {DiskOutcome::Data::Synced, DiskOutcome::Data::Written, DiskOutcome::Data::TornEarly,
                                         DiskOutcome::Data::TornLate, DiskOutcome::Data::OldLength};

}

struct PowerLoss::Shadow {
    QString path, watched, error;
    QMap<int, QString> folders;        // by index, the folder's path relative to the watched one
    QMap<int, QList<Name>> listings;   // by index, the names before the folder's first change
    QList<Line> lines;                 // in order
    QHash<int, QList<Line>> changes;   // by folder, the lines that change its names, in order
    QList<long> unforced;              // the calls that no sync forced, in order
    QSet<long> forced;
    Disk left;                         // the watched folder as the child left it
    QMap<QString, QByteArray> leftHashes;  // of each file that the child left
    QHash<long, QByteArray> synced, written;
    // A file's bytes under one choice, with their hash.
    struct Bytes {
        QByteArray data, hash;
    };
    mutable QHash<QPair<long, int>, Bytes> chosen;
    // A disk with the hash of each of its files.
    struct Built {
        Disk disk;
        QMap<QString, QByteArray> hashes;
        QByteArray digest() const;
    };

    bool read();
    QSet<long> kept(const DiskOutcome& outcome) const;
    const Bytes& data(long generation, DiskOutcome::Data data) const;
    Built disk(const QSet<long>& kept, const std::function<DiskOutcome::Data(long)>& data) const;
    Built disk(const DiskOutcome& outcome) const
    {
        return disk(kept(outcome), [&](long g) { return g == outcome.file ? outcome.fileData : outcome.data; });
    }
    QString named(long generation) const;
    QString callText(long call) const;
    QList<DiskOutcome> outcomes() const;
    QString describe(const DiskOutcome& outcome) const;
};

bool PowerLoss::Shadow::read()
{
    const auto fail = [&](const QString& why) {
        error = why;
        return false;
    };
    watched = QFile::decodeName(readAll(path + "/watched"));
    if (!QDir::isAbsolutePath(watched))
        return fail("no watched folder in " + path);
    const auto relative = [&](const QString& absolute) { return absolute.mid(watched.size() + 1); };
    const QDir listingFolder(path + "/folders");
    for (const QString& name : listingFolder.entryList(QDir::Files)) {
        QFile f(listingFolder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return fail("cannot read " + f.fileName());
        const QStringList rows = QFile::decodeName(f.readAll()).split('\n', Qt::SkipEmptyParts);
        folders[name.toInt()] = relative(rows.value(0));
        QList<Name>& names = listings[name.toInt()];
        for (qsizetype i = 1; i < rows.size(); ++i)
            names << Name{rows[i][0], rows[i].section(' ', 1, 1).toLong(), rows[i].section(' ', 2)};
    }
    // By folder, the last line that syncs it; by call, its folders and its last line in each.
    QHash<int, qsizetype> lastSync;
    QMap<long, QHash<int, qsizetype>> calls;
    for (const QString& row : QFile::decodeName(readAll(path + "/names")).split('\n', Qt::SkipEmptyParts)) {
        Line line{row[0], 0, 0, {}};
        if (line.op == 's') {
            line.folder = row.section(' ', 1, 1).toInt();
            lastSync[line.folder] = lines.size();
        } else {
            line.call = row.section(' ', 1, 1).toLong();
            line.folder = row.section(' ', 2, 2).toInt();
            line.entry = line.op == 'a' ? Name{row.section(' ', 3, 3)[0], row.section(' ', 4, 4).toLong(), row.section(' ', 5)}
                                        : Name{{}, 0, row.section(' ', 3)};
            calls[line.call][line.folder] = lines.size();
            changes[line.folder] << line;
        }
        lines << line;
    }
    // A call is on the disk once every folder it changed was synced after it.
    QList<std::pair<qsizetype, long>> order;
    for (auto call = calls.begin(); call != calls.end(); ++call) {
        bool all = true;
        qsizetype first = lines.size();
        for (auto at = call->begin(); at != call->end(); ++at) {
            all = all && lastSync.value(at.key(), -1) > at.value();
            first = std::min(first, at.value());
        }
        if (all)
            forced.insert(call.key());
        else
            order.append({first, call.key()});
    }
    std::sort(order.begin(), order.end());
    for (const auto& [first, call] : std::as_const(order))
        unforced << call;

    // What the child left, and each file's bytes as synced and as written (where it still has a
    // name, found by its inode).
    QHash<QPair<quint64, quint64>, long> byInode;
    for (const QString& row : QString::fromLatin1(readAll(path + "/inodes")).split('\n', Qt::SkipEmptyParts))
        byInode[{row.section(' ', 1, 1).toULongLong(), row.section(' ', 2, 2).toULongLong()}] = row.section(' ', 0, 0).toLong();
    QDirIterator it(watched, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        if (info.isDir() && !info.isSymLink()) {
            left.folders << relative(file);
            continue;
        }
        left.files[relative(file)] = readAll(file);
        leftHashes[relative(file)] = QCryptographicHash::hash(left.files[relative(file)], QCryptographicHash::Sha1);
        struct stat st;
        if (::lstat(QFile::encodeName(file).constData(), &st) == 0)
            if (const long g = byInode.value({quint64(st.st_dev), quint64(st.st_ino)}); g != 0)
                written[g] = left.files[relative(file)];
    }
    left.folders.sort();
    for (const QString& name : QDir(path + "/files").entryList(QDir::Files)) {
        if (name.endsWith(".now"))
            written[name.chopped(4).toLong()] = readAll(path + "/files/" + name);
        else
            synced[name.toLong()] = readAll(path + "/files/" + name);
    }
    return true;
}

QSet<long> PowerLoss::Shadow::kept(const DiskOutcome& outcome) const
{
    QSet<long> calls = forced;
    for (qsizetype i = 0; i < unforced.size(); ++i) {
        const bool keep = outcome.names == DiskOutcome::Names::Prefix ? i < outcome.count
                          : outcome.names == DiskOutcome::Names::AllBut ? i != outcome.count
                                                                        : i == outcome.count;
        if (keep)
            calls.insert(unforced[i]);
    }
    return calls;
}

const PowerLoss::Shadow::Bytes& PowerLoss::Shadow::data(long generation, DiskOutcome::Data choice) const
{
    const QPair<long, int> key{generation, int(choice)};
    if (const auto found = chosen.constFind(key); found != chosen.constEnd())
        return *found;
    const QByteArray before = synced.value(generation);
    const QByteArray after = written.value(generation, before);
    QByteArray bytes;
    switch (choice) {
    case DiskOutcome::Data::Synced: bytes = before; break;
    case DiskOutcome::Data::Written: bytes = after; break;
    case DiskOutcome::Data::TornEarly: bytes = tornBetween(before, after, true); break;
    case DiskOutcome::Data::TornLate: bytes = tornBetween(before, after, false); break;
    case DiskOutcome::Data::OldLength: bytes = after.left(before.size()) + before.mid(after.size()); break;
    }
    return chosen[key] = Bytes{bytes, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)};
}

PowerLoss::Shadow::Built PowerLoss::Shadow::disk(const QSet<long>& kept,
                                                 const std::function<DiskOutcome::Data(long)>& choice) const
{
    Built built{left, leftHashes};
    Disk& d = built.disk;
    const auto removeFile = [&](const QString& at) {
        d.files.remove(at);
        built.hashes.remove(at);
    };
    const auto removeTree = [&](const QString& at) {
        removeFile(at);
        d.folders.removeIf([&](const QString& f) { return f == at || f.startsWith(at + "/"); });
        for (const QString& file : d.files.keys())
            if (file.startsWith(at + "/"))
                removeFile(file);
    };
    QList<int> order = folders.keys();
    // Outer folders first: a folder whose name did not reach the disk is gone with it.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return folders[a].size() < folders[b].size(); });
    for (const int index : std::as_const(order)) {
        const QString folder = folders[index];
        if (!folder.isEmpty() && !d.folders.contains(folder))
            continue;
        QList<Name> names = listings.value(index);
        for (const Line& line : changes.value(index)) {
            if (!kept.contains(line.call))
                continue;
            names.removeIf([&](const Name& n) { return n.name == line.entry.name; });
            if (line.op == 'a')
                names << line.entry;
        }
        QSet<QString> durable;
        for (const Name& n : std::as_const(names))
            durable.insert(n.name);
        QStringList present;
        for (const QString& f : std::as_const(d.folders))
            if (parentOf(f) == folder && f != folder)
                present << f;
        for (auto file = d.files.cbegin(); file != d.files.cend(); ++file)
            if (parentOf(file.key()) == folder)
                present << file.key();
        for (const QString& at : std::as_const(present))
            if (!durable.contains(at.section('/', -1)))
                removeTree(at);
        for (const Name& n : std::as_const(names)) {
            const QString at = under(folder, n.name);
            if (n.kind == 'd') {
                removeFile(at);
                if (!d.folders.contains(at))
                    d.folders << at;
            } else if (n.generation != 0) {
                if (d.folders.contains(at))
                    removeTree(at);
                const Bytes& bytes = data(n.generation, choice(n.generation));
                d.files[at] = bytes.data;
                built.hashes[at] = bytes.hash;
            }
        }
    }
    d.folders.sort();
    return built;
}

QByteArray PowerLoss::Shadow::Built::digest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& folder : disk.folders)
        hash.addData(QByteArray("d") + folder.toUtf8() + '\0');
    for (auto file = hashes.cbegin(); file != hashes.cend(); ++file)
        hash.addData(QByteArray("f") + file.key().toUtf8() + '\0' + *file);
    return hash.result();
}

QString PowerLoss::Shadow::named(long generation) const
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].op == 'a' && lines[i].entry.kind == 'f' && lines[i].entry.generation == generation)
            return under(folders.value(lines[i].folder), lines[i].entry.name);
    for (auto listing = listings.cbegin(); listing != listings.cend(); ++listing)
        for (const Name& n : *listing)
            if (n.kind == 'f' && n.generation == generation)
                return under(folders.value(listing.key()), n.name);
    return QString("file %1").arg(generation);
}

QString PowerLoss::Shadow::callText(long call) const
{
    QStringList parts;
    for (const Line& line : lines)
        if (line.op != 's' && line.call == call)
            parts << (line.op == 'a' ? "+" : "-") + under(folders.value(line.folder), line.entry.name);
    return parts.join(' ');
}

PowerLoss::PowerLoss(const QString& shadow) : s_(std::make_unique<Shadow>())
{
    s_->path = shadow;
    s_->read();
}

PowerLoss::~PowerLoss() = default;

QString PowerLoss::error() const { return s_->error; }

QList<DiskOutcome> PowerLoss::Shadow::outcomes() const
{
    const int n = int(unforced.size());
    QList<DiskOutcome> names;
    for (int k = 0; k <= n; ++k)
        names << DiskOutcome{DiskOutcome::Names::Prefix, k};
    // With one or two the prefixes hold each of these already.
    for (int i = 0; n > 2 && i < n; ++i)
        names << DiskOutcome{DiskOutcome::Names::AllBut, i} << DiskOutcome{DiskOutcome::Names::Only, i};
    QList<DiskOutcome> outcomes;
    for (const DiskOutcome::Data data : AllData)
        for (DiskOutcome outcome : std::as_const(names)) {
            outcome.data = data;
            outcomes << outcome;
        }
    // One file's data beside another choice for the rest, for each file that the names leave and
    // whose unsynced bytes differ from the synced ones.
    for (const int k : n == 0 ? QList<int>{0} : QList<int>{0, n}) {
        QSet<long> named;
        disk(kept({DiskOutcome::Names::Prefix, k}), [&](long g) {
            named.insert(g);
            return DiskOutcome::Data::Synced;
        });
        QList<long> files = named.values();
        std::sort(files.begin(), files.end());
        for (const long g : std::as_const(files)) {
            if (data(g, DiskOutcome::Data::Synced).hash == data(g, DiskOutcome::Data::Written).hash)
                continue;
            for (const DiskOutcome::Data mine : AllData)
                for (const DiskOutcome::Data rest : AllData)
                    if (mine != rest)
                        outcomes << DiskOutcome{DiskOutcome::Names::Prefix, k, rest, g, mine};
        }
    }
    return outcomes;
}

QString PowerLoss::Shadow::describe(const DiskOutcome& outcome) const
{
    const int n = int(unforced.size());
    const QString call = callText(unforced.value(outcome.count));
    QString names;
    switch (outcome.names) {
    case DiskOutcome::Names::Prefix:
        names = outcome.count == 0   ? QString("the synced names")
                : outcome.count == n ? QString("every name change")
                                     : QString("the first %1 of %2 name changes, up to %3")
                                           .arg(outcome.count)
                                           .arg(n)
                                           .arg(callText(unforced.value(outcome.count - 1)));
        break;
    case DiskOutcome::Names::AllBut: names = "every name change but " + call; break;
    case DiskOutcome::Names::Only: names = "only the name change " + call; break;
    }
    QString text = names + ", data " + dataText(outcome.data);
    if (outcome.file != 0)
        text += ", but " + named(outcome.file) + " " + dataText(outcome.fileData);
    return text;
}

QList<QPair<QString, Disk>> PowerLoss::disks() const
{
    QList<QPair<QString, Disk>> found;
    if (!s_->error.isEmpty())
        return found;
    QSet<QByteArray> seen;
    for (const DiskOutcome& outcome : s_->outcomes()) {
        Shadow::Built built = s_->disk(outcome);
        if (const QByteArray digest = built.digest(); !seen.contains(digest)) {
            seen.insert(digest);
            found.append({s_->describe(outcome), std::move(built.disk)});
        }
    }
    return found;
}

QString Disk::make(const QString& folder) const
{
    if (!QDir().mkpath(folder))
        return "cannot make " + folder;
    for (const QString& sub : folders)
        if (!QDir(folder).mkpath(sub))
            return "cannot make " + folder + "/" + sub;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile out(folder + "/" + file.key());
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(*file) != file->size())
            return "cannot write " + out.fileName();
    }
    return {};
}

}
