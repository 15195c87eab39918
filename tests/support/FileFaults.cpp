#include "support/FileFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <dlfcn.h>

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

QString CutPower(const QString& shadow)
{
    struct Folder {
        QString path;
        QList<QStringList> names;  // kind ("f" or "d"), kept contents, name
    };
    QList<Folder> folders;
    const QDir listings(shadow + "/folders");
    for (const QString& name : listings.entryList(QDir::Files)) {
        QFile f(listings.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return "cannot read " + f.fileName();
        const QStringList lines = QFile::decodeName(f.readAll()).split('\n', Qt::SkipEmptyParts);
        Folder folder{lines.value(0), {}};
        for (qsizetype i = 1; i < lines.size(); ++i)
            folder.names << QStringList{lines[i].section(' ', 0, 0), lines[i].section(' ', 1, 1), lines[i].section(' ', 2)};
        folders << folder;
    }
    // Outer folders first: a folder whose name did not reach the disk is gone with it.
    std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) { return a.path.size() < b.path.size(); });
    for (const Folder& folder : std::as_const(folders)) {
        QDir dir(folder.path);
        if (!dir.exists())
            continue;
        QStringList durable;
        for (const QStringList& n : folder.names)
            durable << n[2];
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (durable.contains(name))
                continue;
            const QString path = dir.filePath(name);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? !QDir(path).removeRecursively() : !QFile::remove(path))
                return "cannot remove " + path;
        }
        for (const QStringList& n : folder.names) {
            const QString path = dir.filePath(n[2]);
            if (n[0] == "d") {
                if (!QFileInfo(path).isDir() && (QFile::remove(path), !dir.mkpath(n[2])))
                    return "cannot make " + path;
                continue;
            }
            QFile kept(shadow + "/files/" + n[1]);
            if (n[1] == "0" || !kept.open(QIODevice::ReadOnly))
                continue;  // a file the child never changed
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(kept.readAll()) < 0)
                return "cannot write " + path;
        }
    }
    return {};
}

}
